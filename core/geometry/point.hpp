// Planar point, the coordinate type of every ring, contour and mesh node (mm).
#pragma once

#include <vector>

namespace korval {

struct Point {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Point&, const Point&) = default;
};

// An open list of points as callers give and receive it.
using Contour = std::vector<Point>;

}  // namespace korval
