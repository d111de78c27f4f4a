/*
 * Builds stress states. Each public entry chooses a working section: the section itself, or a copy
 * whose concretes switch to a service law, with a creep-reconciled modulus in the prestressed
 * elastic forms. equilibrium_state then solves the plane from zero and hands it to
 * plane_point_stresses, which samples bars, tendons and concrete vertices and recomputes the
 * resultants. Prestrains come from tendon_prestrains only in the prestressed entries; the other
 * entries pass none, so their states hold no tendons. Solver failures under the no-tension laws
 * get the action appended.
 */
#include "stress_state.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "concrete_modifiers.hpp"
#include "equilibrium.hpp"
#include "text.hpp"

namespace korval {

namespace {

// Running extremes of the sampled concrete stresses; NaN samples are passed over.
struct Extremes {
    // Starting at +inf and -inf means lo > hi until a sample arrives, which is how empty() detects
    // that nothing was sampled.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void sample(std::span<const Point> ring, const ConcreteMaterial& law, const StrainPlane& plane) {
        for (Point p : ring) {
            const double s = concrete_law_stress(law, strain_at(plane, p.x, p.y));
            // Skipping NaN keeps it out of std::min and std::max, whose result with NaN depends on
            // argument order.
            if (std::isnan(s)) continue;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
    bool empty() const { return lo > hi; }
};

// Every concrete of the copy under `law`; `modulus` then sets each e_cm from its own.
template <class Modulus>
ConcreteSection with_concretes(const ConcreteSection& section, ConcreteLaw law, Modulus&& modulus) {
    // Works on a copy; the caller's section is not changed.
    ConcreteSection copy = section;
    auto change = [&](ConcreteMaterial& concrete) {
        // The law is set first and the modulus hook runs afterwards, so a modulus it writes
        // survives the rebuild that concrete_with_law performs.
        concrete = concrete_with_law(concrete, law);
        modulus(concrete);
    };
    change(copy.concrete);
    for (ConcreteRegion& region : copy.regions) change(region.material);
    return copy;
}

Status check_creep_coefficient(double phi) {
    // NaN and both infinities fail the finiteness test; phi of exactly -1 is refused.
    if (std::isfinite(phi) && phi > -1.0) return success();
    return engine_error(EngineErrorKind::UnsupportedOperation,
                        "creep coefficient phi must be finite and greater than -1, got " + plain_decimal(phi));
}

Result<StressState> elastic_prestressed(const ConcreteSection& section, ConcreteLaw law,
                                        std::array<double, 3> target, const PrestressState& state,
                                        const Reconciliation& reconciliation, double phi) {
    Status checked = check_creep_coefficient(phi);
    // Returns before cloning when phi is refused.
    if (!checked.ok()) return std::move(checked.error());
    const ConcreteSection working = clone_with_creep_law(section, law, reconciliation, phi);
    // Prestrains are computed on the working section with its changed law and modulus, not on the
    // original section.
    return equilibrium_state(working, target, tendon_prestrains(working, state));
}

// Under a law without tension, the plane is not found (a singular tangent, no
// convergence) when the action lies beyond what the cracked section carries: the
// solver's words are kept and the action named, in the caller's order (n, m_x, m_y).
EngineError uncarried_action(EngineError error, const ConcreteSection& working, const std::array<double, 3>& target) {
    const ConcreteLaw law = working.concrete.law;
    // Returns the error unchanged for ServiceLinear and UserCurve; every other law gets the note.
    // The moments are printed swapped from the analysis order: target {1000, 2e6, 3e6} reads (1000
    // N, 3e6 N mm, 2e6 N mm).
    if (law == ConcreteLaw::ServiceLinear || law == ConcreteLaw::UserCurve) return error;
    error.detail += "; the cracked section cannot carry the action (n, m_x, m_y) = (" + plain_decimal(target[0]) +
                    " N, " + plain_decimal(target[2]) + " N mm, " + plain_decimal(target[1]) + " N mm)";
    return error;
}

}  // namespace

ConcreteSection clone_with_concrete_law(const ConcreteSection& section, ConcreteLaw law) {
    // A no-op modulus hook: each e_cm stays as the law change leaves it.
    return with_concretes(section, law, [](ConcreteMaterial&) {});
}

ConcreteSection clone_with_creep_law(const ConcreteSection& section, ConcreteLaw law,
                                     const Reconciliation& reconciliation, double phi) {
    // The break strains of laws 4 and 5 do not depend on e_cm: replacing it after
    // the rebuild leaves them right.
    return with_concretes(section, law, [&](ConcreteMaterial& concrete) {
        // Each concrete feeds its own e_cm to reconciled_modulus, so regions with different moduli
        // stay distinct.
        concrete.e_cm = reconciled_modulus(reconciliation, concrete.e_cm, phi);
    });
}

StressState plane_point_stresses(const ConcreteSection& section, const StrainPlane& plane,
                                 std::span<const TendonPrestrain> prestrains) {
    StressState state;
    state.plane = plane;

    state.bars.reserve(section.bars.size());
    for (const Bar& bar : section.bars) {
        const double e = strain_at(plane, bar.x, bar.y);
        // An unconfined bar in compression reports its strain but zero stress. Zero strain and
        // tension go through the steel law.
        const double stress = (e < 0.0 && !bar.confined) ? 0.0 : steel_law_stress(bar.steel, e);
        state.bars.push_back(BarStress{bar.x, bar.y, e, stress});
    }

    // Only tendons with a matching prestrain are sampled. Extra tendons or extra prestrains are
    // ignored, and an empty span gives no tendon entries.
    const std::size_t count = std::min(section.tendons.size(), prestrains.size());
    state.tendons.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Tendon& tendon = section.tendons[i];
        // Adds the tendon's prestrain to the plane strain at the tendon.
        const double total = strain_at(plane, tendon.x, tendon.y) + prestrains[i].eps_p0;
        const TendonStressTerms terms = tendon_stress_terms(tendon.strand, prestrains[i], total);
        const double stress = terms.prestress + terms.overstress;
        // The force is scaled by the direction cosine, so an inclined tendon contributes its
        // projected share.
        state.tendons.push_back(TendonStress{tendon.x, tendon.y, total, stress,
                                             tendon.area * tendon_direction_cosine(tendon) * stress,
                                             terms.overstress});
    }

