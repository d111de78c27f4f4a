#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "geometry/ring_locator.hpp"
#include "ktest.hpp"

using namespace korval;

namespace {

// A wobbly star ring of n points, on a coarse grid so that many query points fall
// exactly on edges and corners; it goes `turns` times around the centre (crossing
// itself when more than once).
Contour star_ring(std::size_t n, std::mt19937_64& random, int turns = 1) {
    std::uniform_real_distribution<double> wobble(0.6, 1.0);
    Contour ring;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * 3.141592653589793 * turns * static_cast<double>(i) / static_cast<double>(n);
        const double r = 1000.0 * wobble(random);
        ring.push_back({std::round(r * std::cos(t) * 4.0) / 4.0, std::round(r * std::sin(t) * 4.0) / 4.0});
    }
    return ring;
}

}  // namespace

KTEST(ring_locator_agrees_with_the_plain_tests) {
    std::mt19937_64 random(20261212);
    for (auto [n, turns] : {std::pair{3u, 1}, {63u, 1}, {64u, 1}, {500u, 1}, {4000u, 1}, {65u, 2}, {4001u, 3}}) {
        const Contour ring = star_ring(n, random, turns);
        int rules_differ = 0;
        for (double near : {1e-9, 0.3}) {
            const RingLocator locator(ring, near);
            std::uniform_real_distribution<double> coordinate(-1100.0, 1100.0);
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            for (int q = 0; q < 3000; ++q) {
                Point p;
                switch (q % 4) {
                    case 0: p = {coordinate(random), coordinate(random)}; break;
                    case 1: p = ring[pick(random)]; break;  // a corner
                    case 2: {  // the midpoint of an edge, often exactly on it
                        const std::size_t k = pick(random);
                        const Point a = ring[k], b = ring[(k + 1) % n];
                        p = {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
                        break;
                    }
                    default: {  // just off a corner
                        const Point c = ring[pick(random)];
                        p = {c.x + 0.25 * near, c.y - 0.25 * near};
                    }
                }
                CHECK(locator.locate(p) == locate_point_in_ring(p, ring));
                const RingSide nonzero = locate_point_in_ring(p, ring, FillRule::NonZero);
                CHECK(locator.locate(p, FillRule::NonZero) == nonzero);
                rules_differ += nonzero != locate_point_in_ring(p, ring) ? 1 : 0;
                CHECK_EQ(locator.is_near(p), distance_to_ring(p, ring) <= near);
            }
        }
        // Rings that wind more than once have points where the two rules differ.
        CHECK_EQ(rules_differ > 0, turns > 1);
    }
}
