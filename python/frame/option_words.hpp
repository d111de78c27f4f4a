// Option words: each parser converts the word by its own case rule, matches it
// exactly, and refuses anything else with KorvalError naming the option, the word
// and the words that work.
#pragma once

#include <string>

#include "errors.hpp"
#include "options.hpp"
#include "rc/concrete_material.hpp"
#include "rc/ec2/combination.hpp"
#include "rc/steel_material.hpp"
#include "rc/strand_material.hpp"

namespace korval::py {

PyResult<BondState> parse_bond_state(const std::string& word);
PyResult<FixedComponent> parse_fixed_component(const std::string& word);
PyResult<ReturnVariant> parse_return_variant(const std::string& word);
PyResult<TendonBondKind> parse_tendon_bond_kind(const std::string& word);
// The frame words of ConcreteSection.effort_to_analysis ("geometrique_brut" is a
// further word for the drawing's own frame).
PyResult<EffortFrame> parse_analysis_frame(const std::string& word);
PyResult<EffortFrame> parse_effort_frame(const std::string& word);
PyResult<CementClass> parse_cement_class(const std::string& word);
PyResult<ActionNature> parse_action_nature(const std::string& word);
PyResult<SilicaFumeModel> parse_silica_fume_model(const std::string& word);
PyResult<ExposureClass> parse_exposure_class(const std::string& word);
PyResult<RelaxationClass> parse_relaxation_class(const std::string& word);
PyResult<Tensioning> parse_tensioning(const std::string& word);
PyResult<DeformationMode> parse_deformation_mode(const std::string& word);
PyResult<LimitState> parse_limit_state(const std::string& word);
PyResult<EndCondition> parse_end_condition(const std::string& word);
PyResult<DesignSituation> parse_design_situation(const std::string& word);
// The serviceability kind of a service-stress combination: 0 characteristic,
// 1 frequent, 2 quasi-permanent (as in LimitState).
PyResult<std::uint8_t> parse_sls_combination(const std::string& word);
// The axis of a band of bars: 0 for "x", 1 for "y".
PyResult<int> parse_zone_axis(const std::string& word);
PyResult<FatigueDirection> parse_fatigue_direction(const std::string& word);

// Material words: the concrete law of `ConcreteMaterial.eurocode` (laws 0 to 5),
// the ductility class (upper-cased: exactly A, B or C), the strand type and the
// tendon law.
PyResult<ConcreteLaw> parse_concrete_law(const std::string& word);
PyResult<DuctilityClass> parse_ductility_class(const std::string& word);
PyResult<StrandType> parse_strand_type(const std::string& word);
PyResult<TendonLaw> parse_strand_law(const std::string& word);

// Parses the side and assembles the shear options with it (`options.top` is set
// from the word).
PyResult<ShearCheckOptions> parse_shear_side(const std::string& word, ShearCheckOptions options);

}  // namespace korval::py
