// Building regions, their booleans, measures and read-back.
#include <cmath>
#include <string>
#include <vector>

#include "geometry/measures.hpp"
#include "geometry/planar.hpp"
#include "geometry/region.hpp"
#include "geometry_support.hpp"

using geometry_test::failure_of;
using geometry_test::rectangle;
using geometry_test::region;
using korval::Contour;
using korval::Geometry;
using korval::Point;

namespace {

// Expected whenever the net area comes out zero or negative: a hole identical to its outer, a
// collinear contour, or a boolean whose result is empty.
const std::string net_area_error = "non-positive material area: net area <= 0";
// Expected for the 1e-5 by 1e-5 square below, whose area of 1e-10 mm^2 is under the 1e-9 mm^2
// threshold quoted in the message.
const std::string below_mesher_error =
    "non-positive material area: net area below the 0.000000001 mm^2 the mesher resolves: the section is too "
    "small to analyse in mm; give its coordinates in a smaller unit, such as micrometres";
const std::string non_finite_error = "degenerate polygon: non-finite coordinate";

// Area 200 and perimeter 2 * (10 + 20) = 60; with hole_6x6 cut out the area is 200 - 36 = 164.
const Contour outer_10x20 = rectangle(0, 0, 10, 20);
const Contour hole_6x6 = rectangle(2, 2, 8, 8);

// Rings as sets of corners, starting where the engine starts.
bool same_corners(const korval::Ring& ring, std::vector<Point> expected) {
    // Compares as sets: the counts must match, and each corner read back must appear among the
    // expected points, so a different starting corner or direction still passes.
    const auto corners = korval::ring_corners(ring);
    if (corners.size() != expected.size()) return false;
    for (Point p : corners) {
        bool found = false;
        for (Point q : expected) found = found || p == q;
        if (!found) return false;
    }
    return true;
}

}  // namespace

KTEST(geometry_rectangle_10_by_20) {
    const Geometry g = region({outer_10x20});
    CHECK_EQ(korval::geometry_area(g), 200.0);
    CHECK_EQ(korval::geometry_perimeter(g), 60.0);
    geometry_test::check_bounds(g, {0, 0, 10, 20}, 0.0);
    CHECK(geometry_test::is_normalised(g));
    const korval::GeometryContours contours = korval::geometry_contours(g);
    CHECK_EQ(contours.outers.size(), 1u);
    CHECK(contours.holes.empty());
    CHECK_EQ(contours.outers[0].size(), 4u);  // no repeated closing point
    CHECK(same_corners(g.polygons[0].exterior, outer_10x20));
    // Outers are read back counterclockwise, so their closed ring has positive signed area.
    CHECK(korval::ring_signed_area(korval::closed_ring(contours.outers[0])) > 0.0);
}

KTEST(geometry_rectangle_with_hole) {
    const Geometry g = region({outer_10x20}, {hole_6x6});
    CHECK_EQ(korval::geometry_area(g), 164.0);
    CHECK_EQ(korval::geometry_perimeter(g), 60.0);  // the hole's 24 is not counted
    geometry_test::check_bounds(g, {0, 0, 10, 20}, 0.0);
    CHECK(geometry_test::is_normalised(g));
    const korval::GeometryContours contours = korval::geometry_contours(g);
    CHECK_EQ(contours.outers.size(), 1u);
    CHECK_EQ(contours.holes.size(), 1u);
    CHECK_EQ(contours.holes[0].size(), 4u);
    // Holes are read back clockwise, so their signed area is negative.
    CHECK(korval::ring_signed_area(korval::closed_ring(contours.holes[0])) < 0.0);
    CHECK(same_corners(g.polygons[0].holes[0], hole_6x6));
}

// An explicitly closed contour and its reversal must build exactly the same exterior ring as the
// plain open, counterclockwise one.
KTEST(geometry_build_variants_giving_the_same_region) {
    const Geometry plain = region({rectangle(0, 0, 10, 10)});
    Contour closed = rectangle(0, 0, 10, 10);
    closed.push_back(closed.front());
    Contour clockwise(closed.rbegin(), closed.rend());
    for (const Contour& variant : {closed, clockwise}) {
        const Geometry g = region({variant});
        CHECK_EQ(g.polygons.size(), 1u);
        CHECK(g.polygons[0].exterior == plain.polygons[0].exterior);
    }
    // A hole outside the outer removes nothing.
    const Geometry with_far_hole = region({rectangle(0, 0, 10, 10)}, {rectangle(20, 20, 30, 30)});
    // Exact equality of the rings, so the far hole must not even add or move a vertex.
    CHECK(with_far_hole.polygons[0].exterior == plain.polygons[0].exterior);
    CHECK(with_far_hole.polygons[0].holes.empty());
}

