// Classes of the design side: the action deck Sollicitation (changed in place by
// its add_ and set_ methods), its combinations and sizing targets, the exposure
// class, the verdicts of the service checks and of the justification; and the
// crack-control functions of the module.
#pragma once

#include "enumerations.hpp"
#include "frame/bind.hpp"
#include "prestress_classes.hpp"
#include "rc/ec2/combination.hpp"
#include "rc/ec2/crack_width.hpp"
#include "rc/ec2/justify.hpp"
#include "rc/ec2/sls_stress.hpp"

namespace korval::py {

KORVAL_RECORD(Sollicitation, sollicitation_class, true);
KORVAL_RECORD(CombinedAction, combined_action_class, false);
KORVAL_RECORD(SizingTarget, sizing_target_class, false);
KORVAL_RECORD(EnumRecord<ExposureClass>, exposure_class_class, false);
KORVAL_RECORD(SlsStressVerdict, sls_stress_verdict_class, false);
KORVAL_RECORD(CrackWidth, crack_width_class, false);
KORVAL_RECORD(SimplifiedCrackVerdict, simplified_crack_verdict_class, false);
KORVAL_RECORD(EffortVerdict, effort_verdict_class, false);
KORVAL_RECORD(JustificationResult, justification_result_class, false);

// Bodies of the ConcreteSection methods `sls_stress` and `crack_width_section`.
Outcome concrete_section_sls_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                    std::string combination, Positive alpha_cc, bool cracked);
Result<CrackWidth> concrete_section_crack_width(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                                Finite kt, Finite w_max);

// Bodies of the ConcreteSection methods `justify` and `justify_total_prestress`.
Outcome concrete_section_justify(const ConcreteSection& self, const Sollicitation& sollicitation,
                                 std::string deformation, std::string fixer, bool pivot_c, std::uint64_t n_points,
                                 bool crack, const PrestressState* prestress, const Reconciliation* reconciliation);
Outcome concrete_section_justify_total_prestress(const ConcreteSection& self, const Sollicitation& sollicitation,
                                                 const PrestressState& prestress,
                                                 FiniteTuple<3> total_prestress,
                                                 const Reconciliation* reconciliation, std::string deformation,
                                                 std::string fixer, bool pivot_c, std::uint64_t n_points, bool crack);

extern const FunctionDef crack_width_function;
extern const FunctionDef simplified_crack_function;
extern const FunctionDef crack_control_min_as_function;
extern const FunctionDef crack_control_k_function;

}  // namespace korval::py
