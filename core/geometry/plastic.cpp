/*
 * Measures the part of a region that lies inside an axis-aligned rectangle by intersecting the two
 * with polygon_boolean, then takes the net area and centroid of the result. The four half-plane
 * helpers build such rectangles from the region's exterior bounds and a cut level.
 * plastic_properties uses the lower and left helpers to bisect for the levels that split the area
 * in half. It then combines the pieces on each side into plastic moduli and shape factors.
 */
#include "plastic.hpp"

#include <cmath>
#include <vector>

#include "clipper_adapter.hpp"
#include "measures.hpp"
#include "planar.hpp"

namespace korval {

namespace {

// Clipped parts this small (mm^2) count as empty.
constexpr double min_clipped_area = 1e-12;

// Bisection steps per axis: enough to reach the last bit of any double box.
constexpr int bisection_steps = 80;

}  // namespace

ClippedArea clip_area_to_rectangle(std::span<const Polygon> polygons, double x0, double y0,
                                   double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        panic("non-finite clipping rectangle");
    }
    // The rectangle is written as a closed ring; for x0<x1 and y0<y1 it runs counter-clockwise, as
    // Polygon expects for an exterior.
    const Polygon rectangle[] = {
        Polygon{Ring{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, {}}};
    const std::vector<Polygon> part = polygon_boolean(polygons, rectangle, BooleanOp::Intersection);

    const double area = net_area(part);
    // The negated test also sends a NaN area to the all-zero result.
    if (!(area > min_clipped_area)) return ClippedArea{};
    // The origin is used as a fallback when area_centroid finds no finite centroid even though the
    // net area is positive.
    const Point centroid = area_centroid(part).value_or(Point{0.0, 0.0});
    return ClippedArea{area, centroid.x, centroid.y};
}

ClippedArea clip_area_above(const Geometry& geometry, double level) {
    const Bounds b = exterior_bounds(geometry.polygons);
    // The 1 mm margin places the free sides of the rectangle outside the region, so only the cut
    // at level trims it.
    return clip_area_to_rectangle(geometry.polygons, b.xmin - 1.0, level, b.xmax + 1.0, b.ymax + 1.0);
}

ClippedArea clip_area_below(const Geometry& geometry, double level) {
    const Bounds b = exterior_bounds(geometry.polygons);
    return clip_area_to_rectangle(geometry.polygons, b.xmin - 1.0, b.ymin - 1.0, b.xmax + 1.0, level);
}

ClippedArea clip_area_left(const Geometry& geometry, double level) {
    const Bounds b = exterior_bounds(geometry.polygons);
    return clip_area_to_rectangle(geometry.polygons, b.xmin - 1.0, b.ymin - 1.0, level, b.ymax + 1.0);
}

ClippedArea clip_area_right(const Geometry& geometry, double level) {
    const Bounds b = exterior_bounds(geometry.polygons);
    return clip_area_to_rectangle(geometry.polygons, level, b.ymin - 1.0, b.xmax + 1.0, b.ymax + 1.0);
}

PlasticResults plastic_properties(const Geometry& geometry, const GeometricResults& geometric) {
    const double half = 0.5 * geometric.area;
    const Bounds box = exterior_bounds(geometry.polygons);

    // The level in [lo, hi] at which `area_before` reaches half the area.
    auto equal_area_level = [&](double lo, double hi, auto area_before) {
        // Each step halves [lo, hi]; over a 100 mm box the first midpoint is 50, and 80 halvings
        // exhaust the precision of a double.
        for (int step = 0; step < bisection_steps; ++step) {
            const double mid = (lo + hi) * 0.5;
            // Too little area below mid means the level lies higher, so lo rises; otherwise hi
            // falls, which keeps the crossing point between them.
            if (half > area_before(geometry, mid).area) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return (lo + hi) * 0.5;
    };

    PlasticResults r;
    r.y_pna = equal_area_level(box.ymin, box.ymax, clip_area_below);
    const ClippedArea above = clip_area_above(geometry, r.y_pna);
    const ClippedArea below = clip_area_below(geometry, r.y_pna);
    // For a 100 x 200 rectangle standing on y=0, y_pna is 100 and each half adds 10000 * 50, so
    // sxx is 1,000,000 = b*h^2/4.
    r.sxx = above.area * std::fabs(above.cy - r.y_pna) + below.area * std::fabs(r.y_pna - below.cy);

    r.x_pna = equal_area_level(box.xmin, box.xmax, clip_area_left);
    const ClippedArea right = clip_area_right(geometry, r.x_pna);
    const ClippedArea left = clip_area_left(geometry, r.x_pna);
    // This mirrors sxx, using the left and right pieces about x_pna.
    r.syy = right.area * std::fabs(right.cx - r.x_pna) + left.area * std::fabs(r.x_pna - left.cx);

    // fmin takes the other operand when one is NaN.
    r.sf_xx = r.sxx / std::fmin(geometric.zxx_plus, geometric.zxx_minus);
    r.sf_yy = r.syy / std::fmin(geometric.zyy_plus, geometric.zyy_minus);
    return r;
}

}  // namespace korval
