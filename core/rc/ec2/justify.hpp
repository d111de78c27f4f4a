// Justification of a section under an action deck: every combination judged
// against the section, ultimate ones by their use of the interaction diagram at
// their axial force, their plane-section equilibrium and its strain limits,
// service ones by the stress limits and, on request, the crack width.
//
// Targets are in the analysis order [n, m_y, m_x], N and N mm, about the section
// origin after the deck's effort frame is resolved.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "combination.hpp"
#include "ec2_params.hpp"
#include "error.hpp"
#include "rc/prestress.hpp"

namespace korval {

struct EffortVerdict {
    std::string label;
    DesignSituation situation = DesignSituation::Service;
    LimitState limit_state;
    std::array<double, 3> target{};  // [n, m_y, m_x] in the section frame
    double ratio = 0.0;              // <= 1 within capacity; +inf when none was found
    double delta_m = 0.0;            // N mm: negative within capacity
    bool equilibrium = false;
    std::vector<std::string> exceeded;  // strain limits passed by the ultimate plane
    bool justified = false;
};

struct JustificationResult {
    std::optional<std::string> section;  // the deck's section label
    double max_ratio = 0.0;              // +inf once a ratio is infinite or NaN
    bool justified = true;
    std::vector<EffortVerdict> verdicts;  // in combination order
};

// The tendons' state for a justification. The reconciliation is carried for the
// callers' sake: no verdict depends on it.
struct JustifyPrestress {
    PrestressState state;
    Reconciliation reconciliation = kDefaultReconciliation;
};

// Combines the deck and judges each combination in turn; the first error (of the
// combination, a service stress check or a crack width) ends the call. Failures
// inside an ultimate verdict are recorded in it. Each diagram runs on the worker
// pool; nothing else is parallel. The state prestresses the tendons of the ultimate
// verdicts; the service verdicts take prestress from the deck's P efforts, so with a
// state every service combination must hold one, or the call fails before any verdict.
Result<JustificationResult> justify_sollicitation(const ConcreteSection& section, const Sollicitation& deck,
                                                  const JustifyOptions& options, const JustifyPrestress* prestress);

struct TotalPrestressJustification {
    JustificationResult justification;
    PrestressDecomposition decomposition;
};

// Splits the total prestress action (n, m_x, m_y about the section origin) into
// the state's isostatic part and the hyperstatic rest, adds the rest as one
// pre-weighted P effort "P_hyper" per (situation, limit state) group of a copy of
// the deck (none when it is exactly zero), and justifies that copy with the state.
// Every service combination of the caller's deck must hold a P effort of its own, as
// in justify_sollicitation: "P_hyper" brings no isostatic part.
Result<TotalPrestressJustification> justify_total_prestress_deck(const ConcreteSection& section,
                                                                 const Sollicitation& deck,
                                                                 const JustifyPrestress& prestress,
                                                                 std::array<double, 3> total,
                                                                 const JustifyOptions& options);

}  // namespace korval
