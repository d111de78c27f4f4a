// Classes of the design side: the action deck Sollicitation (changed in place by
// its add_ and set_ methods), its combinations and sizing targets, the exposure
// class and the verdicts of the service checks; and the crack-control functions
// of the module.
#pragma once

#include "enumerations.hpp"
#include "frame/bind.hpp"
#include "rc/combination.hpp"
#include "rc/crack_width.hpp"
#include "rc/sls_stress.hpp"

namespace korval::py {

KORVAL_RECORD(Sollicitation, sollicitation_class, true);
KORVAL_RECORD(CombinedAction, combined_action_class, false);
KORVAL_RECORD(SizingTarget, sizing_target_class, false);
KORVAL_RECORD(EnumRecord<ExposureClass>, exposure_class_class, false);
KORVAL_RECORD(SlsStressVerdict, sls_stress_verdict_class, false);
KORVAL_RECORD(CrackWidth, crack_width_class, false);
KORVAL_RECORD(SimplifiedCrackVerdict, simplified_crack_verdict_class, false);

// Bodies of the ConcreteSection methods `sls_stress` and `crack_width_section`.
Outcome concrete_section_sls_stress(const ConcreteSection& self, double n, double m_x, double m_y,
                                    std::string combination, double alpha_cc, bool cracked);
Result<CrackWidth> concrete_section_crack_width(const ConcreteSection& self, double n, double m_x, double m_y,
                                                double kt, double w_max);

extern const FunctionDef crack_width_function;
extern const FunctionDef simplified_crack_function;
extern const FunctionDef crack_control_min_as_function;
extern const FunctionDef crack_control_k_function;

}  // namespace korval::py