KTEST(geometry_build_unites_outers_and_cuts_holes_across_them) {
    // The two squares share a 5 by 5 corner: 100 + 100 - 25 = 175, merged into one polygon.
    const Geometry overlapping = region({rectangle(0, 0, 10, 10), rectangle(5, 5, 15, 15)});
    CHECK_EQ(overlapping.polygons.size(), 1u);
    CHECK_EQ(korval::geometry_area(overlapping), 175.0);
    // The hole spans x 5..25, y 2..8, taking 5 * 6 = 30 from each square; the squares stay two
    // polygons because the hole does not join them.
    const Geometry cut = region({rectangle(0, 0, 10, 10), rectangle(20, 0, 30, 10)}, {rectangle(5, 2, 25, 8)});
    CHECK_EQ(cut.polygons.size(), 2u);
    CHECK_EQ(korval::geometry_area(cut), 200.0 - 2 * 30.0);
}

KTEST(geometry_build_errors) {
    struct Case {
        std::vector<Contour> outers, holes;
        std::string expected;
    };
    // Vertex counts are checked before area, so a 2-point contour reports its count rather than an
    // area failure.
    const Case cases[] = {
        {{}, {rectangle(0, 0, 1, 1)}, "non-positive material area: no outer contours"},
        {{{{0, 0}, {1, 0}}}, {}, "degenerate polygon: contour has 2 vertices (minimum 3)"},
        {{rectangle(0, 0, 1, 1)}, {{{0, 0}}}, "degenerate polygon: contour has 1 vertices (minimum 3)"},
        // A repeated point counts, so this passes the count and has no area.
        {{{{0, 0}, {1, 0}, {0, 0}}}, {}, net_area_error},
        {{rectangle(0, 0, 1, 1)}, {rectangle(0, 0, 1, 1)}, net_area_error},
        {{rectangle(0, 0, 1e-5, 1e-5)}, {}, below_mesher_error},  // area 1e-10
        {{{{0, 0}, {1, NAN}, {1, 1}}}, {}, non_finite_error},
        {{rectangle(0, 0, 1, 1)}, {{{0, 0}, {INFINITY, 0}, {1, 1}}}, non_finite_error},
    };
    // failure_of yields the error message of the failed build, compared word for word.
    for (const Case& c : cases) CHECK_EQ(failure_of(korval::build_geometry(c.outers, c.holes)), c.expected);
}

KTEST(geometry_from_contours_finds_holes_and_islands_by_nesting) {
    // Three nested squares: big is an outer, middle its hole, small an island inside the hole,
    // giving 100 - 36 + 4 = 68 in any input order.
    const Contour big = rectangle(0, 0, 10, 10), middle = rectangle(2, 2, 8, 8), small = rectangle(4, 4, 6, 6);
    const std::vector<std::vector<Contour>> orders = {
        {big, middle, small}, {small, middle, big}, {middle, small, big}, {small, big, middle},
    };
    for (const auto& order : orders) {
        auto g = korval::geometry_from_contours(order);
        CHECK(g.ok());
        CHECK_EQ(korval::geometry_area(*g), 68.0);
        CHECK_EQ(g->polygons.size(), 2u);  // the holed square and the island
        CHECK(geometry_test::is_normalised(*g));
    }
}

KTEST(geometry_from_contours_identical_and_touching_contours_do_not_nest) {
    const Contour square = rectangle(0, 0, 10, 10);
    // A duplicate square is not taken as a hole of the first, so the area stays 100 rather than 0.
    auto twice = korval::geometry_from_contours({square, square});
    CHECK(twice.ok());
    CHECK_EQ(korval::geometry_area(*twice), 100.0);
    // All vertices of the second lie on the first's edges.
    const Contour with_midpoints = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
    auto touching = korval::geometry_from_contours({square, with_midpoints});
    CHECK(touching.ok());
    CHECK_EQ(korval::geometry_area(*touching), 100.0);
    // A hole touching its outer's edge with one vertex is still a hole.
    auto notch = korval::geometry_from_contours({square, {{0, 5}, {5, 2}, {5, 8}}});
    CHECK(notch.ok());
    CHECK_EQ(korval::geometry_area(*notch), 100.0 - 15.0);
}

