#include <cmath>
#include <random>
#include <vector>

#include "geometry/ring_locator.hpp"
#include "ktest.hpp"

using namespace korval;

namespace {

// A wobbly star ring of n points, on a coarse grid so that many query points fall
// exactly on edges and corners.
Contour star_ring(std::size_t n, std::mt19937_64& random) {
    std::uniform_real_distribution<double> wobble(0.6, 1.0);
    Contour ring;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
        const double r = 1000.0 * wobble(random);
        ring.push_back({std::round(r * std::cos(t) * 4.0) / 4.0, std::round(r * std::sin(t) * 4.0) / 4.0});
    }
    return ring;
}

}  // namespace

KTEST(ring_locator_agrees_with_the_plain_tests) {
    std::mt19937_64 random(20261212);
    for (std::size_t n : {3u, 63u, 64u, 500u, 4000u}) {
        const Contour ring = star_ring(n, random);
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
                CHECK_EQ(locator.is_near(p), distance_to_ring(p, ring) <= near);
            }
        }
    }
}
