// Outline offset, split along a line, and symmetry completion.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/offset.hpp"
#include "geometry/planar.hpp"
#include "geometry/split_symmetry.hpp"
#include "geometry_support.hpp"

using geometry_test::check_bounds;
using geometry_test::failure_of;
using geometry_test::rectangle;
using geometry_test::region;
using korval::Geometry;
using korval::Point;

namespace {

const std::string net_area_error = "non-positive material area: net area <= 0";
const std::string non_finite_error = "degenerate polygon: non-finite coordinate";

// Snapped coordinates of regions a few tens of mm wide: steps of about 1e-8 mm.
constexpr double snap_tolerance = 1e-6;

Geometry ok(korval::Result<Geometry> result) {
    if (!result.ok()) ktest::fail("operation failed: " + result.error().message(), std::source_location::current());
    return std::move(result).value();
}

// The largest angle (radians) between consecutive points of the round join at
// corner `v`: the result's points at distance `amount` from it.
double largest_join_step(const Geometry& grown, Point v, double amount, Point outward) {
    std::vector<double> angles;
    for (Point p : korval::ring_corners(grown.polygons[0].exterior)) {
        const double dx = p.x - v.x, dy = p.y - v.y;
        if (std::fabs(std::hypot(dx, dy) - amount) > snap_tolerance) continue;
        // Angle from the outward bisector, within (-pi/2, pi/2) on a convex corner.
        angles.push_back(std::atan2(outward.x * dy - outward.y * dx, outward.x * dx + outward.y * dy));
    }
    if (angles.size() < 2) ktest::fail("no round join found", std::source_location::current());
    std::sort(angles.begin(), angles.end());
    double largest = 0.0;
    for (std::size_t k = 1; k < angles.size(); ++k) largest = std::max(largest, angles[k] - angles[k - 1]);
    return largest;
}

}  // namespace

KTEST(geometry_offset_of_a_square) {
    const Geometry square = region({rectangle(0, 0, 10, 10)});
    const Geometry grown = ok(korval::offset_geometry(square, 1.0, 64));
    // 100 + 4 edges of 10 + a polygonised unit circle, finer than 64 steps a turn.
    const double circle_64 = 32.0 * std::sin(2 * std::numbers::pi / 64);
    const double area = korval::geometry_area(grown);
    CHECK(area > 140.0 + circle_64 - 1e-9 && area < 140.0 + std::numbers::pi);
    CHECK_NEAR(area, 140.0 + std::numbers::pi, 0.01);
    check_bounds(grown, {-1, -1, 11, 11}, snap_tolerance);
    CHECK(geometry_test::is_normalised(grown));

    const Geometry shrunk = ok(korval::offset_geometry(square, -1.0, 64));
    CHECK_NEAR(korval::geometry_area(shrunk), 64.0, snap_tolerance);
    check_bounds(shrunk, {1, 1, 9, 9}, snap_tolerance);
    CHECK_EQ(failure_of(korval::offset_geometry(square, -6.0, 64)), net_area_error);

    // A zero amount gives the region back.
    CHECK_NEAR(korval::geometry_area(ok(korval::offset_geometry(square, 0.0, 64))), 100.0, snap_tolerance);
}

KTEST(geometry_offset_grows_exteriors_and_shrinks_holes) {
    const Geometry frame = region({rectangle(0, 0, 10, 10)}, {rectangle(2, 2, 8, 8)});
    const Geometry grown = ok(korval::offset_geometry(frame, 1.0, 64));
    CHECK_EQ(grown.polygons.size(), 1u);
    CHECK_EQ(grown.polygons[0].holes.size(), 1u);
    CHECK(geometry_test::is_normalised(grown));
    const double outer = korval::geometry_area(ok(korval::offset_geometry(region({rectangle(0, 0, 10, 10)}), 1.0, 64)));
    CHECK_NEAR(korval::geometry_area(grown), outer - 16.0, snap_tolerance);  // hole now 4 x 4
    // Reversed rings are re-oriented first: the result is the same.
    Geometry reversed = frame;
    for (korval::Polygon& polygon : reversed.polygons) {
        std::reverse(polygon.exterior.begin(), polygon.exterior.end());
        for (korval::Ring& hole : polygon.holes) std::reverse(hole.begin(), hole.end());
    }
    CHECK_NEAR(korval::geometry_area(ok(korval::offset_geometry(reversed, 1.0, 64))), korval::geometry_area(grown), 1e-9);
    // Two squares 1 mm apart merge when grown by 1.
    const Geometry pair = region({rectangle(0, 0, 4, 4), rectangle(5, 0, 9, 4)});
    CHECK_EQ(ok(korval::offset_geometry(pair, 1.0, 16)).polygons.size(), 1u);
    // Walls 2 mm thick shrunk by 0.9 mm from both faces: the outer keeps sharp
    // corners (8.2 wide), the hole grows round ones (7.8 wide, radius 0.9); by
    // 1.5 mm nothing is left.
    const Geometry thin = ok(korval::offset_geometry(frame, -0.9, 64));
    CHECK_EQ(thin.polygons.size(), 1u);
    CHECK_EQ(thin.polygons[0].holes.size(), 1u);
    const double grown_hole = 7.8 * 7.8 - (4.0 - std::numbers::pi) * 0.81;
    CHECK_NEAR(korval::geometry_area(thin), 8.2 * 8.2 - grown_hole, 0.01);
    CHECK_EQ(failure_of(korval::offset_geometry(frame, -1.5, 64)), net_area_error);
}

