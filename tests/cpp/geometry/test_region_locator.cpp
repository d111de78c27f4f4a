// RegionLocator: the region holding a point, against the plain test of every ring.
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "geometry/region_locator.hpp"
#include "geometry_support.hpp"

using namespace korval;

namespace {

constexpr double kPi = 3.141592653589793;

// A closed ring of n points on a circle, on a quarter-unit grid so that many query
// points fall exactly on edges and corners; clockwise when `clockwise`.
Ring circle(double cx, double cy, double radius, std::size_t n, bool clockwise = false) {
    Ring ring;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (clockwise ? -2.0 : 2.0) * kPi * static_cast<double>(i) / static_cast<double>(n);
        ring.push_back(
            {std::round((cx + radius * std::cos(t)) * 4) / 4, std::round((cy + radius * std::sin(t)) * 4) / 4});
    }
    ring.push_back(ring.front());
    return ring;
}

Ring closed_rectangle(double x0, double y0, double x1, double y1) {
    return closed_ring(geometry_test::rectangle(x0, y0, x1, y1));
}

// The rule tested ring by ring, every ring of every region.
std::optional<std::size_t> plain_region_of(Point p, const std::vector<Geometry>& regions) {
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const Polygon& polygon : regions[r].polygons) {
            if (locate_point_in_ring(p, polygon.exterior, FillRule::NonZero) != RingSide::Inside) continue;
            bool in_hole = false;
            for (const Ring& hole : polygon.holes) {
                in_hole = in_hole || locate_point_in_ring(p, hole, FillRule::NonZero) != RingSide::Outside;
            }
            if (!in_hole) return r;
        }
    }
    return std::nullopt;
}

// Region 0: a disc of 2000 points with 24 bar holes, and a square with a hole far
// to the right; regions 1 to 24: the bars; region 25: a rectangle overlapping the
// disc and the square; region 26: a ring that winds twice around its centre.
std::vector<Geometry> section_regions() {
    std::vector<Geometry> regions(1);
    Polygon disc{circle(0, 0, 100, 2000), {}};
    std::vector<Point> bar_centres;
    for (int k = 0; k < 24; ++k) {
        const Point c{70 * std::cos(2 * kPi * k / 24), 70 * std::sin(2 * kPi * k / 24)};
        disc.holes.push_back(circle(c.x, c.y, 4, 16, true));
        bar_centres.push_back(c);
    }
    regions[0].polygons.push_back(disc);
    regions[0].polygons.push_back({closed_rectangle(200, -30, 260, 30), {circle(230, 0, 10, 40, true)}});
    for (Point c : bar_centres) regions.push_back(Geometry{{Polygon{circle(c.x, c.y, 4, 16), {}}}});
    regions.push_back(Geometry{{Polygon{closed_rectangle(50, -50, 250, 50), {}}}});
    Ring twice;
    for (int i = 0; i < 301; ++i) {
        const double t = 4 * kPi * i / 301, r = 40 + 15 * std::sin(7 * t);
        twice.push_back({std::round((-200 + r * std::cos(t)) * 4) / 4, std::round(r * std::sin(t) * 4) / 4});
    }
    twice.push_back(twice.front());
    regions.push_back(Geometry{{Polygon{twice, {}}}});
    return regions;
}

}  // namespace

KTEST(region_locator_table) {
    const std::vector<Geometry> regions = section_regions();
    const RegionLocator locator(regions);
    struct Case {
        Point p;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {{0, 0}, 0},                      // in the disc
        {{70, 0}, 1},                     // in a hole of the disc, inside the first bar, in the rectangle
        {{-66, 0}, std::nullopt},         // on a hole and on its bar: strictly inside neither
        {{-70, 0}, 13},                   // inside that bar
        {{100, 0}, 25},                   // on the disc's outline, inside the later rectangle
        {{90, 10}, 0},                    // in the disc and the rectangle: the first region wins
        {{120, 0}, 25},                   // in the rectangle only
        {{230, 0}, 25},                   // in the square's hole, inside the rectangle
        {{255, 0}, 0},                    // in the square, beyond the rectangle
        {{0, 150}, std::nullopt},         // outside everything
        {{-200, 0}, 26},                  // wound twice around: inside by winding number
        {{std::nan(""), 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = locator.region_of(c.p), plain = plain_region_of(c.p, regions);
        if (got != c.expected || plain != c.expected) {
            ktest::fail("at (" + std::to_string(c.p.x) + ", " + std::to_string(c.p.y) + "): " +
                            std::to_string(got.value_or(99)) + " / " + std::to_string(plain.value_or(99)),
                        std::source_location::current());
        }
    }
    CHECK(RegionLocator(std::vector<Geometry>{}).region_of({0, 0}) == std::nullopt);
}

KTEST(region_locator_equals_the_plain_test) {
    const std::vector<Geometry> regions = section_regions();
    const RegionLocator locator(regions);
    std::vector<Point> vertices;
    for (const Geometry& g : regions) {
        for (const Polygon& polygon : g.polygons) {
            vertices.insert(vertices.end(), polygon.exterior.begin(), polygon.exterior.end());
            for (const Ring& hole : polygon.holes) vertices.insert(vertices.end(), hole.begin(), hole.end());
        }
    }
    std::mt19937_64 random(20260301);
    std::uniform_real_distribution<double> x(-300, 300), y(-120, 120);
    std::uniform_int_distribution<std::size_t> pick(0, vertices.size() - 2);
    std::set<std::optional<std::size_t>> seen;
    for (int q = 0; q < 40000; ++q) {
        Point p;
        const std::size_t k = pick(random);
        switch (q % 4) {
            case 0: p = {x(random), y(random)}; break;
            case 1: p = vertices[k]; break;
            case 2: p = {0.5 * (vertices[k].x + vertices[k + 1].x), 0.5 * (vertices[k].y + vertices[k + 1].y)}; break;
            default: p = {std::round(x(random) * 4) / 4, std::round(y(random) * 4) / 4};  // on the grid of the rings
        }
        const std::optional<std::size_t> expected = plain_region_of(p, regions);
        CHECK(locator.region_of(p) == expected);
        seen.insert(expected);
    }
    // The sample meets every region and the space outside them.
    CHECK_EQ(seen.size(), regions.size() + 1);
}
