// Randomised checks of the boolean engine (fixed seeds): the areas of union,
// intersection and difference agree with each other within the grid rounding.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/clipper_adapter.hpp"
#include "geometry/planar.hpp"
#include "geometry_support.hpp"

using korval::BooleanOp;
using korval::Point;
using korval::Polygon;

namespace {

// A star-shaped ring about `centre`: simple, with `count` corners at random radii.
korval::Ring random_star(std::mt19937_64& random, Point centre, double radius, int count) {
    std::uniform_real_distribution<double> fraction(0.3, 1.0);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    std::vector<Point> points;
    for (int k = 0; k < count; ++k) {
        const double angle = (k + 0.5 + jitter(random)) * 2 * std::numbers::pi / count;
        const double r = radius * fraction(random);
        points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return korval::closed_ring(points);
}

// One or two stars, the second possibly crossing the first (even-odd fill makes
// the overlap a hole), sometimes with a star-shaped hole.
std::vector<Polygon> random_operand(std::mt19937_64& random) {
    std::uniform_real_distribution<double> position(-40.0, 40.0);
    std::uniform_real_distribution<double> size(10.0, 60.0);
    std::uniform_int_distribution<int> corners(3, 24);
    std::uniform_int_distribution<int> coin(0, 2);
    std::vector<Polygon> operand;
    const Point centre{position(random), position(random)};
    const double radius = size(random);
    Polygon first{random_star(random, centre, radius, corners(random)), {}};
    if (coin(random) == 0) first.holes.push_back(random_star(random, centre, 0.25 * radius, corners(random)));
    operand.push_back(first);
    if (coin(random) == 0) {
        operand.push_back(Polygon{random_star(random, {position(random), position(random)}, size(random),
                                              corners(random)), {}});
    }
    return operand;
}

double area_of(const std::vector<Polygon>& a, const std::vector<Polygon>& b, BooleanOp op) {
    return korval::net_area(korval::polygon_boolean(a, b, op));
}

}  // namespace

KTEST(geometry_random_boolean_area_identities) {
    for (std::uint64_t seed : {1u, 2u, 3u, 7u, 42u}) {
        std::mt19937_64 random(seed);
        for (int trial = 0; trial < 60; ++trial) {
            const std::vector<Polygon> a = random_operand(random);
            const std::vector<Polygon> b = random_operand(random);
            // Each operand on its own, snapped on its own grid.
            const double area_a = area_of(a, {}, BooleanOp::Union);
            const double area_b = area_of({}, b, BooleanOp::Union);
            const double united = area_of(a, b, BooleanOp::Union);
            const double common = area_of(a, b, BooleanOp::Intersection);
            const double a_only = area_of(a, b, BooleanOp::Difference);
            const double either = area_of(a, b, BooleanOp::SymmetricDifference);
            // Grid steps are below 2^-21 mm here, and every operation snaps the
            // crossing points of its own operands; the identities hold to some
            // 1e-5 mm^2 on these samples.
            const double tol = 1e-4;
            CHECK_NEAR(united + common, area_a + area_b, tol);
            CHECK_NEAR(a_only + common, area_a, tol);
            CHECK_NEAR(either + common, united, tol);
            CHECK(common <= std::fmin(area_a, area_b) + tol);
            // Orientation does not matter to an operand (even-odd fill).
            std::vector<Polygon> reversed = a;
            for (Polygon& polygon : reversed) std::reverse(polygon.exterior.begin(), polygon.exterior.end());
            CHECK_NEAR(area_of(reversed, b, BooleanOp::Union), united, 1e-9);
        }
    }
}

KTEST(geometry_boolean_results_are_normalised) {
    std::mt19937_64 random(99);
    for (int trial = 0; trial < 100; ++trial) {
        const std::vector<Polygon> a = random_operand(random);
        const std::vector<Polygon> b = random_operand(random);
        for (BooleanOp op : {BooleanOp::Union, BooleanOp::Intersection, BooleanOp::Difference,
                             BooleanOp::SymmetricDifference}) {
            const korval::Geometry result{korval::polygon_boolean(a, b, op)};
            CHECK(geometry_test::is_normalised(result));
        }
    }
}

KTEST(geometry_boolean_even_odd_and_extreme_grids) {
    // A self-crossing bow tie covers both lobes.
    const std::vector<Polygon> bow_tie{Polygon{{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}, {}}};
    const auto lobes = korval::polygon_boolean(bow_tie, {}, BooleanOp::Union);
    CHECK_EQ(lobes.size(), 2u);
    CHECK_EQ(korval::net_area(lobes), 2.0);
    // A ring inside another in the same operand is a hole, whatever its winding.
    const std::vector<Polygon> nested{Polygon{korval::closed_ring(geometry_test::rectangle(0, 0, 4, 4)), {}},
                                      Polygon{korval::closed_ring(geometry_test::rectangle(1, 1, 3, 3)), {}}};
    const auto framed = korval::polygon_boolean(nested, {}, BooleanOp::Union);
    CHECK_EQ(framed.size(), 1u);
    CHECK_EQ(framed[0].holes.size(), 1u);
    CHECK_EQ(korval::net_area(framed), 12.0);
    // Nothing in, nothing out; a single point is no area.
    CHECK(korval::polygon_boolean({}, {}, BooleanOp::Union).empty());
    const std::vector<Polygon> point{Polygon{{{5, 5}, {5, 5}, {5, 5}}, {}}};
    CHECK(korval::polygon_boolean(point, {}, BooleanOp::Union).empty());
    // Very small and very large boxes keep their shape.
    for (double scale : {1e-150, 1e-12, 1e12, 1e150}) {
        const std::vector<Polygon> box{Polygon{korval::closed_ring(geometry_test::rectangle(scale, scale, 3 * scale, 2 * scale)), {}}};
        const auto same = korval::polygon_boolean(box, box, BooleanOp::Intersection);
        CHECK_EQ(same.size(), 1u);
        CHECK_NEAR(korval::net_area(same) / (scale * scale), 2.0, 1e-8);  // corners snapped
    }
    // Boxes at the ends of the double range: a scale too large to represent is
    // capped (leaving some 900 grid steps across a box of 1e-305), and points
    // mapped back stay finite.
    for (auto [scale, tol] : {std::pair{1e-305, 2e-3}, std::pair{1.7e308, 1e-6}}) {
        const std::vector<Polygon> box{Polygon{korval::closed_ring(geometry_test::rectangle(-scale, -scale, scale, scale)), {}}};
        const auto same = korval::polygon_boolean(box, box, BooleanOp::Union);
        CHECK_EQ(same.size(), 1u);
        for (Point p : same[0].exterior) {
            CHECK(std::isfinite(p.x) && std::isfinite(p.y));
            CHECK_NEAR(std::fabs(p.x) / scale, 1.0, tol);
            CHECK_NEAR(std::fabs(p.y) / scale, 1.0, tol);
        }
    }
    // Non-finite operands are refused by every caller first; here they are an
    // internal failure, not undefined behaviour.
    const std::vector<Polygon> bad{Polygon{{{0, 0}, {NAN, 0}, {1, 1}, {0, 0}}, {}}};
    CHECK_EQ(geometry_test::panic_of([&] { (void)korval::polygon_boolean(bad, {}, BooleanOp::Union); }),
             "non-finite coordinate in a boolean operand");
}