KTEST(geometry_from_contours_cleaning) {
    // The point 1e-10 from the origin lies within the 1e-9 cleaning distance and is dropped,
    // leaving three corners and area 0.5.
    auto triangle = korval::geometry_from_contours({{{0, 0}, {1e-10, 0}, {1, 0}, {0, 1}}});
    CHECK(triangle.ok());
    CHECK_EQ(korval::geometry_area(*triangle), 0.5);
    CHECK_EQ(korval::ring_corners(triangle->polygons[0].exterior).size(), 3u);
    // A closing point within 1e-9 of the first is dropped, leaving a triangle.
    auto closing = korval::geometry_from_contours({{{0, 0}, {1, 0}, {0, 1}, {1e-10, 0}}});
    CHECK(closing.ok());
    CHECK_EQ(korval::geometry_area(*closing), 0.5);

    struct Case {
        std::vector<Contour> contours;
        std::string expected;
    };
    // Duplicates and points within 1e-9 of a neighbour are merged before counting: the second case
    // keeps only (0, 0) and (1, 0), the third keeps one point; three collinear points pass the
    // count but have zero area.
    const Case cases[] = {
        {{}, "non-positive material area: no contours"},
        {{{{0, 0}, {1, 0}, {1, 0}, {0, 1e-10}}}, "degenerate polygon: contour has 2 distinct vertices (minimum 3)"},
        {{rectangle(0, 0, 1, 1), {{0, 0}, {0, 0}, {0, 0}}}, "degenerate polygon: contour has 1 distinct vertices (minimum 3)"},
        {{{{0, 0}, {1, 0}, {2, 0}}}, net_area_error},
        // A NaN point would otherwise be dropped silently by the distance test.
        {{{{0, 0}, {NAN, 0}, {1, 0}, {0, 1}}}, non_finite_error},
    };
    for (const Case& c : cases) CHECK_EQ(failure_of(korval::geometry_from_contours(c.contours)), c.expected);
}

// a covers x 0..10 and b covers x 5..15 with a 5 by 10 overlap: union 150, intersection 50, a
// minus b 50, and the symmetric difference is two separate 50 strips.
KTEST(geometry_booleans) {
    const Geometry a = region({rectangle(0, 0, 10, 10)});
    const Geometry b = region({rectangle(5, 0, 15, 10)});
    struct Case {
        korval::Result<Geometry> (*op)(const Geometry&, const Geometry&);
        double area;
        std::size_t polygons;
    };
    const Case cases[] = {
        {korval::geometry_union, 150.0, 1},
        {korval::geometry_intersection, 50.0, 1},
        {korval::geometry_difference, 50.0, 1},
        {korval::geometry_symmetric_difference, 100.0, 2},
    };
    for (const Case& c : cases) {
        auto result = c.op(a, b);
        CHECK(result.ok());
        CHECK_EQ(korval::geometry_area(*result), c.area);
        CHECK_EQ(result->polygons.size(), c.polygons);
        CHECK(geometry_test::is_normalised(*result));
    }
    // Empty results fail.
    const Geometry far = region({rectangle(100, 100, 101, 101)});
    const Geometry cover = region({rectangle(-1, -1, 11, 11)});
    // An empty result is reported as a failure with the net-area message, not returned as an empty
    // geometry.
    CHECK_EQ(failure_of(korval::geometry_intersection(a, far)), net_area_error);
    CHECK_EQ(failure_of(korval::geometry_difference(a, cover)), net_area_error);
    CHECK_EQ(failure_of(korval::geometry_symmetric_difference(a, a)), net_area_error);
}

KTEST(geometry_difference_makes_a_hole_and_keeps_islands_apart) {
    const Geometry frame = region({rectangle(0, 0, 10, 10)});
    const Geometry window = region({rectangle(2, 2, 8, 8)});
    // 100 minus the 36 window leaves one polygon with one hole; adding the 2 by 2 island inside
    // the hole gives 64 + 4 = 68 as a second polygon.
    auto holed = korval::geometry_difference(frame, window);
    CHECK(holed.ok());
    CHECK_EQ(holed->polygons.size(), 1u);
    CHECK_EQ(holed->polygons[0].holes.size(), 1u);
    auto with_island = korval::geometry_union(*holed, region({rectangle(4, 4, 6, 6)}));
    CHECK(with_island.ok());
    CHECK_EQ(with_island->polygons.size(), 2u);
    CHECK_EQ(korval::geometry_area(*with_island), 68.0);
    CHECK(geometry_test::is_normalised(*with_island));
}

KTEST(geometry_from_overlay_checks_and_orients) {
    // The exterior is given clockwise and the hole counterclockwise; the result must still pass
    // is_normalised, with area 1 - 0.25 = 0.75.
    const korval::Ring cw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const korval::Ring hole_ccw = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}};
    auto g = korval::geometry_from_overlay({korval::Polygon{cw, {hole_ccw}}});
    CHECK(g.ok());
    CHECK(geometry_test::is_normalised(*g));
    CHECK_EQ(korval::geometry_area(*g), 0.75);
    CHECK_EQ(failure_of(korval::geometry_from_overlay({})), net_area_error);
    // A hole equal to its exterior leaves zero net area.
    CHECK_EQ(failure_of(korval::geometry_from_overlay({korval::Polygon{cw, {cw}}})), net_area_error);
    const korval::Ring infinite = {{0, 0}, {INFINITY, 0}, {1, 1}, {0, 0}};
    CHECK_EQ(failure_of(korval::geometry_from_overlay({korval::Polygon{infinite, {}}})), non_finite_error);
}

