// Planar utilities: areas, centroids, orientation, and the exact point-in-ring test.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/planar.hpp"
#include "geometry/predicates.hpp"
#include "geometry_support.hpp"

using korval::FillRule;
using korval::Point;
using korval::Polygon;
using korval::Ring;
using korval::RingSide;

namespace {

const Ring unit_square_ccw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};

__extension__ typedef __int128 int128;

// Exact sign of orient(a, b, c) for coordinates that are multiples of 2^-52 below
// 2^10: scaled to integers, every product fits 128 bits.
int exact_orientation(Point a, Point b, Point c) {
    auto scaled = [](double v) { return static_cast<int128>(std::ldexp(v, 52)); };
    const int128 abx = scaled(b.x) - scaled(a.x), aby = scaled(b.y) - scaled(a.y);
    const int128 acx = scaled(c.x) - scaled(a.x), acy = scaled(c.y) - scaled(a.y);
    const int128 det = abx * acy - aby * acx;
    return det > 0 ? 1 : det < 0 ? -1 : 0;
}

}  // namespace

KTEST(geometry_ring_area_needs_a_closed_ring_of_three_points) {
    CHECK_EQ(korval::ring_signed_area(unit_square_ccw), 1.0);
    const Ring clockwise(unit_square_ccw.rbegin(), unit_square_ccw.rend());
    CHECK_EQ(korval::ring_signed_area(clockwise), -1.0);
    // Not closed, or too short: counts 0.
    CHECK_EQ(korval::ring_signed_area(Ring{{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0.0);
    CHECK_EQ(korval::ring_signed_area(Ring{{0, 0}, {0, 0}}), 0.0);
    CHECK_EQ(korval::ring_signed_area(Ring{}), 0.0);
}

KTEST(geometry_net_area_takes_holes_out_whatever_their_winding) {
    const Ring hole_ccw = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}};
    const Ring hole_cw(hole_ccw.rbegin(), hole_ccw.rend());
    const Ring exterior_cw(unit_square_ccw.rbegin(), unit_square_ccw.rend());
    for (const Ring& exterior : {unit_square_ccw, exterior_cw}) {
        for (const Ring& hole : {hole_ccw, hole_cw}) {
            const std::vector<Polygon> polygons{Polygon{exterior, {hole}}, Polygon{exterior, {}}};
            CHECK_EQ(korval::net_area(polygons), 0.75 + 1.0);
            const auto centroid = korval::area_centroid(polygons);
            CHECK(centroid.has_value());
            CHECK_NEAR(centroid->x, 0.5, 1e-15);
            CHECK_NEAR(centroid->y, 0.5, 1e-15);
        }
    }
    // A polygon whose holes outweigh its exterior counts by absolute value.
    CHECK_EQ(korval::net_area(std::vector<Polygon>{Polygon{hole_ccw, {unit_square_ccw}}}), 0.75);
    CHECK_EQ(korval::net_area(std::vector<Polygon>{}), 0.0);
}

KTEST(geometry_centroid_of_nothing_is_none) {
    CHECK(!korval::area_centroid(std::vector<Polygon>{}).has_value());
    CHECK(!korval::area_centroid(std::vector<Polygon>{Polygon{Ring{{0, 0}, {1, 1}, {0, 0}}, {}}}).has_value());
    // Off-centre: a 2 x 1 rectangle at (3, 4).
    const auto c = korval::area_centroid(std::vector<Polygon>{
        Polygon{korval::closed_ring(geometry_test::rectangle(3, 4, 5, 5)), {}}});
    CHECK(c.has_value());
    CHECK_EQ(c->x, 4.0);
    CHECK_EQ(c->y, 4.5);
}

KTEST(geometry_closed_ring_and_corners) {
    const std::vector<Point> open = {{0, 0}, {1, 0}, {0, 1}};
    const Ring closed = korval::closed_ring(open);
    CHECK_EQ(closed.size(), 4u);
    CHECK(closed.back() == closed.front());
    CHECK_EQ(korval::closed_ring(closed).size(), 4u);  // already closed: nothing added
    CHECK_EQ(korval::ring_corners(closed).size(), 3u);
    CHECK_EQ(korval::ring_corners(open).size(), 3u);
    CHECK_EQ(korval::ring_corners(Ring{{2, 2}}).size(), 1u);
    CHECK(korval::closed_ring(std::vector<Point>{}).empty());
}

KTEST(geometry_orient_polygon_makes_exterior_ccw_and_holes_cw) {
    const Ring hole_ccw = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}};
    Polygon polygon{Ring(unit_square_ccw.rbegin(), unit_square_ccw.rend()), {hole_ccw}};
    korval::orient_polygon(polygon);
    CHECK(korval::ring_signed_area(polygon.exterior) > 0.0);
    CHECK(korval::ring_signed_area(polygon.holes[0]) < 0.0);
    CHECK(polygon.exterior.front() == polygon.exterior.back());
    // Already oriented: unchanged.
    const Polygon before = polygon;
    korval::orient_polygon(polygon);
    CHECK(polygon.exterior == before.exterior);
    CHECK(polygon.holes[0] == before.holes[0]);
}

