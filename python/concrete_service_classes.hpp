// Classes of the concrete service analyses: StressState; and the bodies of the
// stress-state methods of ConcreteSection, which its class table lists.
#pragma once

#include "frame/bind.hpp"
#include "prestress_classes.hpp"
#include "rc/concrete_section.hpp"
#include "rc/stress_state.hpp"

namespace korval::py {

KORVAL_RECORD(StressState, stress_state_class, false);

// ConcreteSection methods; actions arrive as (n, m_x, m_y) and reach the engine as
// [n, m_y, m_x].
Result<StressState> nonlinear_stress(const ConcreteSection& self, double n, double m_x, double m_y,
                                     const PrestressState* prestress, const Reconciliation* reconciliation);
Result<StressState> elastic_cracked_stress(const ConcreteSection& self, double n, double m_x, double m_y,
                                           const PrestressState* prestress, const Reconciliation* reconciliation,
                                           double phi);
Result<StressState> elastic_uncracked_stress(const ConcreteSection& self, double n, double m_x, double m_y,
                                             const PrestressState* prestress,
                                             const Reconciliation* reconciliation, double phi);

}  // namespace korval::py
