/*
 * Samples segments, arcs and full circles into new Contours, each reserving its n points first
 * through reserve_points, so an oversized count fails before any point is made. Segment and arc
 * share one scheme, the fraction i/(n-1) from start to end, with n = 1 handled apart because it
 * would divide by zero.
 */
#include "points.hpp"

#include <cmath>

#include "outline.hpp"

namespace korval::shapes {

Contour segment_points(Point p0, Point p1, std::size_t n) {
    Contour points;
    reserve_points(points, n);
    if (n == 1) {
        points.push_back({(p1.x + p0.x) * 0.5, (p1.y + p0.y) * 0.5});
        return points;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // For example, n = 3 from (0,0) to (4,2) gives (0,0), (2,1), (4,2).
        double t = static_cast<double>(i) / static_cast<double>(n - 1);
        points.push_back({t * (p1.x - p0.x) + p0.x, t * (p1.y - p0.y) + p0.y});
    }
    return points;
}

Contour arc_points(double cx, double cy, double r, double theta0, double theta1,
                   std::size_t n) {
    Contour points;
    reserve_points(points, n);
    if (n == 1) {
        points.push_back({r * std::cos(theta0) + cx, r * std::sin(theta0) + cy});
        return points;
    }
    for (std::size_t i = 0; i < n; ++i) {
        double f = static_cast<double>(i) / static_cast<double>(n - 1);
        double a = f * (theta1 - theta0) + theta0;
        points.push_back({r * std::cos(a) + cx, r * std::sin(a) + cy});
    }
    return points;
}

Contour circle_points(double cx, double cy, double d, std::size_t n) {
    double rho = d * 0.5;
    Contour points;
    reserve_points(points, n);
    for (std::size_t i = 0; i < n; ++i) {
        double theta = full_turn_angle(i, n);
        points.push_back({rho * std::cos(theta) + cx, rho * std::sin(theta) + cy});
    }
    return points;
}

}  // namespace korval::shapes