// Round joins: consecutive points subtend at most 2 pi / n about their corner,
// with n clamped to [8, 200] (0 read as 1).
KTEST(geometry_offset_round_joins_hold_the_arc_step) {
    // A convex pentagon with unequal corner angles.
    const std::vector<Point> corners = {{0, 0}, {17, -2}, {23, 9}, {11, 19}, {-4, 11}};
    const Geometry pentagon = region({corners});
    const double amount = 2.5;
    struct Case {
        std::uint64_t requested;
        double steps;
    };
    const Case cases[] = {{0, 8}, {3, 8}, {8, 8}, {13, 13}, {64, 64}, {200, 200}, {1000, 200}};
    for (const Case& c : cases) {
        const Geometry grown = ok(korval::offset_geometry(pentagon, amount, c.requested));
        const double step = 2 * std::numbers::pi / c.steps;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Point v = corners[k];
            const Point prev = corners[(k + corners.size() - 1) % corners.size()];
            const Point next = corners[(k + 1) % corners.size()];
            // Outward bisector: away from the mean of the neighbours.
            Point out{2 * v.x - prev.x - next.x, 2 * v.y - prev.y - next.y};
            const double length = std::hypot(out.x, out.y);
            out = {out.x / length, out.y / length};
            const double largest = largest_join_step(grown, v, amount, out);
            CHECK(largest <= step + 1e-6);
        }
    }
    // Requests outside the bounds give the bounded result.
    CHECK(ok(korval::offset_geometry(pentagon, amount, 0)).polygons[0].exterior ==
          ok(korval::offset_geometry(pentagon, amount, 8)).polygons[0].exterior);
    CHECK(ok(korval::offset_geometry(pentagon, amount, 1000)).polygons[0].exterior ==
          ok(korval::offset_geometry(pentagon, amount, 200)).polygons[0].exterior);
}

KTEST(geometry_offset_refuses_non_finite_amounts) {
    const Geometry square = region({rectangle(0, 0, 10, 10)});
    CHECK_EQ(failure_of(korval::offset_geometry(square, NAN, 64)), non_finite_error);
    CHECK_EQ(failure_of(korval::offset_geometry(square, INFINITY, 64)), non_finite_error);
    // Finite, but its grid would leave the double range.
    CHECK_EQ(failure_of(korval::offset_geometry(square, 1e308, 64)), non_finite_error);
}

KTEST(geometry_split_a_rectangle) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    auto halves = korval::split_geometry(g, {0, 10}, {10, 10});
    CHECK(halves.ok());
    CHECK(halves->left.has_value() && halves->right.has_value());
    check_bounds(*halves->left, {0, 10, 10, 20}, snap_tolerance);  // left of +x is +y
    check_bounds(*halves->right, {0, 0, 10, 10}, snap_tolerance);
    CHECK(geometry_test::is_normalised(*halves->left));

    auto swapped = korval::split_geometry(g, {10, 10}, {0, 10});
    CHECK(swapped.ok());
    check_bounds(*swapped->left, {0, 0, 10, 10}, snap_tolerance);
    check_bounds(*swapped->right, {0, 10, 10, 20}, snap_tolerance);

    auto diagonal = korval::split_geometry(g, {0, 0}, {10, 20});
    CHECK(diagonal.ok());
    CHECK_NEAR(korval::geometry_area(*diagonal->left), 100.0, snap_tolerance);
    CHECK_NEAR(korval::geometry_area(*diagonal->right), 100.0, snap_tolerance);
}

