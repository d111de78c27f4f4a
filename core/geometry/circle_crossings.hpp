// Where a circle meets a segment or another circle. A tangent point is found once;
// a segment of zero length, concentric circles and circles that do not meet give
// none.
#pragma once

#include <array>
#include <cstddef>

#include "geometry/point.hpp"

namespace korval {

struct CircleCrossings {
    std::array<Point, 2> points{};
    std::size_t count = 0;

    const Point* begin() const { return points.data(); }
    const Point* end() const { return points.data() + count; }
};

// The points of the segment a-b, ends included, at distance `radius` from `centre`.
CircleCrossings segment_circle_crossings(Point a, Point b, Point centre, double radius);

// The points at distance r1 from c1 and r2 from c2.
CircleCrossings circle_circle_crossings(Point c1, double r1, Point c2, double r2);

}  // namespace korval
