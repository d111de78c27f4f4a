/*
 * Provides plane-geometry helpers for rings stored closed, where the last point repeats the first.
 * ring_sums applies Green's theorem in a frame moved to the ring's first point; from it come
 * signed area, net area and the area centroid, and orient_polygon uses that sign to reverse rings.
 * locate_point_in_ring sums crossings from test_ring_edge, which rests on the exact orient2d
 * predicate. The distance helpers project points onto segments.
 */
#include "planar.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "predicates.hpp"

namespace korval {

namespace {

bool is_closed(std::span<const Point> ring) {
    // Three points such as a, b, a already count as closed; such a ring gives zero area.
    return ring.size() >= 3 && ring.back() == ring.front();
}

// Signed area and first moments of a closed ring by Green's theorem.
struct RingSums {
    double area = 0.0;
    double sx = 0.0;  // integral of x dA
    double sy = 0.0;  // integral of y dA
};

// The terms are summed about the ring's first point, not the origin: far from the
// origin the cross products would otherwise cancel (local_frame.hpp); the first
// moments are moved back to the origin at the end.
RingSums ring_sums(std::span<const Point> ring) {
    RingSums sums;
    // An open ring yields all-zero sums, so its area reads as 0.
    if (!is_closed(ring)) return sums;
    const Point r = ring.front();
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
        const Point a{ring[k].x - r.x, ring[k].y - r.y};
        const Point b{ring[k + 1].x - r.x, ring[k + 1].y - r.y};
        // c is twice the signed area of the triangle formed by the first point, a and b; the first
        // edge, which starts at that point, always adds 0.
        const double c = a.x * b.y - b.x * a.y;
        sums.area += c;
        sums.sx += (a.x + b.x) * c;
        sums.sy += (a.y + b.y) * c;
    }
    sums.area /= 2.0;
    // Moves the moment back to the origin; for a unit square with its corner at (10,10), area is 1
    // and sx is 3/6 + 1*10 = 10.5, giving a centroid x of 10.5.
    sums.sx = sums.sx / 6.0 + sums.area * r.x;
    sums.sy = sums.sy / 6.0 + sums.area * r.y;
    return sums;
}

}  // namespace

Ring closed_ring(std::span<const Point> points) {
    Ring ring(points.begin(), points.end());
    // An empty input stays empty instead of gaining a point.
    if (!ring.empty() && ring.back() != ring.front()) ring.push_back(ring.front());
    return ring;
}

std::span<const Point> ring_corners(std::span<const Point> ring) {
    // A single point is returned as it is, because there is nothing to drop.
    if (ring.size() > 1 && ring.back() == ring.front()) return ring.first(ring.size() - 1);
    return ring;
}

double ring_signed_area(std::span<const Point> ring) {
    return ring_sums(ring).area;
}

double net_area(std::span<const Polygon> polygons) {
    double total = 0.0;
    for (const Polygon& polygon : polygons) {
        double holes = 0.0;
        for (const Ring& hole : polygon.holes) holes += std::fabs(ring_signed_area(hole));
        // The outer fabs keeps each polygon's share non-negative: an exterior of 10 with holes
        // totalling 3 adds 7, and holes totalling 12 add 2.
        total += std::fabs(std::fabs(ring_signed_area(polygon.exterior)) - holes);
    }
    return total;
}

std::optional<Point> area_centroid(std::span<const Polygon> polygons) {
    RingSums total;
    auto add = [&](const Ring& ring, bool material) {
        const RingSums sums = ring_sums(ring);
        // Exteriors count as material and holes as void, whatever their winding.
        const double sign = ((sums.area >= 0.0) == material) ? 1.0 : -1.0;
        total.area += sign * sums.area;
        total.sx += sign * sums.sx;
        total.sy += sign * sums.sy;
    };
    for (const Polygon& polygon : polygons) {
        add(polygon.exterior, true);
        for (const Ring& hole : polygon.holes) add(hole, false);
    }
    // Exact cancellation to zero area, such as empty input, yields no centroid rather than a
    // division by zero.
    if (total.area == 0.0) return std::nullopt;
    const Point centroid{total.sx / total.area, total.sy / total.area};
    if (!std::isfinite(centroid.x) || !std::isfinite(centroid.y)) return std::nullopt;
    return centroid;
}

void orient_polygon(Polygon& polygon) {
    // The strict comparisons leave zero-area rings in their current order.
    if (ring_signed_area(polygon.exterior) < 0.0) {
        std::reverse(polygon.exterior.begin(), polygon.exterior.end());
    }
    for (Ring& hole : polygon.holes) {
        if (ring_signed_area(hole) > 0.0) std::reverse(hole.begin(), hole.end());
    }
}

bool all_coordinates_finite(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(),
                       [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

bool all_coordinates_finite(std::span<const Polygon> polygons) {
    for (const Polygon& polygon : polygons) {
        if (!all_coordinates_finite(polygon.exterior)) return false;
        for (const Ring& hole : polygon.holes) {
            if (!all_coordinates_finite(hole)) return false;
        }
    }
    return true;
}

RingEdgeTest test_ring_edge(Point p, Point a, Point b) {
    // The half-open test (above p.y or not) makes horizontal edges never straddle, and counts a
    // corner lying on the ray only once.
    const bool straddles = (a.y > p.y) != (b.y > p.y);
    const bool in_box = p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
                        p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
    // An edge that neither spans p's height nor has p inside its box can neither hold p nor cross
    // the ray.
    if (!straddles && !in_box) return {};
    const double side = orient2d(a, b, p);
    // Exact collinearity together with lying inside the box means p lies on the segment.
    if (side == 0.0 && in_box) return {true, 0};
    if (!straddles) return {};
    // The edge crosses the ray when p is left of an upward edge or right of a
    // downward one.
    if (b.y > a.y) return {false, side > 0.0 ? 1 : 0};
    return {false, side < 0.0 ? -1 : 0};
}

RingSide locate_point_in_ring(Point p, std::span<const Point> ring, FillRule rule) {
    const std::span<const Point> corners = ring_corners(ring);
    const std::size_t m = corners.size();
    long long winding = 0;
    for (std::size_t k = 0; k < m; ++k) {
        // The index wraps so that the last corner joins back to the first; with no corners the
        // winding stays 0, which gives Outside.
        const RingEdgeTest edge = test_ring_edge(p, corners[k], corners[k + 1 < m ? k + 1 : 0]);
        if (edge.boundary) return RingSide::Boundary;
        winding += edge.crossing;
    }
    return side_of_winding(winding, rule);
}

Point nearest_point_on_edge(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    // t is the projection of p onto the line, clamped to the segment; for p=(5,5), a=(0,0),
    // b=(10,0), t=0.5 and the result is (5,0).
    if (length2 > 0.0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return {a.x + t * dx, a.y + t * dy};
}

double distance_to_edge(Point p, Point a, Point b) {
    const Point q = nearest_point_on_edge(p, a, b);
    return std::hypot(p.x - q.x, p.y - q.y);
}

double distance_to_ring(Point p, std::span<const Point> points) {
    const std::size_t m = points.size();
    // With no points the loop does not run and infinity is returned.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < m; ++k) {
        best = std::min(best, distance_to_edge(p, points[k], points[k + 1 < m ? k + 1 : 0]));
    }
    return best;
}

}  // namespace korval
