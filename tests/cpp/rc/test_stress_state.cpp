/*
 * Checks the elastic stress states of the reinforced concrete beam fixture: the uncracked state
 * against the homogenised bending formula, the cracked state against a transformed section solved
 * by hand, and the cloning helpers that swap the concrete law or soften the modulus for creep. It
 * also checks point sampling of outline and region vertices and the prestressed variants. Each
 * prestressed case first validates the creep coefficient and reports a tendon row per tendon.
 * Stresses are tension-positive, so the negative moment compresses the top fibre at y = 500.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "ktest.hpp"
#include "rc/section_properties.hpp"
#include "rc/stress_state.hpp"
#include "rc_fixtures.hpp"

using namespace korval;
using rc_fixtures::relative;

namespace {

constexpr double kMoment = -5.0e7;  // N mm about x: the bars at y = 50 in tension
constexpr double kRel = 1e-6;

// Reads the first bar's steel, so the section needs at least one bar; for the fixture this gives
// about 6.0907.
double modular_ratio(const ConcreteSection& s) { return s.bars[0].steel.e_s / s.concrete.e_cm; }

}  // namespace

KTEST(rc_uncracked_state_is_the_homogenised_bending_formula) {
    const ConcreteSection s = rc_fixtures::beam();
    const double n = modular_ratio(s);
    CHECK(relative(n, 6.0907) < 1e-4);
    const ConcreteProperties h = homogenised_properties(s, n);
    Result<StressState> r = elastic_uncracked_state(s, {0.0, 0.0, kMoment});
    CHECK(r.ok());
    // The top fibre at y = 500 gives the most negative, compressive stress; the bottom fibre at y
    // = 0 gives the tensile maximum.
    CHECK(relative(r->concrete_stress_min, kMoment * (500.0 - h.cy) / h.i_xx) < kRel);
    CHECK(relative(r->concrete_stress_max, kMoment * (0.0 - h.cy) / h.i_xx) < kRel);
    CHECK_EQ(r->bars.size(), std::size_t{3});
    // Every bar sits at y = 50, so each carries n times the concrete stress at that level.
    for (const BarStress& bar : r->bars) CHECK(relative(bar.stress, n * kMoment * (50.0 - h.cy) / h.i_xx) < kRel);
    CHECK(relative(r->actions[2], kMoment) < 1e-9);
    // A pure moment input must come back with only the moment component, so the axial and other
    // moment terms stay near zero.
    CHECK(std::fabs(r->actions[0]) < 1e-3 && std::fabs(r->actions[1]) < 1e-3);
    CHECK(r->tendons.empty());
}

KTEST(rc_cracked_state_is_the_transformed_cracked_section) {
    const ConcreteSection s = rc_fixtures::beam();
    // As is three bars of area 100 pi each, and d is the 500 mm depth less the bars' 50 mm level.
    const double n = modular_ratio(s), as = 300.0 * std::numbers::pi, b = 300.0, d = 450.0;
    // b x^2 / 2 = n As (d - x)
    const double x = (-n * as + std::sqrt(n * as * n * as + 2.0 * b * n * as * d)) / b;
    // The cracked second moment about the neutral axis: the compression block b x^3 / 3 plus the
    // transformed steel n As (d - x)^2.
    const double i_cr = b * x * x * x / 3.0 + n * as * (d - x) * (d - x);
    CHECK(relative(x, 113.48) < 1e-4);
    Result<StressState> r = elastic_cracked_state(s, {0.0, 0.0, kMoment});
    CHECK(r.ok());
    const double sigma_s = n * std::fabs(kMoment) * (d - x) / i_cr;
    CHECK(relative(sigma_s, 128.71) < 1e-4);
    for (const BarStress& bar : r->bars) CHECK(relative(bar.stress, sigma_s) < kRel);
    CHECK(relative(r->concrete_stress_min, -std::fabs(kMoment) * x / i_cr) < kRel);
    CHECK(relative(r->concrete_stress_min, -7.126) < 1e-3);
    // Cracked concrete carries no tension, so the tensile extreme is exactly zero.
    CHECK_EQ(r->concrete_stress_max, 0.0);
    // The neutral axis sits at depth x from the compressed face.
    CHECK(relative(-(r->plane.eps0 / r->plane.chi_y), 500.0 - x) < kRel);
}

KTEST(rc_elastic_states_work_on_copies) {
    ConcreteSection s = rc_fixtures::beam();
    // An extra region with its own concrete, so the clones must rewrite region materials as well
    // as the base concrete.
    s.regions.push_back(ConcreteRegion{rc_fixtures::concrete(50), rc_fixtures::rectangle(0, 400, 300, 500)});
    const ConcreteSection cracked = clone_with_concrete_law(s, ConcreteLaw::ServiceNoTension);
    CHECK(cracked.concrete.law == ConcreteLaw::ServiceNoTension);
    CHECK(cracked.regions[0].material.law == ConcreteLaw::ServiceNoTension);
    // The no-tension service law keeps a single break strain at zero, replacing the base law's
    // three.
    CHECK(cracked.concrete.break_strains == std::vector<double>{0.0});
    CHECK_EQ(cracked.concrete.e_cm, s.concrete.e_cm);

    const ConcreteSection crept = clone_with_creep_law(s, ConcreteLaw::ServiceLinear, kDefaultReconciliation, 2.0);
    // With phi = 2 the effective modulus is e_cm / (1 + 2), i.e. a third.
    CHECK_NEAR(crept.concrete.e_cm, s.concrete.e_cm / 3.0, 1e-9);
    CHECK_NEAR(crept.regions[0].material.e_cm, s.regions[0].material.e_cm / 3.0, 1e-9);
    const ConcreteSection weighted = clone_with_creep_law(s, ConcreteLaw::ServiceLinear, weighted_law(0.25), 2.0);
    // The weighted law blends 0.75 of the creep-softened modulus with 0.25 of the original.
    CHECK_NEAR(weighted.concrete.e_cm, 0.75 * s.concrete.e_cm / 3.0 + 0.25 * s.concrete.e_cm, 1e-9);
    // The caller's section keeps its laws.
    CHECK(s.concrete.law == ConcreteLaw::ParabolaRectangle);
    CHECK(s.regions[0].material.law == ConcreteLaw::ParabolaRectangle);
    CHECK_EQ(s.concrete.break_strains.size(), std::size_t{3});
}

KTEST(rc_region_vertices_are_sampled_with_their_own_law) {
    // A stiffer top band under uniform shortening: its vertices show the higher stress.
    ConcreteSection s = rc_fixtures::beam();
    s.regions.push_back(ConcreteRegion{rc_fixtures::concrete(70), rc_fixtures::rectangle(100, 450, 200, 500)});
    const ConcreteSection working = clone_with_concrete_law(s, ConcreteLaw::ServiceLinear);
    // A uniform shortening of -1e-4 with no curvature makes each vertex stress just -1e-4 times
    // its own law's modulus.
    const StressState r = plane_point_stresses(working, {-1e-4, 0.0, 0.0}, {});
    // The region's concrete grade is higher, so its stiffer vertices give the most compressive
    // value.
    CHECK_NEAR(r.concrete_stress_min, -1e-4 * s.regions[0].material.e_cm, 1e-9);
    CHECK_NEAR(r.concrete_stress_max, -1e-4 * s.concrete.e_cm, 1e-9);
}

KTEST(rc_point_stresses_skip_nan_and_default_to_zero) {
    ConcreteSection s = rc_fixtures::beam(ConcreteLaw::ServiceLinear);
    // A NaN vertex would poison the min and max if it were sampled, so it has to be passed over.
    s.outer.push_back({std::numeric_limits<double>::quiet_NaN(), 0.0});
    const StressState r = plane_point_stresses(s, {-1e-4, 0.0, 0.0}, {});
    CHECK(!std::isnan(r.concrete_stress_min) && !std::isnan(r.concrete_stress_max));
    ConcreteSection bare = s;
    // With no vertices left, both extremes fall back to zero.
    bare.outer.clear();
    const StressState none = plane_point_stresses(bare, {-1e-4, 0.0, 0.0}, {});
    CHECK_EQ(none.concrete_stress_min, 0.0);
    CHECK_EQ(none.concrete_stress_max, 0.0);
}

KTEST(rc_prestressed_states_reject_a_creep_coefficient_at_or_below_minus_one) {
    ConcreteSection s = rc_fixtures::beam();
    const Point at[] = {{150, 100}};
    push_tendon_array(s, at, 500.0, rc_fixtures::strand(), BondState::Bonded);
    const PrestressState state = uniform_prestress(1, 1000.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each value fails in its own way: -1 makes 1 + phi zero, -2.5 lies below it, and NaN and
    // infinity are not finite.
    for (double phi : {-1.0, -2.5, nan, std::numeric_limits<double>::infinity()}) {
        Result<StressState> r = elastic_uncracked_state_prestressed(s, {0, 0, 0}, state, kDefaultReconciliation, phi);
        CHECK(!r.ok());
        CHECK(r.error().kind == EngineErrorKind::UnsupportedOperation);
        // Comparing rfind at position 0 with 0 is a prefix test, since the message ends with the
        // offending value.
        CHECK(r.error().detail.rfind("creep coefficient phi must be finite and greater than -1, got ", 0) == 0);
    }
    Result<StressState> r = elastic_cracked_state_prestressed(s, {0, 0, 0}, state, kDefaultReconciliation, -1.5);
    // The full message puts the error kind's text before the detail.
    CHECK_EQ(r.error().message(),
             std::string("unsupported operation: creep coefficient phi must be finite and greater than -1, got -1.5"));
    // The bound is strict, so -0.5 is accepted.
    CHECK(elastic_uncracked_state_prestressed(s, {0, 0, 0}, state, kDefaultReconciliation, -0.5).ok());
}

KTEST(rc_tendon_rows_follow_the_prestress_terms) {
    ConcreteSection s = rc_fixtures::beam();
    const Point at[] = {{150, 100}, {150, 150}};
    push_tendon_array(s, at, 500.0, rc_fixtures::strand(), BondState::Bonded);
    s.tendons[1].alpha_y = 0.6;
    PrestressState state = uniform_prestress(1, 1000.0, 0.5);
    state.xi_1 = 0.8;
    Result<StressState> r = elastic_uncracked_state_prestressed(s, {0, 0, 0}, state, kDefaultReconciliation, 0.0);
    CHECK(r.ok());
    CHECK_EQ(r->tendons.size(), std::size_t{2});
    const TendonStress& first = r->tendons[0];
    // The plane strain at the first tendon's level, y = 100.
    const double plane_strain = r->plane.eps0 + r->plane.chi_y * 100.0;
    // The tendon strain adds the prestress strain 1000 / 195000, about 5.13e-3, to the plane
    // strain.
    CHECK_NEAR(first.strain, plane_strain + 1000.0 / 195000.0, 1e-15);
    // Only the increment from the plane strain is scaled, by the product of the 0.5 argument and
    // xi_1 = 0.8.
    CHECK_NEAR(first.overstress, 0.5 * 0.8 * 195000.0 * plane_strain, 1e-8);
    CHECK_NEAR(first.stress, 1000.0 + first.overstress, 1e-9);
    CHECK_NEAR(first.force, 500.0 * first.stress, 1e-6);
    // The second tendon has no entry: no prestress, rho 1 as bonded, and c = 0.8.
    const TendonStress& second = r->tendons[1];
    // The second tendon has no prestress entry, so its stress comes from the strain alone, scaled
    // by 0.8.
    CHECK_NEAR(second.stress, 0.8 * 195000.0 * second.strain, 1e-9);
    CHECK_NEAR(second.force, 500.0 * 0.8 * second.stress, 1e-6);
    // The section is in equilibrium under no action: the tendon forces balance the concrete.
    CHECK(std::fabs(r->actions[0]) < 1e-2);
}
