/*
 * Checks section_forces_tangent and section_forces_with_tendons: the axial force n, the first
 * moments s_x and s_y, and the symmetric tangent k over (eps0, chi_x, chi_y), against closed forms
 * and central differences. The cases cover concrete laws, contour orientation, bars by their
 * flags, tendons through prestrains, nested and repeated regions, voids, and a section far from
 * the origin. block is the 300 x 500 C30 rectangle, and uniform applies eps0 alone.
 */
#include <cmath>
#include <numbers>

#include "ktest.hpp"
#include "rc/resultants.hpp"
#include "rc/section_properties.hpp"
#include "rc_fixtures.hpp"

using namespace korval;
using rc_fixtures::rectangle;

namespace {

ConcreteSection block(ConcreteLaw law = ConcreteLaw::ParabolaRectangle) {
    return make_concrete_section(rectangle(0, 0, 300, 500), rc_fixtures::concrete(30, law));
}

SectionTangent uniform(const ConcreteSection& s, double e) { return section_forces_tangent(s, {e, 0, 0}); }

}  // namespace

KTEST(rc_resultants_of_the_plateau_at_uniform_strain) {
    Contour ccw = rectangle(0, 0, 300, 500);
    for (bool reversed : {false, true}) {
        ConcreteSection s = block();
        if (reversed) s.outer.assign(ccw.rbegin(), ccw.rend());
        // At -0.0025 the whole block sits on the plateau of stress 20, so n = -20 x 150000 = -3e6.
        // s_x and s_y are n times the centroid coordinates 150 and 250, and the tangent is zero.
        // Reversing the contour must change none of this.
        SectionTangent t = uniform(s, -0.0025);
        CHECK_NEAR(t.n, -3.0e6, 1e-6);
        CHECK_NEAR(t.s_x, t.n * 150.0, 1e-3);
        CHECK_NEAR(t.s_y, t.n * 250.0, 1e-3);
        CHECK_EQ(t.k_00, 0.0);
    }
}

KTEST(rc_resultants_of_the_linear_law_are_exact) {
    ConcreteSection s = make_concrete_section({{0, 0}, {300, 0}, {260, 500}, {-40, 380}}, rc_fixtures::concrete(30, ConcreteLaw::ServiceLinear));
    // This is a non-rectangular quadrilateral with a plane carrying both curvatures. With a linear
    // law the integrals equal E times the ring moments, e.g. n = E (eps0 A + chi_x Sx + chi_y Sy).
    const StrainPlane plane{-2e-4, 3e-7, -5e-7};
    const RingMoments m = contour_area_moments(s.outer);
    const double e = s.concrete.e_cm;
    SectionTangent t = section_forces_tangent(s, plane);
    CHECK(rc_fixtures::relative(t.n, e * (plane.eps0 * m.a + plane.chi_x * m.sx + plane.chi_y * m.sy)) < 1e-12);
    CHECK(rc_fixtures::relative(t.s_x, e * (plane.eps0 * m.sx + plane.chi_x * m.jxx + plane.chi_y * m.jxy)) < 1e-12);
    CHECK(rc_fixtures::relative(t.k_00, e * m.a) < 1e-14);
    CHECK(rc_fixtures::relative(t.k_yy, e * m.jyy) < 1e-12);
}

KTEST(rc_no_tension_law_in_tension_gives_nothing) {
    // Every fibre of the block is in tension, since eps0 and both curvatures are positive.
    SectionTangent t = section_forces_tangent(block(ConcreteLaw::ServiceNoTension), {1e-3, 1e-6, 2e-6});
    for (double v : {t.k_00, t.k_0x, t.k_0y, t.k_xx, t.k_xy, t.k_yy, t.n, t.s_x, t.s_y}) CHECK_EQ(v, 0.0);
}

