#include "fatigue.hpp"

#include <cmath>
#include <limits>

#include "capacity_terms.hpp"
#include "rc/stress_state.hpp"

namespace korval {

namespace {

// NaN rows leave the maximum as it is.
template <class Rows>
double largest_absolute_stress(const Rows& rows) {
    double largest = 0.0;
    for (const auto& row : rows) largest = std::fmax(largest, std::fabs(row.stress));
    return largest;
}

// 0 without tendons (or for infinite limits); NaN when any tendon's limit is NaN.
double smallest_tendon_limit(const ConcreteSection& section) {
    double smallest = std::numeric_limits<double>::infinity();
    for (const Tendon& t : section.tendons) {
        smallest = smaller_capacity(smallest, t.strand.sls_stress_limit.value_or(0.8 * t.strand.f_pk));
    }
    return std::isinf(smallest) ? 0.0 : smallest;
}

// The elastic state of the check, uncracked or cracked, with the tendons when a
// prestress state is given.
Result<StressState> fatigue_state(const ConcreteSection& section, std::array<double, 3> actions,
                                  const PrestressState* prestress, const Reconciliation& reconciliation, double phi,
                                  bool cracked) {
    if (prestress == nullptr) {
        return cracked ? elastic_cracked_state(section, actions) : elastic_uncracked_state(section, actions);
    }
    return cracked ? elastic_cracked_state_prestressed(section, actions, *prestress, reconciliation, phi)
                   : elastic_uncracked_state_prestressed(section, actions, *prestress, reconciliation, phi);
}

}  // namespace

Result<FatigueVerdict> check_fatigue(const ConcreteSection& section, std::array<double, 3> actions,
                                     const PrestressState* prestress, const Reconciliation& reconciliation,
                                     double phi, FatigueDirection direction, std::optional<double> tension_limit) {
    Result<StressState> state = fatigue_state(section, actions, prestress, reconciliation, phi, false);
    if (!state.ok()) return std::move(state.error());
    const ConcreteMaterial& concrete = section.concrete;

    FatigueVerdict v;
    v.sigma_c = std::fmax(0.0, -state->concrete_stress_min);
    v.sigma_c_limit = 0.6 * concrete.f_ck;
    v.sigma_ct = std::fmax(0.0, state->concrete_stress_max);
    v.sigma_ct_limit = tension_limit.value_or(0.7 * concrete.f_ctm);
    // Concrete torn beyond f_ctm leaves the steel to carry the tension: the bars,
    // the tendons and the compressed concrete are then read on the cracked section
    // (EN 1992-1-1 6.8), whose smaller compression zone peaks higher. The tension
    // leg keeps the uncracked fibre, which the cracked state no longer has.
    if (state->concrete_stress_max > concrete.f_ctm) {
        state = fatigue_state(section, actions, prestress, reconciliation, phi, true);
        if (!state.ok()) return std::move(state.error());
        v.sigma_c = std::fmax(0.0, -state->concrete_stress_min);
    }
    v.sigma_p = largest_absolute_stress(state->tendons);
    v.sigma_p_limit = smallest_tendon_limit(section);
    v.sigma_s = largest_absolute_stress(state->bars);
    // The first bar's steel stands for every bar.
    v.sigma_s_limit = !section.bars.empty() && section.bars.front().steel.fatigue_simplifie
                          ? *section.bars.front().steel.fatigue_simplifie
                          : std::numeric_limits<double>::infinity();

    const bool compression = v.sigma_c <= v.sigma_c_limit;
    const bool traction = v.sigma_ct <= v.sigma_ct_limit;
    const bool concrete_ok = direction == FatigueDirection::Compression ? compression
                             : direction == FatigueDirection::Traction  ? traction
                                                                        : compression && traction;
    v.ok = v.sigma_s <= v.sigma_s_limit && v.sigma_p <= v.sigma_p_limit && concrete_ok;
    return v;
}

}  // namespace korval
