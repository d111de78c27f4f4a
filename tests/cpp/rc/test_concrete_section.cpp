/*
 * Exercises the concrete-section model end to end, with each test building its own section from
 * plain outlines through the rc_fixtures helpers. Bars, tendons and zones are appended in order,
 * and the tests then read the section's gross, net and homogenised properties. Efforts are moved
 * between the analysis axes and a section frame, and the tests check that the two transforms undo
 * each other. Symmetric completion is checked for mirrored bars, tendon angles and regions, for
 * leaving the half section unchanged, and for refusing an outline that would come out as two
 * rings.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/split_symmetry.hpp"
#include "ktest.hpp"
#include "rc/section_properties.hpp"
#include "rc/section_symmetry.hpp"
#include "rc_fixtures.hpp"

using namespace korval;
using rc_fixtures::rectangle;

namespace {

// Makes a C30 parabola-rectangle section with the given outline and no reinforcement, so each test
// adds only the elements it checks.
ConcreteSection plain(Contour outer) { return make_concrete_section(std::move(outer), rc_fixtures::concrete(30)); }

// Every bar pushed here has 100 mm^2 and the fixture steel, so areas in the tests are counts times
// 100.
void push_bars(ConcreteSection& s, std::initializer_list<Point> at) {
    std::vector<Point> points(at);
    push_bar_array(s, points, 100.0, rc_fixtures::steel(), false);
}

}  // namespace

// The closing point that repeats the first is kept, giving 5 points. The expected steel area is 2
// x 100 = 200. The last check expects pi x 20^2 / 4 for a diameter of -20, so its sign does not
// change the area.
KTEST(rc_model_keeps_outline_and_appends_in_order) {
    Contour closed = rectangle(0, 0, 300, 500);
    closed.push_back(closed.front());
    ConcreteSection s = plain(closed);
    CHECK_EQ(s.outer.size(), std::size_t{5});
    push_bars(s, {{1, 2}, {3, 4}});
    CHECK_EQ(s.bars.size(), std::size_t{2});
    CHECK_EQ(s.bars[1].x, 3.0);
    CHECK_EQ(steel_area(s), 200.0);
    const Point tendons[] = {{10, 20}};
    push_tendon_array(s, tendons, 150.0, rc_fixtures::strand(), BondState::Unbonded);
    CHECK(s.tendons[0].bond == BondState::Unbonded);
    CHECK_EQ(s.tendons[0].duct_dia, 0.0);
    CHECK_EQ(tendon_area(s), 150.0);
    CHECK_NEAR(rebar_area(-20.0), 314.1592653589793, 1e-12);
}

// The band [50, 60] takes the bars at y = 50 and y = 60, which are indices 0 and 1, so both ends
// count. The bar with a NaN y and a band with a NaN bound select nothing. push_zone stores its
// indices as given, in their order.
KTEST(rc_zone_band_includes_both_ends_and_may_be_empty) {
    ConcreteSection s = plain(rectangle(0, 0, 300, 500));
    push_bars(s, {{10, 50}, {20, 60}, {30, 70}, {40, std::numeric_limits<double>::quiet_NaN()}});
    zone_from_band(s, "low", 1, 50.0, 60.0);
    zone_from_band(s, "none", 0, 100.0, 200.0);
    zone_from_band(s, "nan", 0, std::numeric_limits<double>::quiet_NaN(), 100.0);
    push_zone(s, "given", {7, 1}, false);
    CHECK_EQ(s.zones.size(), std::size_t{4});
    CHECK((s.zones[0].bars == std::vector<std::uint64_t>{0, 1}));
    CHECK(s.zones[0].dimensionable);
    CHECK(s.zones[1].bars.empty());
    CHECK(s.zones[2].bars.empty());
    CHECK((s.zones[3].bars == std::vector<std::uint64_t>{7, 1}));
    CHECK(!s.zones[3].dimensionable);
    CHECK(s.zones[3].control_points.empty());
}

// 300 x 500 gives area 150000 and i_xx = 300 x 500^3 / 12 = 3.125e9 about the centroid. i_yy = 500
// x 300^3 / 12 = 1.125e9. The reversed contour must give the same positive values.
KTEST(rc_gross_properties_of_a_rectangle_either_way_round) {
    Contour ccw = rectangle(0, 0, 300, 500);
    Contour cw(ccw.rbegin(), ccw.rend());
    for (const Contour& outer : {ccw, cw}) {
        ConcreteProperties p = concrete_section_properties(plain(outer), false);
        CHECK_NEAR(p.area, 150000.0, 1e-9);
        CHECK_NEAR(p.cx, 150.0, 1e-12);
        CHECK_NEAR(p.cy, 250.0, 1e-12);
        CHECK_NEAR(p.i_xx, 3.125e9, 1e-3);
        CHECK_NEAR(p.i_yy, 1.125e9, 1e-3);
        CHECK_NEAR(p.i_xy, 0.0, 1e-3);
    }
}

// Both holes are deducted in full: 100 x 100 = 10000 and 10 x 10 = 100, even the one lying beyond
// the outline.
KTEST(rc_holes_subtract_whatever_their_orientation_or_place) {
    ConcreteSection s = plain(rectangle(0, 0, 300, 500));
    s.holes.push_back(rectangle(100, 100, 200, 200));  // counter-clockwise
    s.holes.push_back(rectangle(1000, 0, 1010, 10));   // outside the outline
    CHECK_NEAR(concrete_section_properties(s, false).area, 150000.0 - 10000.0 - 100.0, 1e-9);
}

// A 60 mm bore removes pi x 30^2 = 900 pi. A zero, negative or NaN bore falls back to the strand's
// own 150 mm^2.
KTEST(rc_net_section_deducts_ducts_or_strand) {
    const double expected[] = {150.0, 900.0 * std::numbers::pi, 150.0, 150.0};
    const double bores[] = {0.0, 60.0, -60.0, std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 4; ++i) {
        ConcreteSection s = plain(rectangle(0, 0, 300, 500));
        const Point at[] = {{150, 50}};
        push_tendon_array(s, at, 150.0, rc_fixtures::strand(), BondState::Bonded);
        s.tendons[0].duct_dia = bores[i];
        CHECK_NEAR(150000.0 - concrete_section_properties(s, true).area, expected[i], 1e-9);
    }
}

// With n = 1 a bonded tendon adds (1 - 1) x 150 = 0, so the homogenised values equal the gross
// ones. With n = 15 the tendon adds 14 x 150 = 2100 and the 100 mm^2 bar adds 15 x 100 = 1500.
KTEST(rc_homogenised_with_unit_ratio_and_one_bare_tendon_is_gross) {
    ConcreteSection s = plain(rectangle(0, 0, 300, 500));
    const Point at[] = {{100, 60}};
    push_tendon_array(s, at, 150.0, rc_fixtures::strand(), BondState::Bonded);
    ConcreteProperties h = homogenised_properties(s, 1.0), g = concrete_section_properties(s, false);
    CHECK_NEAR(h.area, g.area, 1e-9);
    CHECK_NEAR(h.cy, g.cy, 1e-9);
    CHECK_NEAR(h.i_xx, g.i_xx, 1e-2);
    // A bar counts n times its area, a bare tendon n - 1 times.
    push_bars(s, {{0, 0}});
    CHECK_NEAR(homogenised_properties(s, 15.0).area, g.area - 150.0 + 15.0 * 150.0 + 1500.0, 1e-9);
}

// The arguments are i_xx, i_yy and i_xy. The result is folded into (-pi/4, pi/4], so the open
// lower end maps onto pi/4. The default frame of a rectangle sits at its centroid x of 150 with no
// turn. A frame of kind Section is returned as given.
KTEST(rc_effort_frame_angle_is_folded_into_the_half_open_quarter) {
    const double quarter = std::numbers::pi / 4.0;
    CHECK_EQ(principal_frame_angle(1.0, 1.0, -1.0), quarter);  // pi/4 is kept
    CHECK_EQ(principal_frame_angle(1.0, 1.0, 1.0), quarter);   // -pi/4 becomes pi/4
    CHECK_EQ(principal_frame_angle(1.0, 3.0, 0.0), 0.0);        // pi/2 folds to 0
    Contour l{{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 60}, {0, 60}};
    const double angle = resolve_effort_frame(EffortFrame{}, plain(l))[2];
    CHECK(angle > -quarter && angle <= quarter);
    std::array<double, 3> box = resolve_effort_frame(EffortFrame{}, plain(rectangle(0, 0, 300, 500)));
    CHECK_NEAR(box[0], 150.0, 1e-12);
    CHECK_NEAR(box[2], 0.0, 1e-15);
    EffortFrame own{EffortFrame::Kind::Section, 1.0, 2.0, 3.0};
    CHECK((resolve_effort_frame(own, plain(l)) == std::array<double, 3>{1.0, 2.0, 3.0}));
}

// A quarter turn moves a unit first moment into the second. With no turn the moments gain n times
// the offsets: 10 x 2 and 10 x 3.
KTEST(rc_effort_transform_moves_and_turns_the_moments) {
    std::array<double, 3> turned = transform_effort(0, 1, 0, 0, 0, std::numbers::pi / 2);
    CHECK_NEAR(turned[1], 0.0, 1e-16);
    CHECK_NEAR(turned[2], 1.0, 1e-16);
    CHECK((transform_effort(10, 0, 0, 2, 3, 0) == std::array<double, 3>{10, 20, 30}));
}

// The round trip must return the normal force exactly. The moments must come back within 1e-8 of
// the largest moment, 25e6.
KTEST(rc_effort_in_frame_undoes_the_transform) {
    const std::array<double, 3> analysis{-1e5, 3e6, -25e6};
    for (const double angle : {0.0, 0.4636, -0.7, 2.0}) {
        const auto [n, m1, m2] = effort_in_frame(analysis[0], analysis[1], analysis[2], 183.3, 233.3, angle);
        const std::array<double, 3> back = transform_effort(n, m1, m2, 183.3, 233.3, angle);
        CHECK_EQ(back[0], analysis[0]);
        CHECK_NEAR(back[1], analysis[1], 1e-8 * 25e6);
        CHECK_NEAR(back[2], analysis[2], 1e-8 * 25e6);
    }
}

// The half spans x from 0 to 150, and its mirror about x = 0 restores area 150000. The bar at x =
// 0 lies on the axis and is not duplicated, so three bars remain, the mirrored one last at x =
// -100.
KTEST(rc_symmetry_completes_outline_and_mirrors_elements_once) {
    ConcreteSection half = plain(rectangle(0, 0, 150, 500));
    push_bars(half, {{0, 40}, {100, 40}});
    Result<ConcreteSection> whole = concrete_section_complete_symmetry(half, SymmetryAxes::Z);
    CHECK(whole.ok());
    CHECK_NEAR(concrete_section_properties(*whole, false).area, 150000.0, 1e-6);
    CHECK_EQ(whole->bars.size(), std::size_t{3});
    CHECK_EQ(whole->bars[2].x, -100.0);
    CHECK_EQ(half.bars.size(), std::size_t{2});  // the receiver is unchanged

    ConcreteSection quarter = plain(rectangle(0, 0, 150, 250));
    push_bars(quarter, {{100, 40}});
    const Point at[] = {{100, 40}};
    push_tendon_array(quarter, at, 150.0, rc_fixtures::strand(), BondState::Bonded);
    quarter.tendons[0].alpha_y = 0.1;
    quarter.tendons[0].alpha_z = 0.2;
    // Quarter completion orders the copies as the original, then mirrored in x, then mirrored in
    // y, then both. Each mirror flips the sign of the matching tendon angle.
    Result<ConcreteSection> full = concrete_section_complete_symmetry(quarter, SymmetryAxes::YZ);
    CHECK(full.ok());
    const Point expected[] = {{100, 40}, {-100, 40}, {100, -40}, {-100, -40}};
    const double alphas[4][2] = {{0.1, 0.2}, {-0.1, 0.2}, {0.1, -0.2}, {-0.1, -0.2}};
    CHECK_EQ(full->bars.size(), std::size_t{4});
    for (int i = 0; i < 4; ++i) {
        CHECK_EQ(full->bars[i].x, expected[i].x);
        CHECK_EQ(full->bars[i].y, expected[i].y);
        CHECK_EQ(full->tendons[i].alpha_y, alphas[i][0]);
        CHECK_EQ(full->tendons[i].alpha_z, alphas[i][1]);
    }
}

// The region touching x = 0 merges with its mirror into one region listed first. The region away
// from the axis doubles, giving 1 + 2 = 3 regions.
KTEST(rc_symmetry_regions_merge_across_the_axis_or_double) {
    ConcreteSection half = plain(rectangle(0, 0, 150, 500));
    half.regions.push_back({rc_fixtures::concrete(70), rectangle(0, 400, 100, 500)});   // on the axis
    half.regions.push_back({rc_fixtures::concrete(50), rectangle(50, 100, 100, 200)});  // away from it
    Result<ConcreteSection> whole = concrete_section_complete_symmetry(half, SymmetryAxes::Z);
    CHECK(whole.ok());
    CHECK_EQ(whole->regions.size(), std::size_t{3});
    CHECK_EQ(whole->regions[0].material.f_ck, 70.0);
    CHECK_EQ(whole->regions[2].material.f_ck, 50.0);
}

KTEST(rc_symmetry_refuses_two_outlines) {
    // The outline starts at x = 10, so it and its mirror never meet at the axis and come out as
    // two separate rings.
    Result<ConcreteSection> whole = concrete_section_complete_symmetry(plain(rectangle(10, 0, 150, 500)), SymmetryAxes::Z);
    CHECK(!whole.ok());
    CHECK_EQ(whole.error().message(),
             std::string("unsupported operation: symmetric completion produced 2 exterior rings; a "
                         "ConcreteSection holds a single outer contour"));
}