KTEST(rc_bars_follow_their_flags_and_law) {
    // The concrete is the no-tension law, so at compressive strains only the bars are read
    // once the concrete part is taken away.
    ConcreteSection bare = block(ConcreteLaw::ServiceNoTension);
    ConcreteSection s = bare;
    const Point at[] = {{100, 100}};
    SteelMaterial steel = rc_fixtures::steel();
    push_bar_array(s, at, 200.0, steel, false);
    // The steel part is the difference from the bare section at the same strain.
    auto steel_part = [&](const ConcreteSection& with, double e) {
        SectionTangent a = uniform(with, e), b = uniform(bare, e);
        return std::pair{a.n - b.n, a.k_00 - b.k_00};
    };
    // The bar is unconfined, so in compression it gives neither force nor stiffness. At zero
    // strain its force is 0, but its tangent is already E A = 200000 x 200.
    CHECK_EQ(steel_part(s, -0.001).first, 0.0);
    CHECK_EQ(steel_part(s, -0.001).second, 0.0);
    CHECK_EQ(steel_part(s, 0.0).first, 0.0);
    CHECK_EQ(steel_part(s, 0.0).second, 200000.0 * 200.0);
    s.bars[0].confined = true;
    // Once confined, the bar carries compression: E x 0.001 x 200.
    CHECK_NEAR(steel_part(s, -0.001).first, -200000.0 * 0.001 * 200.0, 1e-6);
    // Far beyond yield and rupture on the horizontal branch.
    CHECK_NEAR(steel_part(s, 0.5).first, steel.f_yd * 200.0, 1e-9);
    CHECK_EQ(steel_part(s, 0.5).second, 0.0);
}

KTEST(rc_tendons_take_part_through_their_prestrains_only) {
    ConcreteSection s = block(ConcreteLaw::ServiceLinear);
    const Point at[] = {{100, 50}, {200, 50}};
    push_tendon_array(s, at, 150.0, rc_fixtures::strand(TendonLaw::InclinedBranch), BondState::Bonded);
    const StrainPlane plane{1e-4, 0, 2e-7};
    // Without prestrains, or with an empty list, the tendons add nothing.
    const SectionTangent none = section_forces_tangent(s, plane);
    const SectionTangent empty = section_forces_with_tendons(s, plane, {});
    CHECK_EQ(none.n, empty.n);
    const std::vector<TendonPrestrain> one{{0.005, 1.0, 1.0}};
    const SectionTangent first = section_forces_with_tendons(s, plane, one);
    // Tendon 0 at y = 50 sees the plane strain eps0 + chi_y x 50 plus its prestrain 0.005. Tendon
    // 1 has no prestrain and stays out.
    const double e_t = plane.eps0 + plane.chi_y * 50 + 0.005;
    CHECK_NEAR(first.n - none.n, 150.0 * strand_law_stress(s.tendons[0].strand, e_t), 1e-6);
    // A tendon along the section plane carries nothing.
    s.tendons[0].alpha_y = 1.0;
    CHECK_EQ(section_forces_with_tendons(s, plane, one).n, none.n);
    // rho = 0 keeps the prestress force and adds no stiffness.
    s.tendons[0].alpha_y = 0.0;
    // With rho 0, the force is the strand stress at the prestrain alone, whatever the plane.
    const std::vector<TendonPrestrain> frozen{{0.005, 0.0, 1.0}};
    const SectionTangent kept = section_forces_with_tendons(s, plane, frozen);
    CHECK_NEAR(kept.n - none.n, 150.0 * strand_law_stress(s.tendons[0].strand, 0.005), 1e-6);
    CHECK_EQ(kept.k_00, none.k_00);
}

KTEST(rc_nested_regions_replace_the_law_around_them) {
    // Base C30, a C50 region and a C70 region inside it; at -0.0025 all three are
    // on their plateau.
    const double f30 = 20.0, f50 = 50.0 / 1.5, f70 = 70.0 / 1.5;
    auto section = [&](Contour inner) {
        ConcreteSection s = block();
        s.regions.push_back({rc_fixtures::concrete(50), rectangle(0, 0, 300, 250)});
        s.regions.push_back({rc_fixtures::concrete(70), std::move(inner)});
        return s;
    };
    // The C70 region is 100 x 150 = 15000. The C50 region is 75000 less that, 60000. The base is
    // 150000 - 75000 = 75000. f30 is 20, and the others are f_ck / 1.5.
    const double expected = -(f30 * 75000.0 + f50 * 60000.0 + f70 * 15000.0);
    // Strictly inside, and flush with the container's right and top edges (the
    // latter was counted as outside by a half-open crossing test).
    for (Contour inner : {rectangle(100, 100, 200, 250), rectangle(200, 100, 300, 250), rectangle(0, 100, 100, 250)}) {
        CHECK(rc_fixtures::relative(uniform(section(inner), -0.0025).n, expected) < 1e-12);
    }
}

KTEST(rc_a_region_given_twice_counts_once) {
    ConcreteSection s = block();
    s.regions.push_back({rc_fixtures::concrete(70), rectangle(0, 0, 300, 100)});
    s.regions.push_back(s.regions.back());
    // The duplicate C70 strip counts once: 30000 at 70 / 1.5 and a base of 120000.
    const double expected = -(20.0 * 120000.0 + 70.0 / 1.5 * 30000.0);
    CHECK(rc_fixtures::relative(uniform(s, -0.0025).n, expected) < 1e-12);
}