KTEST(geometry_split_with_an_empty_side_or_no_line) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    auto above = korval::split_geometry(g, {0, 30}, {10, 30});
    CHECK(above.ok());
    CHECK(!above->left.has_value());
    CHECK(above->right.has_value());
    CHECK_NEAR(korval::geometry_area(*above->right), 200.0, snap_tolerance);
    auto reversed = korval::split_geometry(g, {10, 30}, {0, 30});
    CHECK(reversed->left.has_value() && !reversed->right.has_value());
    for (Point p2 : {Point{1, 1}, Point{1 + 1e-13, 1}}) {
        auto no_line = korval::split_geometry(g, {1, 1}, p2);
        CHECK(no_line.ok());
        CHECK(no_line->left.has_value() && !no_line->right.has_value());
        CHECK(no_line->left->polygons[0].exterior == g.polygons[0].exterior);
    }
}

// A region far from both the origin and the line lay beyond the cut rectangles and
// was lost; the rectangles now reach over the region's box.
KTEST(geometry_split_keeps_a_region_far_from_the_line_points) {
    // The cut rectangles reach about twice the region's distance, which coarsens
    // the snap grid to steps of 2^-15 mm here and 2^-12 mm below.
    const Geometry far = region({rectangle(10000, 0, 10100, 20)});
    auto halves = korval::split_geometry(far, {0, 10}, {1, 10});
    CHECK(halves.ok());
    CHECK(halves->left.has_value() && halves->right.has_value());
    check_bounds(*halves->left, {10000, 10, 10100, 20}, 1e-4);
    check_bounds(*halves->right, {10000, 0, 10100, 10}, 1e-4);
    CHECK_NEAR(korval::geometry_area(*halves->left) + korval::geometry_area(*halves->right), 2000.0, 1e-2);
    // Far along the line as well as away from it.
    const Geometry corner = region({rectangle(-5e4, 3e4, -4.99e4, 3.01e4)});
    auto pieces = korval::split_geometry(corner, {0, 0}, {1, -0.6});
    CHECK(pieces.ok());
    const double total = (pieces->left ? korval::geometry_area(*pieces->left) : 0.0) +
                         (pieces->right ? korval::geometry_area(*pieces->right) : 0.0);
    CHECK_NEAR(total, 1e4, 0.1);
}

KTEST(geometry_split_refuses_non_finite_points) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    CHECK_EQ(failure_of(korval::split_geometry(g, {NAN, 0}, {1, 1})), non_finite_error);
    CHECK_EQ(failure_of(korval::split_geometry(g, {0, 0}, {1, INFINITY})), non_finite_error);
    // Finite points whose distance overflows.
    CHECK_EQ(failure_of(korval::split_geometry(g, {-1.5e308, 0}, {1.5e308, 0})), non_finite_error);
}

KTEST(geometry_split_half_plane_rectangle) {
    const korval::Polygon left = korval::split_half_plane({1, 2}, {1, 0}, {0, 1}, 3, 1.0);
    const korval::Ring expected = {{-2, 2}, {4, 2}, {4, 5}, {-2, 5}, {-2, 2}};
    CHECK(left.exterior == expected);
    CHECK(left.holes.empty());
    const korval::Polygon right = korval::split_half_plane({1, 2}, {1, 0}, {0, 1}, 3, -1.0);
    CHECK_EQ(korval::ring_signed_area(right.exterior), -18.0);
}