KTEST(geometry_measures_over_several_polygons) {
    // Areas: 1 for the unit square, 2 * 5 = 10 for the second, minus the 1 * 3 hole; perimeters 4
    // and 14, with the hole's edge not counted.
    const Geometry g = region({rectangle(0, 0, 1, 1), rectangle(5, -2, 7, 3)}, {rectangle(5.5, -1, 6.5, 2)});
    CHECK_EQ(korval::geometry_area(g), 1.0 + 10.0 - 3.0);
    // The list form, one polygon at a time: the holed one and the plain one.
    const std::span<const korval::Polygon> polygons(g.polygons);
    // The order of polygons in the result is not fixed, so either assignment of the two areas is
    // accepted.
    const double first = korval::geometry_area(polygons.first(1)), second = korval::geometry_area(polygons.last(1));
    CHECK((first == 7.0 && second == 1.0) || (first == 1.0 && second == 7.0));
    CHECK_EQ(korval::geometry_perimeter(g), 4.0 + 14.0);
    geometry_test::check_bounds(g, {0, -2, 7, 3}, 0.0);
    const korval::GeometryContours contours = korval::geometry_contours(g);
    CHECK_EQ(contours.outers.size(), 2u);
    CHECK_EQ(contours.holes.size(), 1u);
}

KTEST(geometry_bounds_of_an_empty_region_is_an_internal_failure) {
    // geometry_bounds on a geometry with no polygons is an internal failure with this message.
    CHECK_EQ(geometry_test::panic_of([] { (void)korval::geometry_bounds(Geometry{}); }), "non-empty region");
    // Polygons with an empty exterior are skipped.
    Geometry g = region({rectangle(1, 2, 3, 4)});
    // An empty polygon put first must not drag the bounds toward the origin or any default point.
    g.polygons.insert(g.polygons.begin(), korval::Polygon{});
    geometry_test::check_bounds(g, {1, 2, 3, 4}, 0.0);
}

// The snap grid: centred on the joint box, 2^(29 - e) steps per mm with e the
// rounded log2 of the larger half-extent; (0, 0)-(1000, 0.1) snaps to a height of
// 104858 / 2^20 mm.
KTEST(geometry_snap_grid_fixes_the_area_of_a_thin_rectangle) {
    // Here the larger half-extent is 500, whose log2 of about 8.97 rounds to 9, giving 2^20 steps
    // per mm; 0.1 mm is 104857.6 steps, rounded to 104858, so the area is 1000 * 104858 / 2^20 =
    // 100.00038146972656.
    const Geometry thin = region({rectangle(0, 0, 1000, 0.1)});
    const double expected = 100.00038146972656;
    CHECK_EQ(korval::geometry_area(thin), expected);
    // A second operand within the same box keeps the grid.
    const Geometry piece = region({rectangle(0, 0, 300, 0.1)});
    // piece lies inside thin's box, so the joint box and hence the grid are the same as for thin
    // alone, and uniting them reproduces the same snapped area exactly.
    const std::pair<korval::Result<Geometry> (*)(const Geometry&, const Geometry&), const Geometry*> ops[] = {
        {korval::geometry_union, &thin}, {korval::geometry_intersection, &thin}, {korval::geometry_union, &piece},
    };
    for (const auto& [op, other] : ops) {
        auto result = op(thin, *other);
        CHECK(result.ok());
        CHECK_EQ(korval::geometry_area(*result), expected);
    }
    auto parts = korval::geometry_difference(thin, piece);
    auto rest = korval::geometry_intersection(thin, piece);
    CHECK(parts.ok() && rest.ok());
    // Difference and intersection split thin on the same grid, so their areas add back to the
    // snapped area.
    CHECK_NEAR(korval::geometry_area(*parts) + korval::geometry_area(*rest), expected, 1e-12);
    // Building from contours snaps on the same grid rule, giving the same area as region().
    auto from_contours = korval::geometry_from_contours({rectangle(0, 0, 1000, 0.1)});
    CHECK(from_contours.ok());
    CHECK_EQ(korval::geometry_area(*from_contours), expected);
    // Small integers in a box centred on a grid point come back unchanged.
    const Geometry exact = region({{{-3, -2}, {5, -2}, {5, 6}, {1, 7}, {-3, 6}}});
    CHECK(same_corners(exact.polygons[0].exterior, {{-3, -2}, {5, -2}, {5, 6}, {1, 7}, {-3, 6}}));
}
