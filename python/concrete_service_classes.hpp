// Classes of the concrete service analyses: StressState, TimeDependent,
// PrestressLosses and the module function relaxation_loss; and the bodies of the
// stress-state and loss methods of ConcreteSection, which its class table lists.
#pragma once

#include "frame/bind.hpp"
#include "prestress_classes.hpp"
#include "rc/concrete_section.hpp"
#include "rc/prestress_losses.hpp"
#include "rc/stress_state.hpp"
#include "rc/time_dependent.hpp"

namespace korval::py {

KORVAL_RECORD(StressState, stress_state_class, false);
KORVAL_RECORD(TimeDependent, time_dependent_class, false);
KORVAL_RECORD(PrestressLosses, prestress_losses_class, false);

extern const FunctionDef relaxation_loss_function;

// ConcreteSection methods; actions arrive as (n, m_x, m_y) and reach the engine as
// [n, m_y, m_x].
Result<StressState> nonlinear_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                     const PrestressState* prestress, const Reconciliation*);
Result<StressState> elastic_cracked_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                           const PrestressState* prestress, const Reconciliation* reconciliation,
                                           double phi);
Result<StressState> elastic_uncracked_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                             const PrestressState* prestress,
                                             const Reconciliation* reconciliation, double phi);

// ConcreteSection loss methods; ages are finite, in days; `sustained`
// arrives as (n, m_x, m_y), None for the prestress alone.
PyResult<PrestressLosses> prestress_losses(const ConcreteSection& self, const PrestressState& prestress,
                                           const TimeDependent& time_dependent, FiniteAge t, FiniteAge t0, FiniteAge ts,
                                           std::string relaxation_class,
                                           std::optional<FiniteTuple<3>> sustained);
PyResult<PrestressState> after_losses(const ConcreteSection& self, const PrestressState& prestress,
                                      const TimeDependent& time_dependent, FiniteAge t, FiniteAge t0, FiniteAge ts,
                                      std::string relaxation_class, std::optional<FiniteTuple<3>> sustained);
PyResult<std::vector<std::pair<double, PrestressState>>> phase_sequence(
    const ConcreteSection& self, const PrestressState& prestress, const TimeDependent& time_dependent,
    FiniteAges ages, FiniteAge t0, FiniteAge ts, std::string relaxation_class,
    std::optional<FiniteTuple<3>> sustained);

}  // namespace korval::py