KTEST(geometry_symmetry_words) {
    struct Case {
        std::string word;
        korval::SymmetryAxes expected;
    };
    const Case accepted[] = {
        {"y", korval::SymmetryAxes::Y},        {"Z", korval::SymmetryAxes::Z},
        {"yz", korval::SymmetryAxes::YZ},      {"zy", korval::SymmetryAxes::YZ},
        {"  YZ\t\n", korval::SymmetryAxes::YZ}, {"Zy", korval::SymmetryAxes::YZ},
        {"\u00a0y\u3000", korval::SymmetryAxes::Y}, {"\u2003z\u0085", korval::SymmetryAxes::Z},
    };
    for (const Case& c : accepted) {
        auto parsed = korval::parse_symetrie(c.word);
        CHECK(parsed.ok());
        CHECK(*parsed == c.expected);
    }
    const std::pair<std::string, std::string> refused[] = {
        {"x", "\"x\""},
        {"", "\"\""},
        {" X\t", "\"x\""},
        {"y z", "\"y z\""},
        {"\u00ffY", "\"\u00ffy\""},  // only ASCII letters are lower-cased
        {"yz\u200b", "\"yz\\u{200b}\""},  // a zero-width space is not white space
    };
    for (const auto& [word, shown] : refused) {
        CHECK_EQ(failure_of(korval::parse_symetrie(word)),
                 "unsupported operation: unknown SYMETRIE " + shown + " (expected Y, Z, or YZ)");
    }
    const auto both = korval::symmetry_steps(korval::SymmetryAxes::YZ);
    CHECK_EQ(both.size(), 2u);
    CHECK(both[0] == korval::SymmetryAxis::FlipX && both[1] == korval::SymmetryAxis::FlipY);
    CHECK(korval::symmetry_steps(korval::SymmetryAxes::Y)[0] == korval::SymmetryAxis::FlipY);
    CHECK(korval::symmetry_steps(korval::SymmetryAxes::Z)[0] == korval::SymmetryAxis::FlipX);
}

KTEST(geometry_complete_symmetry) {
    const Geometry g = region({rectangle(0, 0, 10, 5)});
    struct Case {
        std::string word;
        korval::Bounds expected;
    };
    const Case cases[] = {
        {"y", {0, -5, 10, 5}},      {"z", {-10, 0, 10, 5}},  {"yz", {-10, -5, 10, 5}},
        {"zy", {-10, -5, 10, 5}},   {" YZ ", {-10, -5, 10, 5}}, {"Zy", {-10, -5, 10, 5}},
    };
    for (const Case& c : cases) {
        const Geometry whole = ok(korval::complete_symmetry(g, c.word));
        check_bounds(whole, c.expected, 0.0);
        CHECK_EQ(whole.polygons.size(), 1u);
        CHECK(geometry_test::is_normalised(whole));
    }
    CHECK_EQ(failure_of(korval::complete_symmetry(g, "x")),
             "unsupported operation: unknown SYMETRIE \"x\" (expected Y, Z, or YZ)");
    // A region across the axis merges with its image; one already symmetric stays.
    CHECK_EQ(korval::geometry_area(ok(korval::complete_symmetry(region({rectangle(-2, 0, 10, 5)}), "z"))), 100.0);
    const Geometry symmetric = region({rectangle(-3, -1, 3, 2)});
    const Geometry same = ok(korval::complete_symmetry(symmetric, "z"));
    CHECK_EQ(korval::geometry_area(same), 18.0);
    check_bounds(same, {-3, -1, 3, 2}, 0.0);
    // The engine routine with explicit steps, as the concrete section uses it.
    const korval::SymmetryAxis steps[] = {korval::SymmetryAxis::FlipY};
    check_bounds(ok(korval::geometry_complete_symmetry(g, steps)), {0, -5, 10, 5}, 0.0);
    check_bounds(ok(korval::geometry_complete_symmetry(g, {})), {0, 0, 10, 5}, 0.0);
}

// Around 2^31 the doubles are 2^-21 apart while the grid of a region 144 wide steps
// by 2^-23: points of an offset of 1.5 grid steps come back on the corners. Each ring keeps its distinct points once, three at the least.
KTEST(geometry_offset_far_from_the_origin_keeps_distinct_points) {
    const double far = 2147483648.0;  // 2^31
    const Geometry squares = region({rectangle(far, far, far + 64, far + 64),
                                     rectangle(far + 80, far, far + 144, far + 64)});
    for (double amount : {std::ldexp(1.5, -23), std::ldexp(-1.5, -23)}) {
        const Geometry grown = ok(korval::offset_geometry(squares, amount, 64));
        CHECK_EQ(grown.polygons.size(), 2u);
        for (const korval::Polygon& polygon : grown.polygons) {
            const korval::Ring& ring = polygon.exterior;
            CHECK(ring.size() >= 4u);
            CHECK(ring.front() == ring.back());
            for (std::size_t k = 1; k < ring.size(); ++k) CHECK(ring[k] != ring[k - 1]);
        }
    }
}
