// T-junction insertion: the candidate test, and the k-d tree search against a plain
// scan of the pool written out from the rule itself.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "composite/t_junctions.hpp"
#include "ktest.hpp"

using korval::Contour;
using korval::Point;
using korval::PoolSegmentIndex;

namespace {

// The rule as written: every pool vertex in pool order, stable-sorted by t.
Contour reference_insert(const Contour& ring, const std::vector<Point>& pool, double tol) {
    if (ring.size() <= 2) return ring;
    Contour out;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point d = ring[i], e = ring[(i + 1) % ring.size()];
        out.push_back(d);
        std::vector<std::pair<double, Point>> found;
        for (const Point v : pool) {
            if (v == d || v == e) continue;
            const double ex = e.x - d.x, ey = e.y - d.y, len2 = ex * ex + ey * ey;
            if (!(len2 > tol * tol)) continue;
            if (!(std::hypot(v.x - d.x, v.y - d.y) > tol && std::hypot(v.x - e.x, v.y - e.y) > tol)) continue;
            const double t = (ex * (v.x - d.x) + ey * (v.y - d.y)) / len2;
            if (!(t > 0.0 && t < 1.0)) continue;
            if (!(std::fabs(ex * (v.y - d.y) - ey * (v.x - d.x)) / std::sqrt(len2) <= tol)) continue;
            found.emplace_back(t, v);
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [t, v] : found) {
            if (!(out.back() == v)) out.push_back(v);
        }
    }
    return out;
}

Contour indexed_insert(const Contour& ring, const std::vector<Point>& pool, double tol) {
    const PoolSegmentIndex index(pool);
    return korval::insert_ring_t_junctions(ring, index, tol);
}

}  // namespace

KTEST(t_junction_candidate_conditions) {
    const Point d{0, 0}, e{10, 0};
    const double tol = 1e-3;
    struct Case {
        Point v;
        bool inserted;
        const char* why;
    };
    const Case cases[] = {
        {{5, 0}, true, "on the edge"},
        {{5, 1e-3}, true, "at exactly tol from the line"},
        {{5, -0.9e-3}, true, "below the line within tol"},
        {{5, 1.1e-3}, false, "beyond tol"},
        {{0.5e-3, 0}, false, "within tol of d"},
        {{10 - 0.5e-3, 0}, false, "within tol of e"},
        {{-1, 0}, false, "before d (t < 0)"},
        {{11, 0}, false, "after e (t > 1)"},
        {{0, 0}, false, "d itself"},
        {{10, 0}, false, "e itself"},
    };
    for (const Case& c : cases) {
        if (korval::t_junction_parameter(d, e, c.v, tol).has_value() != c.inserted) {
            ktest::fail(c.why, std::source_location::current());
        }
    }
    CHECK_EQ(korval::t_junction_parameter(d, e, {2.5, 0}, tol).value(), 0.25);
    // An edge no longer than tol takes nothing.
    CHECK(!korval::t_junction_parameter({0, 0}, {1e-3, 0}, {0.5e-3, 0}, 1e-3).has_value());
    CHECK(!korval::t_junction_parameter(d, e, {5, 0}, std::numeric_limits<double>::quiet_NaN()).has_value());
}

KTEST(t_junctions_inserted_in_order_of_t_ties_in_pool_order) {
    // Pool order: the ring's corners, then vertices along the bottom edge given out
    // of order, two of them at the same t on either side of the line.
    const std::vector<Point> pool = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {7, 0}, {3, 2e-4}, {3, -2e-4}, {5, 0}};
    const Contour ring = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Contour expected = {{0, 0}, {3, 2e-4}, {3, -2e-4}, {5, 0}, {7, 0}, {10, 0}, {10, 10}, {0, 10}};
    CHECK(indexed_insert(ring, pool, 1e-3) == expected);
    CHECK(reference_insert(ring, pool, 1e-3) == expected);
    // The closing edge takes vertices too; rings of two points come back as given.
    const std::vector<Point> with_left = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 4}};
    CHECK(indexed_insert(ring, with_left, 1e-3) == Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 4}}));
    CHECK(indexed_insert({{0, 0}, {10, 0}}, pool, 1e-3) == Contour({{0, 0}, {10, 0}}));
}

KTEST(t_junction_index_equals_plain_scan) {
    // Random rings over a random pool whose vertices are often placed on or near
    // ring edges (inside, at, and just beyond tol), with long edges crossing the
    // whole pool, and a tight cluster.
    for (std::uint64_t seed : {11u, 12u, 13u, 14u}) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double tol = seed == 14 ? 0.0 : 1e-4 * (1.0 + static_cast<double>(seed % 3));
        std::vector<Point> pool;
        for (int k = 0; k < 300; ++k) pool.push_back({1000.0 * unit(random), 1000.0 * unit(random)});
        for (int k = 0; k < 200; ++k) pool.push_back({500.0 + 1e-2 * unit(random), 500.0 + 1e-2 * unit(random)});
        std::vector<Contour> rings;
        for (int r = 0; r < 30; ++r) {
            Contour ring;
            const int n = 3 + static_cast<int>(unit(random) * 12);
            for (int k = 0; k < n; ++k) ring.push_back(pool[static_cast<std::size_t>(unit(random) * 500.0)]);
            rings.push_back(ring);
        }
        // Vertices along edges, at a random fraction and a distance from the line
        // around tol; some at equal t on both sides.
        for (const Contour& ring : rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point d = ring[i], e = ring[(i + 1) % ring.size()];
                const double len = std::hypot(e.x - d.x, e.y - d.y);
                if (len == 0.0) continue;
                const double nx = -(e.y - d.y) / len, ny = (e.x - d.x) / len;
                for (int k = 0; k < 3; ++k) {
                    const double t = unit(random);
                    const double off = tol * (k == 0 ? 0.0 : k == 1 ? 0.999999 : 1.000001) * (unit(random) < 0.5 ? -1 : 1);
                    const Point on{d.x + t * (e.x - d.x), d.y + t * (e.y - d.y)};
                    pool.push_back({on.x + off * nx, on.y + off * ny});
                    if (k == 1) pool.push_back({on.x - off * nx, on.y - off * ny});
                }
            }
        }
        std::shuffle(pool.begin() + 500, pool.end(), random);
        const PoolSegmentIndex index(pool);
        for (const Contour& ring : rings) {
            if (korval::insert_ring_t_junctions(ring, index, tol) != reference_insert(ring, pool, tol)) {
                ktest::fail("index and scan disagree for seed " + std::to_string(seed),
                            std::source_location::current());
            }
        }
    }
}

KTEST(t_junction_index_far_from_the_origin) {
    // Coordinates around 1e9 with edges of a few mm: the index prunes relative to
    // the edge, not to the origin.
    const double base = 1e9;
    std::vector<Point> pool;
    for (int k = 0; k <= 1000; ++k) pool.push_back({base + 0.003 * k, base + 1e-6 * (k % 3)});
    const Contour ring = {{base, base}, {base + 3.0, base}, {base + 3.0, base + 1.0}};
    for (double tol : {1e-6, 2e-6, 1e-3}) {
        CHECK(indexed_insert(ring, pool, tol) == reference_insert(ring, pool, tol));
    }
    CHECK(indexed_insert(ring, pool, 2e-6).size() > 600);  // the rows at 0 and 1e-6 from the edge
}