KTEST(geometry_point_in_ring_table) {
    // A concave ring (a U opening upwards), given open; the result must not depend
    // on a repeated closing point nor on the winding.
    const std::vector<Point> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    struct Case {
        Point p;
        RingSide expected;
    };
    const Case cases[] = {
        {{0.5, 0.5}, RingSide::Inside},   {{1.5, 0.5}, RingSide::Inside},
        {{1.5, 2.0}, RingSide::Outside},  {{2.5, 2.9}, RingSide::Inside},
        {{-1, 1}, RingSide::Outside},     {{4, 1}, RingSide::Outside},
        {{0, 0}, RingSide::Boundary},     {{3, 3}, RingSide::Boundary},
        {{1.5, 1}, RingSide::Boundary},   {{1, 2}, RingSide::Boundary},
        {{0, 1.5}, RingSide::Boundary},   {{2, 3}, RingSide::Boundary},
        // Rays from these pass exactly through corners (y = 1 and y = 3).
        {{-1, 3}, RingSide::Outside},     {{0.5, 1}, RingSide::Inside},
        {{-5, 1}, RingSide::Outside},     {{2.5, 1}, RingSide::Inside},
        {{1.5, 3}, RingSide::Outside},    {{3.5, 3}, RingSide::Outside},
        {{0.5, 3}, RingSide::Boundary},   {{1.5, 0}, RingSide::Boundary},
    };
    const Ring closed = korval::closed_ring(u);
    const Ring reversed(closed.rbegin(), closed.rend());
    // A ring that does not cross itself is filled alike by both rules.
    for (const Case& c : cases) {
        for (FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
            CHECK(korval::locate_point_in_ring(c.p, u, rule) == c.expected);
            CHECK(korval::locate_point_in_ring(c.p, closed, rule) == c.expected);
            CHECK(korval::locate_point_in_ring(c.p, reversed, rule) == c.expected);
        }
    }
}

KTEST(geometry_point_in_ring_fill_rules_on_a_pentagram) {
    // The five-pointed star drawn in one stroke winds twice around its centre: the
    // centre is inside by winding number, outside by crossing parity; the points are
    // inside by both; the crossings of its strokes are on the boundary.
    std::vector<Point> star;
    for (int k = 0; k < 5; ++k) {
        const double angle = 3.141592653589793 / 2 + 4 * 3.141592653589793 * k / 5;
        star.push_back({std::round(1000 * std::cos(angle)), std::round(1000 * std::sin(angle))});
    }
    const Ring reversed(star.rbegin(), star.rend());
    for (const std::vector<Point>& ring : {star, reversed}) {
        CHECK(korval::locate_point_in_ring({0, 0}, ring, FillRule::NonZero) == RingSide::Inside);
        CHECK(korval::locate_point_in_ring({0, 0}, ring, FillRule::EvenOdd) == RingSide::Outside);
        CHECK(korval::locate_point_in_ring({0, 0}, ring) == RingSide::Outside);  // even-odd by default
        for (FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
            CHECK(korval::locate_point_in_ring({0, 900}, ring, rule) == RingSide::Inside);
            CHECK(korval::locate_point_in_ring({0, 1001}, ring, rule) == RingSide::Outside);
            CHECK(korval::locate_point_in_ring({0, -900}, ring, rule) == RingSide::Outside);
            CHECK(korval::locate_point_in_ring(star[2], ring, rule) == RingSide::Boundary);
        }
    }
}

