// Planar-geometry utilities on rings and polygons (mm, mm^2): areas, centroids,
// orientation, and an exact point-in-ring test.
//
// Signs: a positive signed area is a counter-clockwise ring (y up).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "polygon.hpp"

namespace korval {

// The ring made of `points`: a copy, with the first point appended when the last
// differs from it (exact comparison).
Ring closed_ring(std::span<const Point> points);

// The distinct corners of a stored ring: without the last point when there is
// more than one and it equals the first exactly.
std::span<const Point> ring_corners(std::span<const Point> ring);

// Shoelace area of a closed ring; 0 for fewer than three points or a ring whose
// last point is not its first.
double ring_signed_area(std::span<const Point> ring);

// Sum over the polygons of | |A(exterior)| - sum |A(hole)| |.
double net_area(std::span<const Polygon> polygons);

// Area centroid of the polygons, holes taken out whatever their winding; none when
// the area is zero or the result is not finite.
std::optional<Point> area_centroid(std::span<const Polygon> polygons);

// Re-orients in place: exterior counter-clockwise, holes clockwise. Rings of zero
// area are left as they are.
void orient_polygon(Polygon& polygon);

bool all_coordinates_finite(std::span<const Point> points);
bool all_coordinates_finite(std::span<const Polygon> polygons);

enum class RingSide : std::uint8_t { Inside, Boundary, Outside };

// Which points off the boundary a ring encloses: an odd number of crossings of a
// ray (even-odd), or a winding number other than zero (non-zero). The two agree
// for rings that do not cross themselves.
enum class FillRule : std::uint8_t { EvenOdd, NonZero };

// Exact location of `p` against the closed polygon through the corners of `ring`
// (a repeated closing point is ignored). Boundary means on an edge or a corner;
// otherwise inside or outside by the fill rule. Exact for finite coordinates.
RingSide locate_point_in_ring(Point p, std::span<const Point> ring, FillRule rule = FillRule::EvenOdd);

// The part of the test above for one edge a-b: whether p lies on it, and whether
// it crosses the ray from p towards +x (half-open in y, so a crossing through a
// corner counts once), +1 upwards (p left of the edge) and -1 downwards.
struct RingEdgeTest {
    bool boundary = false;
    int crossing = 0;
};
RingEdgeTest test_ring_edge(Point p, Point a, Point b);

// The side of a point off the boundary whose ray made these signed crossings.
inline RingSide side_of_winding(long long winding, FillRule rule) {
    const bool inside = rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
    return inside ? RingSide::Inside : RingSide::Outside;
}

// The point of the segment a-b nearest to p (a when the segment has zero length),
// and its distance from p.
Point nearest_point_on_edge(Point p, Point a, Point b);
double distance_to_edge(Point p, Point a, Point b);

// Smallest Euclidean distance from `p` to the edges joining consecutive points of
// `points`, the last back to the first; a zero-length edge counts as its point.
double distance_to_ring(Point p, std::span<const Point> points);

}  // namespace korval
