// Point generators of the section library: lists of points from which callers
// assemble contours of their own. Lengths in mm, angles in radians. Every count is
// accepted, 0 included (the empty list); a count past the addressable range is an
// internal failure, one past the available memory throws std::bad_alloc.
#pragma once

#include <cstddef>

#include "geometry/point.hpp"

namespace korval::shapes {

// n evenly spaced points from p0 to p1, both included; n = 1 gives the midpoint.
Contour segment_points(Point p0, Point p1, std::size_t n);

// n points of the circle of radius r about (cx, cy), from theta0 to theta1 with both
// included; the sweep is signed (theta1 < theta0 runs clockwise) and not reduced to
// one turn. n = 1 gives the point at theta0. A zero radius gives n copies of the centre.
Contour arc_points(double cx, double cy, double r, double theta0, double theta1,
                   std::size_t n);

// n points around the full circle of diameter d about (cx, cy), counter-clockwise
// from (cx + d/2, cy), without a closing duplicate.
Contour circle_points(double cx, double cy, double d, std::size_t n);

}  // namespace korval::shapes