KTEST(rc_a_void_removes_the_concrete_it_lies_in) {
    ConcreteSection s = block();
    s.regions.push_back({rc_fixtures::concrete(70), rectangle(100, 100, 200, 300)});
    s.holes.push_back(rectangle(120, 150, 180, 250));
    // Without the mend the void kept 70/1.5 - 20 = 26.7 MPa of compression.
    const double expected = -(20.0 * (150000.0 - 20000.0) + 70.0 / 1.5 * (20000.0 - 6000.0));
    CHECK(rc_fixtures::relative(uniform(s, -0.0025).n, expected) < 1e-12);
    // A void in no region removes the base concrete.
    ConcreteSection plain = block();
    plain.holes.push_back(rectangle(10, 10, 20, 20));
    // The 10 x 10 hole leaves 149900 of base concrete.
    CHECK(rc_fixtures::relative(uniform(plain, -0.0025).n, -20.0 * 149900.0) < 1e-12);
}

KTEST(rc_section_forces_report_the_moment_of_y_as_m_x) {
    ConcreteSection s = make_concrete_section(rectangle(-150, -250, 150, 250), rc_fixtures::concrete(30));
    // The section is centred on the origin and only chi_y is set, so s_y is nonzero while s_x
    // stays within 1e-6 of it.
    SectionTangent t = section_forces_tangent(s, {-0.001, 0.0, -2e-6});
    CHECK(t.s_y != 0.0);
    CHECK_NEAR(t.s_x, 0.0, 1e-6 * std::fabs(t.s_y));
}

KTEST(rc_tangent_matches_central_differences_inside_one_branch) {
    ConcreteSection s = block();
    const StrainPlane plane{-0.0012, 4e-7, 1.5e-6};  // strains within (-0.002, 0)
    const SectionTangent t = section_forces_tangent(s, plane);
    // eps0 steps by 1e-7. The curvatures step by 1e-10, which over at most 500 mm moves strains by
    // 5e-8. The plane's strains run from -0.0012 to -0.00033, so every fibre stays on one branch.
    const double steps[3] = {1e-7, 1e-10, 1e-10};
    // Column j of the symmetric tangent is the derivative of (n, s_x, s_y) with respect to the
    // j-th plane parameter.
    const double columns[3][3] = {{t.k_00, t.k_0x, t.k_0y}, {t.k_0x, t.k_xx, t.k_xy}, {t.k_0y, t.k_xy, t.k_yy}};
    for (int j = 0; j < 3; ++j) {
        StrainPlane up = plane, down = plane;
        double* u[3] = {&up.eps0, &up.chi_x, &up.chi_y};
        double* d[3] = {&down.eps0, &down.chi_x, &down.chi_y};
        *u[j] += steps[j];
        *d[j] -= steps[j];
        const SectionTangent a = section_forces_tangent(s, up), b = section_forces_tangent(s, down);
        const double diff[3] = {(a.n - b.n) / (2 * steps[j]), (a.s_x - b.s_x) / (2 * steps[j]),
                                (a.s_y - b.s_y) / (2 * steps[j])};
        for (int i = 0; i < 3; ++i) CHECK(rc_fixtures::relative(diff[i], columns[j][i]) < 1e-6);
    }
}

KTEST(rc_resultants_do_not_depend_on_where_the_section_lies) {
    // The same beam at the origin and 1e7 mm away: forces and moments about the
    // beam's own corner agree.
    const double far = 1e7;
    ConcreteSection near_beam = rc_fixtures::beam();
    ConcreteSection far_beam = rc_fixtures::shifted(near_beam, far);
    const StrainPlane plane{0.001, 0.0, -1.2e-5};
    // Lowering eps0 by chi_y x far gives the shifted beam's fibres the near beam's strains,
    // matching a shift of far along y. The moment check follows from this: s_y about the origin
    // exceeds the near one by far x n.
    const StrainPlane moved{plane.eps0 - plane.chi_y * far, 0.0, plane.chi_y};
    const SectionTangent a = section_forces_tangent(near_beam, plane), b = section_forces_tangent(far_beam, moved);
    CHECK(rc_fixtures::relative(b.n, a.n) < 1e-9);
    CHECK(rc_fixtures::relative(b.k_00, a.k_00) < 1e-9);
    CHECK(rc_fixtures::relative(b.s_y - far * b.n, a.s_y) < 1e-6);
}
