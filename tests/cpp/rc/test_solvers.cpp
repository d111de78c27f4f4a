/*
 * Checks the section solvers on small rectangular sections: plane equilibrium by Newton iteration,
 * an axial-strain root finder with fixed curvatures, and ultimate bending with its pivot. Each
 * test builds a section from the shared fixtures, calls one solver and checks the returned plane,
 * forces, pivot or iteration count against a closed form, a re-run, a rotated or shifted copy, or
 * the exact error text. The failure tests compare whole messages, so the error kind's printed
 * prefix is part of what they pin.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "ktest.hpp"
#include "rc/equilibrium.hpp"
#include "rc/ultimate.hpp"
#include "rc_fixtures.hpp"

using namespace korval;
using rc_fixtures::rectangle;
using rc_fixtures::relative;

namespace {

// Uses the full rendered message, kind prefix included, so the tests compare the complete text.
std::string failure(const EngineError& error) { return error.message(); }

// Compares the object bytes, so −0.0 and 0.0 differ here where == would call them equal.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

KTEST(rc_equilibrium_start_plane_in_tolerance_is_returned) {
    ConcreteSection s = rc_fixtures::beam();
    const StrainPlane plane{-0.001, 2e-7, -3e-6};
    const SectionTangent t = section_forces_tangent(s, plane);
    // The target is the start plane's own force vector, so the residual is already within
    // tolerance. The solver returns that plane with no iteration.
    Result<EquilibriumResult> r = solve_plane_equilibrium(s, {t.n, t.s_x, t.s_y}, plane, {});
    CHECK(r.ok());
    CHECK_EQ(r->iterations, std::uint64_t{0});
    CHECK_EQ(r->eps0, plane.eps0);
    // The reported m_x is the tangent's s_y component.
    CHECK_EQ(r->m_x, t.s_y);
}

KTEST(rc_equilibrium_of_a_linear_law_takes_one_correction) {
    ConcreteSection s = make_concrete_section(rectangle(0, 0, 300, 500), rc_fixtures::concrete(30, ConcreteLaw::ServiceLinear));
    Result<EquilibriumResult> r = solve_plane_equilibrium(s, {-1e6, 2e7, 5e7}, {}, {});
    CHECK(r.ok());
    // A linear law makes the forces linear in the plane, so one Newton correction from the default
    // start lands on the target.
    CHECK_EQ(r->iterations, std::uint64_t{1});
    CHECK_NEAR(r->n, -1e6, 1e-3);
    // Repeated calls give the same bits.
    Result<EquilibriumResult> again = solve_plane_equilibrium(s, {-1e6, 2e7, 5e7}, {}, {});
    // The check is bit-for-bit, so the iteration must be deterministic and not merely close.
    CHECK(same_bits(again->eps0, r->eps0) && same_bits(again->chi_x, r->chi_x) && same_bits(again->chi_y, r->chi_y));
}

KTEST(rc_equilibrium_reports_each_failure) {
    // Beyond the concrete's capacity the tangent runs flat: singular.
    ConcreteSection plain = make_concrete_section(rectangle(0, 0, 300, 500), rc_fixtures::concrete(30));
    Result<EquilibriumResult> singular = solve_plane_equilibrium(plain, {-1e8, 0, 0}, {}, {});
    CHECK(!singular.ok());
    CHECK_EQ(failure(singular.error()), std::string("singular warping system: dense system is numerically singular"));

    Result<EquilibriumResult> diverged =
        solve_plane_equilibrium(plain, {std::numeric_limits<double>::quiet_NaN(), 0, 0}, {}, {});
    CHECK(!diverged.ok());
    CHECK_EQ(failure(diverged.error()),
             std::string("singular warping system: equilibrium diverged (non-finite deformation)"));

    // Four hardening bars and no concrete area: Newton on the odd bilinear law
    // jumps between +-0.596 for ever; the descent that takes over finds the plane.
    ConcreteSection bars = make_concrete_section({{0, 0}, {100, 0}, {200, 0}}, rc_fixtures::concrete(30));
    const Point at[] = {{-100, -100}, {100, -100}, {-100, 100}, {100, 100}};
    push_bar_array(bars, at, 100.0, rc_fixtures::steel(true), true);
    Result<EquilibriumResult> cycling = solve_plane_equilibrium(bars, {0, 0, 0}, {0.01, 0, 0}, {});
    CHECK(cycling.ok());
    // These are residual tolerances on the target of zero. The plane found is not checked against
    // a closed form.
    CHECK(std::fabs(cycling->n) < 1e-3 && std::fabs(cycling->m_x) < 1e-1 && std::fabs(cycling->m_y) < 1e-1);
}

KTEST(rc_axial_strain_brackets_or_fails) {
    ConcreteSection linear = make_concrete_section(rectangle(0, 0, 300, 500), rc_fixtures::concrete(30, ConcreteLaw::ServiceLinear));
    const double target = -1e6;
    // The curvatures stay fixed at 0 and 1e-7, and only eps0 is solved so that N reaches −1e6, a
    // compression.
    Result<double> e = solve_axial_strain(linear, 0.0, 1e-7, target, {});
    CHECK(e.ok());
    CHECK(relative(section_forces_tangent(linear, {*e, 0.0, 1e-7}).n, target) < 1e-9);

    ConcreteSection no_tension = make_concrete_section(rectangle(0, 0, 300, 500), rc_fixtures::concrete(30, ConcreteLaw::ServiceNoTension));
    // A law with no tension cannot produce +1e6 N, so no strain brackets the target and the root
    // finder fails.
    Result<double> none = solve_axial_strain(no_tension, 0.0, 0.0, 1e6, {});
    CHECK(!none.ok());
    CHECK_EQ(failure(none.error()),
             std::string("singular warping system: axial root-find: could not bracket the target force"));
}

KTEST(rc_ultimate_bending_matches_the_stress_block_closed_forms) {
    const double a_s = 300.0 * std::numbers::pi, f_yd = 500.0 / 1.15, d = 450.0, b = 300.0, f_cd = 20.0;
    struct Case {
        ConcreteLaw law;
        double fill, depth;  // stress-block area and centroid factors
    };
    for (Case c : {Case{ConcreteLaw::ParabolaRectangle, 17.0 / 21.0, 99.0 / 238.0}, Case{ConcreteLaw::RectangularBlock, 0.8, 0.4}}) {
        // Force balance puts the bars on their plateau: A_s · f_yd = fill · b · x · f_cd. For the
        // rectangular block that is 942.48 · 434.78 ≈ 409770 N, giving x ≈ 409770 / 4800 ≈ 85.4
        // mm.
        const double x = a_s * f_yd / (c.fill * b * f_cd);
        // The lever is d − depth · x. For the rectangular block, 450 − 0.4 · 85.4 ≈ 415.9 mm,
        // giving M_Rd ≈ 170.4 kNm.
        const double m_rd = a_s * f_yd * (d - c.depth * x);
        Result<UltimateResult> r = solve_ultimate_bending(rc_fixtures::beam(c.law), 0.0, 0.0, {});
        CHECK(r.ok());
        CHECK(r->pivot == Pivot::B);
        CHECK(relative(std::hypot(r->m_x, r->m_y), m_rd) < 1e-9);
        CHECK(relative(r->d_n, x) < 1e-9);
        CHECK(relative(r->k_u, x / d) < 1e-9);
    }
}

KTEST(rc_ultimate_bending_turned_a_quarter_gives_the_same_capacity) {
    ConcreteSection upright = rc_fixtures::beam();
    ConcreteSection lying = make_concrete_section(rectangle(0, 0, 500, 300), rc_fixtures::concrete(30));
    const Point at[] = {{450, 50}, {450, 150}, {450, 250}};
    // The same three bars are turned a quarter: the 500 mm depth now runs along x, with the bars
    // at x = 450.
    push_bar_array(lying, at, 100.0 * std::numbers::pi, rc_fixtures::steel(), false);
    Result<UltimateResult> a = solve_ultimate_bending(upright, 0.0, 0.0, {});
    Result<UltimateResult> b = solve_ultimate_bending(lying, std::numbers::pi / 2, 0.0, {});
    CHECK(a.ok() && b.ok());
    CHECK(relative(std::hypot(b->m_x, b->m_y), std::hypot(a->m_x, a->m_y)) < 1e-9);
    CHECK(b->m_y > 0.0);  // compressed at the smallest x, the bars in tension at x = 450
    // A quarter-turned section bent about the turned axis should show no cross moment. The test
    // allows 1e-6 of m_y.
    CHECK(std::fabs(b->m_x) < 1e-6 * std::fabs(b->m_y));
}

KTEST(rc_ultimate_bending_turns_about_a_bar_with_a_usable_strain) {
    // A flat law with eps_ud cut to 0.01 makes the steel strain, not the concrete, govern.
    const SteelMaterial steel = steel_with_eps_ud(rc_fixtures::steel(), 0.01);
    Result<UltimateResult> r = solve_ultimate_bending(rc_fixtures::beam(ConcreteLaw::ParabolaRectangle, steel), 0.0, 0.0, {});
    CHECK(r.ok());
    CHECK(r->pivot == Pivot::A);
    // At pivot A the plane passes through the bars' strain limit: the strain at the bars'
    // coordinate 50 equals eps_ud.
    CHECK_NEAR(r->eps0 + r->chi_y * 50.0, 0.01, 1e-15);
}

KTEST(rc_ultimate_bending_in_heavy_compression_reaches_pivot_c) {
    ConcreteSection s = rc_fixtures::beam();
    Result<UltimateResult> r = solve_ultimate_bending(s, 0.0, -2.9e6, {});
    CHECK(r.ok());
    CHECK(r->pivot == Pivot::C);
    // At pivot C the neutral-axis depth reaches at least the full 500 mm height, so the whole
    // section is in compression.
    CHECK(r->d_n >= 500.0);
    // −4e6 N lies beyond the section's squash capacity. NaN is refused with the same message.
    for (double n : {-4e6, std::numeric_limits<double>::quiet_NaN()}) {
        Result<UltimateResult> beyond = solve_ultimate_bending(s, 0.0, n, {});
        CHECK(!beyond.ok());
        CHECK_EQ(failure(beyond.error()),
                 std::string("singular warping system: ultimate bending: axial force outside the section capacity"));
    }
    // Two points give a section with zero depth, reported as a degenerate polygon.
    ConcreteSection flat = make_concrete_section({{0, 0}, {100, 0}}, rc_fixtures::concrete(30));
    Result<UltimateResult> zero = solve_ultimate_bending(flat, 0.0, 0.0, {});
    CHECK(!zero.ok());
    CHECK_EQ(failure(zero.error()), std::string("degenerate polygon: zero-depth section"));
}

KTEST(rc_ultimate_bending_without_prestress_reads_tendons_for_depths_only) {
    ConcreteSection s = rc_fixtures::beam();
    Result<UltimateResult> plain = solve_ultimate_bending(s, 0.0, 0.0, {});
    const Point at[] = {{150, -20}};
    // The tendon sits 20 mm below the bottom face. With no prestress it adds no force, only a
    // deeper effective depth.
    push_tendon_array(s, at, 150.0, rc_fixtures::strand(), BondState::Bonded);
    Result<UltimateResult> with = solve_ultimate_bending(s, 0.0, 0.0, {});
    CHECK(plain.ok() && with.ok());
    CHECK(with->pivot == plain->pivot);
    CHECK(relative(with->m_x, plain->m_x) < 1e-9);
    CHECK(relative(with->d_n, plain->d_n) < 1e-9);
    // k_u is measured against the tendon's depth, 500 + 20 = 520 mm, while d_n and the moment are
    // unchanged.
    CHECK(relative(with->k_u, plain->d_n / 520.0) < 1e-9);
}

KTEST(rc_ultimate_bending_far_from_the_origin_matches_the_origin) {
    const double far = 1e7;
    ConcreteSection near_beam = rc_fixtures::beam();
    ConcreteSection far_beam = rc_fixtures::shifted(near_beam, far);
    Result<UltimateResult> a = solve_ultimate_bending(near_beam, 0.0, 0.0, {});
    Result<UltimateResult> b = solve_ultimate_bending(far_beam, 0.0, 0.0, {});
    CHECK(a.ok() && b.ok());
    CHECK(b->pivot == a->pivot);
    // Shifting by 1e7 mm must not change the pivot or the neutral-axis depth beyond round-off.
    CHECK(relative(b->d_n, a->d_n) < 1e-9);
    // Moments about the origin: the small residual force acts on a lever of 1e7 mm.
    CHECK(relative(b->m_x - far * b->n, a->m_x) < 1e-7);
}
