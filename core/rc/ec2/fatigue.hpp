// The simplified fatigue check: the stresses of the uncracked elastic state under
// one set of service actions against fixed caps (tendons, concrete compression
// and tension, bars). Where that state's concrete tension exceeds f_ctm, the bar,
// tendon and concrete compression stresses come from the cracked elastic state
// instead.
//
// Stresses in MPa, compressions reported as positive magnitudes; actions in the
// analysis order [n, m_y, m_x].
#pragma once

#include <array>
#include <optional>

#include "error.hpp"
#include "options.hpp"
#include "rc/prestress.hpp"

namespace korval {

struct FatigueVerdict {
    double sigma_p = 0.0;        // largest absolute tendon stress (cracked state beyond f_ctm)
    double sigma_p_limit = 0.0;  // smallest tendon service limit; 0 without tendons
    double sigma_c = 0.0;        // peak concrete compression (cracked state beyond f_ctm)
    double sigma_c_limit = 0.0;  // 0.6 f_ck
    double sigma_ct = 0.0;       // peak concrete tension
    double sigma_ct_limit = 0.0;
    double sigma_s = 0.0;        // largest absolute bar stress (cracked state beyond f_ctm)
    double sigma_s_limit = 0.0;  // the first bar's cap; +inf when none
    bool ok = false;
};

// With a prestress state the state carries the tendons at the long-term modulus
// of `reconciliation` and `phi`; without, both are ignored. `tension_limit` unset
// is 0.7 f_ctm. Fails with the stress-state solver's error.
Result<FatigueVerdict> check_fatigue(const ConcreteSection& section, std::array<double, 3> actions,
                                     const PrestressState* prestress, const Reconciliation& reconciliation,
                                     double phi, FatigueDirection direction, std::optional<double> tension_limit);

}  // namespace korval
