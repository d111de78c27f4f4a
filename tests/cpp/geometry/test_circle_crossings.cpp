// Crossings of a circle with a segment and with another circle.
#include <cmath>

#include "geometry/circle_crossings.hpp"
#include "ktest.hpp"

using korval::circle_circle_crossings;
using korval::CircleCrossings;
using korval::Point;
using korval::segment_circle_crossings;

namespace {

bool found(const CircleCrossings& crossings, Point p, double tol) {
    for (Point q : crossings) {
        if (std::hypot(q.x - p.x, q.y - p.y) <= tol) return true;
    }
    return false;
}

}  // namespace

KTEST(geometry_segment_circle_crossings) {
    // The soffit of a 400 wide beam against the circle of radius 100 about (-140, 60):
    // x = -140 +- 80 on y = 0, only -60 within the segment from -200 to 200.
    CircleCrossings soffit = segment_circle_crossings({-200, 0}, {200, 0}, {-140, 60}, 100.0);
    CHECK_EQ(soffit.count, std::size_t{1});
    CHECK(found(soffit, {-60, 0}, 1e-12));
    // The side face x = -200: y = 60 +- 80, only 140 above the soffit.
    CircleCrossings side = segment_circle_crossings({-200, 800}, {-200, 0}, {-140, 60}, 100.0);
    CHECK_EQ(side.count, std::size_t{1});
    CHECK(found(side, {-200, 140}, 1e-12));
    // Through the circle both ways; tangent once; past it, or of zero length, none.
    CircleCrossings through = segment_circle_crossings({-5, 3}, {5, 3}, {0, 0}, 5.0);
    CHECK_EQ(through.count, std::size_t{2});
    CHECK(found(through, {-4, 3}, 1e-14) && found(through, {4, 3}, 1e-14));
    CircleCrossings tangent = segment_circle_crossings({-5, 5}, {5, 5}, {0, 0}, 5.0);
    CHECK_EQ(tangent.count, std::size_t{1});
    CHECK(found(tangent, {0, 5}, 1e-14));
    CHECK_EQ(segment_circle_crossings({-5, 6}, {5, 6}, {0, 0}, 5.0).count, std::size_t{0});
    CHECK_EQ(segment_circle_crossings({-1, 0}, {1, 0}, {0, 0}, 5.0).count, std::size_t{0});  // inside
    CHECK_EQ(segment_circle_crossings({5, 0}, {5, 0}, {0, 0}, 5.0).count, std::size_t{0});
    // Far from the origin the crossing keeps its digits: measured from the centre.
    const double far = 7.0e6;
    CircleCrossings shifted = segment_circle_crossings({far - 5, far + 3}, {far + 5, far + 3}, {far, far}, 5.0);
    CHECK_EQ(shifted.count, std::size_t{2});
    CHECK(found(shifted, {far + 4, far + 3}, 1e-8));
}

KTEST(geometry_circle_circle_crossings) {
    // Radii 5 and 5, centres 6 apart: (3, +-4).
    CircleCrossings two = circle_circle_crossings({0, 0}, 5.0, {6, 0}, 5.0);
    CHECK_EQ(two.count, std::size_t{2});
    CHECK(found(two, {3, 4}, 1e-14) && found(two, {3, -4}, 1e-14));
    // Radii 5 and 3, centres 4 apart (3-4-5): (4, +-3) about the first.
    CircleCrossings unequal = circle_circle_crossings({0, 0}, 5.0, {0, 4}, 3.0);
    CHECK_EQ(unequal.count, std::size_t{2});
    CHECK(found(unequal, {3, 4}, 1e-14) && found(unequal, {-3, 4}, 1e-14));
    CircleCrossings touching = circle_circle_crossings({0, 0}, 5.0, {10, 0}, 5.0);
    CHECK_EQ(touching.count, std::size_t{1});
    CHECK(found(touching, {5, 0}, 1e-14));
    CHECK_EQ(circle_circle_crossings({0, 0}, 5.0, {10.5, 0}, 5.0).count, std::size_t{0});  // apart
    CHECK_EQ(circle_circle_crossings({0, 0}, 5.0, {1, 0}, 2.0).count, std::size_t{0});     // one inside
    CHECK_EQ(circle_circle_crossings({0, 0}, 5.0, {0, 0}, 5.0).count, std::size_t{0});     // concentric
}
