// Where refinement puts new vertices: off-centres of bad triangles and split points
// of constraint edges.
#pragma once

#include <cmath>

#include "geometry/point.hpp"

namespace korval::cdt {

// Circumcentre of p0, p1, p2 (not finite for collinear points).
inline Point circumcentre(Point p0, Point p1, Point p2) {
    const double bx = p1.x - p0.x, by = p1.y - p0.y;
    const double cx = p2.x - p0.x, cy = p2.y - p0.y;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double d = 2.0 * (bx * cy - by * cx);
    return {p0.x + (cy * b2 - by * c2) / d, p0.y + (bx * c2 - cx * b2) / d};
}

// The new vertex for a bad triangle whose shortest edge runs from a to b: its
// circumcentre, or, when that lies further from the edge's midpoint, the off-centre
// on the same bisector at which the triangle on a-b just meets the ratio bound
// (circumradius / shortest edge). Off-centres give fewer, better-placed vertices.
inline Point steiner_point(Point a, Point b, Point centre, double max_radius_edge_ratio) {
    const double ratio = max_radius_edge_ratio;
    if (!(ratio >= 0.5) || !std::isfinite(ratio)) return centre;
    const Point mid{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    // Apex height over a-b of the isosceles triangle with circumradius ratio * length.
    const double height = length * (ratio + std::sqrt(ratio * ratio - 0.25));
    const double distance =
        std::sqrt((centre.x - mid.x) * (centre.x - mid.x) + (centre.y - mid.y) * (centre.y - mid.y));
    if (!(distance > height)) return centre;
    const double scale = height / distance;
    return {mid.x + scale * (centre.x - mid.x), mid.y + scale * (centre.y - mid.y)};
}

// Split point of a constraint edge from `apex`, an input vertex, to `other`: at the
// power-of-two distance from the apex within a third and two thirds of the length.
// Edges sharing the apex are then split on common circles about it (concentric
// shells), which stops refinement from cascading into small input angles.
inline Point shell_split_point(Point apex, Point other) {
    const double length =
        std::sqrt((other.x - apex.x) * (other.x - apex.x) + (other.y - apex.y) * (other.y - apex.y));
    const double distance = std::ldexp(1.0, std::ilogb(length * (2.0 / 3.0)));
    const double t = distance / length;
    return {apex.x + t * (other.x - apex.x), apex.y + t * (other.y - apex.y)};
}

inline Point midpoint(Point a, Point b) { return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}; }

}  // namespace korval::cdt