    Extremes extremes;
    extremes.sample(section.outer, section.concrete, plane);
    for (const ConcreteRegion& region : section.regions) extremes.sample(region.polygon, region.material, plane);
    // With no sample both extremes keep their defaults of 0.
    if (!extremes.empty()) {
        state.concrete_stress_min = extremes.lo;
        state.concrete_stress_max = extremes.hi;
    }

    // The actions are recomputed from the plane, so they show what the converged plane carries
    // rather than echoing the target.
    const SectionTangent t = section_forces_with_tendons(section, plane, prestrains);
    state.actions = {t.n, t.s_x, t.s_y};
    return state;
}

Result<StressState> equilibrium_state(const ConcreteSection& working, std::array<double, 3> target,
                                      std::span<const TendonPrestrain> prestrains) {
    // The solve starts from the default StrainPlane.
    Result<EquilibriumResult> solved = solve_plane_equilibrium(working, target, StrainPlane{}, prestrains);
    // Solver errors go through uncarried_action, which may extend the detail.
    if (!solved.ok()) return uncarried_action(std::move(solved.error()), working, target);
    return plane_point_stresses(working, StrainPlane{solved->eps0, solved->chi_x, solved->chi_y}, prestrains);
}

Result<StressState> elastic_cracked_state(const ConcreteSection& section, std::array<double, 3> target) {
    // No prestrains: tendons take no part in the solve and produce no entries.
    return equilibrium_state(clone_with_concrete_law(section, ConcreteLaw::ServiceNoTension), target, {});
}

Result<StressState> elastic_uncracked_state(const ConcreteSection& section, std::array<double, 3> target) {
    return equilibrium_state(clone_with_concrete_law(section, ConcreteLaw::ServiceLinear), target, {});
}

Result<StressState> elastic_cracked_state_prestressed(const ConcreteSection& section, std::array<double, 3> target,
                                                      const PrestressState& state,
                                                      const Reconciliation& reconciliation, double phi) {
    return elastic_prestressed(section, ConcreteLaw::ServiceNoTension, target, state, reconciliation, phi);
}

Result<StressState> elastic_uncracked_state_prestressed(const ConcreteSection& section,
                                                        std::array<double, 3> target, const PrestressState& state,
                                                        const Reconciliation& reconciliation, double phi) {
    return elastic_prestressed(section, ConcreteLaw::ServiceLinear, target, state, reconciliation, phi);
}

Result<StressState> nonlinear_state_prestressed(const ConcreteSection& section, std::array<double, 3> target,
                                                const PrestressState& state) {
    // Uses the section unchanged, with its own laws and moduli, so no creep coefficient is
    // checked.
    return equilibrium_state(section, target, tendon_prestrains(section, state));
}

}  // namespace korval
