// The vertex pool and ring snapping: the grid search must pick exactly what a plain
// scan of the pool picks.
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "composite/vertex_pool.hpp"
#include "ktest.hpp"

using korval::Contour;
using korval::Point;
using korval::VertexPool;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The search as written: the first vertex in pool order within tol.
std::optional<std::size_t> scan(const std::vector<Point>& pool, Point p, double tol) {
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (std::hypot(pool[i].x - p.x, pool[i].y - p.y) <= tol) return i;
    }
    return std::nullopt;
}

// Points that exercise the grid: clusters tighter than tol, points at about tol
// from each other, cell-boundary neighbours, far outliers and non-finite values.
std::vector<Point> awkward_points(std::mt19937_64& random, double tol, std::size_t count) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point> points;
    for (std::size_t k = 0; k < count; ++k) {
        const double pick = unit(random);
        if (pick < 0.4 || points.empty()) {
            points.push_back({100.0 * unit(random) - 50.0, 30.0 * unit(random) + 1e3});
        } else {
            const Point base = points[static_cast<std::size_t>(unit(random) * static_cast<double>(points.size()))];
            const double r = tol * (pick < 0.6 ? 0.5 : pick < 0.8 ? 1.0 + 1e-15 * (unit(random) - 0.5) : 2.0) *
                             unit(random);
            const double angle = 6.283185307179586 * unit(random);
            points.push_back({base.x + r * std::cos(angle), base.y + r * std::sin(angle)});
        }
        if (k % 97 == 5) points.push_back({points.back().x + 1e13, points.back().y});
        if (k % 211 == 7) points.push_back({not_a_number, 1.0});
        if (k % 307 == 9) points.push_back({inf, -inf});
    }
    return points;
}

}  // namespace

KTEST(vertex_pool_tolerance_from_extent) {
    CHECK_EQ(korval::snap_tolerance_for_extent(20.0), 20.0 * 1e-7);
    CHECK_EQ(korval::snap_tolerance_for_extent(0.5), 1e-7);
    CHECK_EQ(korval::snap_tolerance_for_extent(not_a_number), 1e-7);
}

KTEST(vertex_pool_grid_search_equals_plain_scan) {
    // Several tolerances against the same cell, including ones the grid leaves to
    // the scan (huge, non-finite) and degenerate cells.
    struct Setting {
        double cell;
        double tol;
    };
    const Setting settings[] = {{1e-3, 1e-3}, {1e-3, 0.0}, {1e-3, -0.0}, {1e-3, 3e-3}, {1e-3, 0.2},
                                {1e-3, -1.0}, {1e-3, not_a_number},  {1e-3, inf},  {0.0, 1e-3},  {not_a_number, 1e-3},
                                {5e-4, 1e-3}};
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        for (const Setting& setting : settings) {
            std::mt19937_64 random(seed);
            VertexPool pool(setting.cell);
            std::vector<Point> plain;
            for (Point p : awkward_points(random, std::fabs(setting.cell) > 0 ? setting.cell : 1e-3, 1500)) {
                const std::optional<std::size_t> expected = scan(plain, p, setting.tol);
                if (pool.first_within(p, setting.tol) != expected) {
                    ktest::fail("grid and scan disagree (seed " + std::to_string(seed) + ", tol " +
                                    std::to_string(setting.tol) + ")",
                                std::source_location::current());
                }
                if (!expected) {
                    pool.append(p);
                    plain.push_back(p);
                }
            }
            CHECK_EQ(pool.size(), plain.size());
        }
    }
}

KTEST(vertex_pool_snapping_of_rings) {
    const double tol = 1e-3;
    VertexPool pool(tol);
    // Closed ring: the repeated closing point is removed.
    const Contour first = korval::snap_ring_to_vertex_pool(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, pool, tol);
    CHECK(first == Contour({{0, 0}, {1, 0}, {1, 1}}));
    // Points within tol become the first pool vertex within tol; consecutive equal
    // results collapse; a last point snapping onto the first is removed.
    const std::vector<Point> ring = {{1.0005, 0}, {1.0009, 0.0004}, {2, 0}, {2, 2}, {0.0004, -0.0003}};
    const Contour second = korval::snap_ring_to_vertex_pool(ring, pool, tol);
    CHECK(second == Contour({{1, 0}, {2, 0}, {2, 2}, {0, 0}}));
    CHECK_EQ(pool.size(), std::size_t{5});
    // The earliest vertex in pool order wins over the nearest one.
    VertexPool ordered(tol);
    ordered.append({0.0, 0.0});
    ordered.append({0.0009, 0.0});
    CHECK(ordered.first_within({0.00085, 0.0}, tol) == std::optional<std::size_t>(0));
    // A ring collapsing to one vertex comes back as that vertex alone.
    CHECK(korval::snap_ring_to_vertex_pool(std::vector<Point>{{2, 2}, {2.0001, 2}, {2, 2.0001}, {2, 2}}, pool, tol) ==
          Contour({{2, 2}}));
    CHECK(korval::snap_ring_to_vertex_pool({}, pool, tol).empty());
}