KTEST(geometry_point_in_ring_degenerate_rings) {
    CHECK(korval::locate_point_in_ring({0, 0}, std::vector<Point>{}) == RingSide::Outside);
    CHECK(korval::locate_point_in_ring({1, 1}, std::vector<Point>{{1, 1}}) == RingSide::Boundary);
    CHECK(korval::locate_point_in_ring({1, 2}, std::vector<Point>{{1, 1}}) == RingSide::Outside);
    // A ring with a repeated point in the middle.
    const std::vector<Point> repeated = {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}};
    CHECK(korval::locate_point_in_ring({1, 1}, repeated) == RingSide::Inside);
    CHECK(korval::locate_point_in_ring({2, 1}, repeated) == RingSide::Boundary);
}

// Points on a slanted edge and one rounding off it: the answer must follow the
// exact sign of the orientation, which a plain floating-point determinant can get
// wrong.
KTEST(geometry_point_in_ring_is_exact_near_a_slanted_edge) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> units(0, 1 << 20);  // multiples of 2^-20 in [0, 1]
    std::uniform_int_distribution<int> eighths(1, 7);
    auto coordinate = [&] { return 1.0 + std::ldexp(units(random), -20); };
    int boundary = 0, inside = 0, outside = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        const Point a{coordinate(), coordinate()};
        const Point b{coordinate() + 2.0, coordinate() + 2.0};
        // The third corner well to the right of a -> b.
        const Point c{b.x + 5.0, a.y - 5.0};
        // Exactly on the segment, then nudged by one unit in the last place.
        const double t = eighths(random) / 8.0;
        Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        switch (trial % 5) {
            case 1: p.y = std::nextafter(p.y, 10.0); break;
            case 2: p.y = std::nextafter(p.y, 0.0); break;
            case 3: p.x = std::nextafter(p.x, 10.0); break;
            case 4: p.x = std::nextafter(p.x, 0.0); break;
        }
        const int side = exact_orientation(a, b, p);
        const RingSide expected = side == 0 ? RingSide::Boundary : side < 0 ? RingSide::Inside : RingSide::Outside;
        const std::vector<Point> triangle = {a, b, c};
        CHECK(korval::locate_point_in_ring(p, triangle) == expected);
        const double o = korval::orient2d(a, b, p);
        CHECK_EQ((o > 0.0) - (o < 0.0), side);
        (side == 0 ? boundary : side < 0 ? inside : outside) += 1;
    }
    // The sample exercises all three answers.
    CHECK(boundary > 0 && inside > 0 && outside > 0);

    // Points a few units in the last place around (12, 12), against the edge from
    // (0.5, 0.5) to (24, 24): the two rounded products of a plain determinant err
    // by more than their true difference.
    const Point a{0.5, 0.5}, b{24, 24}, c{29, -4.5};
    const std::vector<Point> triangle = {a, b, c};
    const double ulp = std::ldexp(1.0, -49);
    for (int i = -12; i <= 12; ++i) {
        for (int j = -12; j <= 12; ++j) {
            const Point p{12 + i * ulp, 12 + j * ulp};
            const int side = exact_orientation(a, b, p);
            CHECK_EQ(side, i == j ? 0 : i > j ? -1 : 1);
            const RingSide expected = side == 0 ? RingSide::Boundary : side < 0 ? RingSide::Inside : RingSide::Outside;
            CHECK(korval::locate_point_in_ring(p, triangle) == expected);
        }
    }
}

KTEST(geometry_distance_to_ring) {
    const std::vector<Point> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    struct Case {
        Point p;
        double expected;
    };
    const Case cases[] = {
        {{1, 1}, 1.0}, {{1, -3}, 3.0}, {{5, 6}, 5.0}, {{0, 1}, 0.0}, {{-1, 1}, 1.0}, {{1, 2.5}, 0.5},
    };
    for (const Case& c : cases) CHECK_EQ(korval::distance_to_ring(c.p, square), c.expected);
    // A zero-length edge measures to its point.
    CHECK_EQ(korval::distance_to_ring({3, 4}, std::vector<Point>{{0, 0}, {0, 0}}), 5.0);
}

KTEST(geometry_finite_coordinates) {
    CHECK(korval::all_coordinates_finite(unit_square_ccw));
    CHECK(!korval::all_coordinates_finite(std::vector<Point>{{0, NAN}}));
    CHECK(!korval::all_coordinates_finite(std::vector<Point>{{INFINITY, 0}}));
    const std::vector<Polygon> with_bad_hole{Polygon{unit_square_ccw, {Ring{{0, 0}, {-INFINITY, 1}}}}};
    CHECK(!korval::all_coordinates_finite(with_bad_hole));
}
