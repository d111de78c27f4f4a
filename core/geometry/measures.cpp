/*
 * Measures regions: net area through the planar helpers, exterior perimeter, axis-aligned boxes
 * and open contours. Boxes are built with bounds_of and merged with add_bounds, starting from the
 * empty box so that an empty input stays empty. exterior_bounds instead seeds its box from the
 * first exterior point and panics when there is none. The perimeter and the contours read rings
 * through ring_corners, so they work without the repeated closing point.
 */
#include "measures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "error.hpp"
#include "planar.hpp"

namespace korval {

double geometry_area(const Geometry& geometry) {
    return net_area(geometry.polygons);
}

double geometry_area(std::span<const Polygon> polygons) {
    return net_area(polygons);
}

double polygons_perimeter(std::span<const Polygon> polygons) {
    double total = 0.0;
    for (const Polygon& polygon : polygons) {
        const std::span<const Point> corners = ring_corners(polygon.exterior);
        const std::size_t m = corners.size();
        // A ring with fewer than two corners has no length and is skipped.
        if (m < 2) continue;
        // Each ring's length is summed on its own, then added to the total.
        double length = 0.0;
        for (std::size_t k = 0; k < m; ++k) {
            const Point a = corners[k];
            // The last corner wraps to the first, which adds the closing edge. Corners (0,0),
            // (3,0), (3,4) give 3 + 4 + 5 = 12.
            const Point b = corners[k + 1 < m ? k + 1 : 0];
            // hypot does not overflow on the squared differences, even for far-apart points.
            length += std::hypot(b.x - a.x, b.y - a.y);
        }
        total += length;
    }
    return total;
}

double geometry_perimeter(const Geometry& geometry) {
    return polygons_perimeter(geometry.polygons);
}

Bounds bounds_of(std::span<const Point> points) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Bounds box{inf, inf, -inf, -inf};
    for (Point p : points) {
        // std::min and std::max return their first argument when the comparison with NaN is false,
        // so a NaN coordinate leaves the box as it was.
        box.xmin = std::min(box.xmin, p.x);
        box.ymin = std::min(box.ymin, p.y);
        box.xmax = std::max(box.xmax, p.x);
        box.ymax = std::max(box.ymax, p.y);
    }
    return box;
}

void add_bounds(Bounds& box, const Bounds& other) {
    // Merging with the empty box changes nothing, because its +inf minima and -inf maxima lose
    // every comparison.
    box.xmin = std::min(box.xmin, other.xmin);
    box.ymin = std::min(box.ymin, other.ymin);
    box.xmax = std::max(box.xmax, other.xmax);
    box.ymax = std::max(box.ymax, other.ymax);
}

Bounds contours_bounds(std::span<const Contour> contours) {
    Bounds box = bounds_of({});
    for (const Contour& contour : contours) add_bounds(box, bounds_of(contour));
    return box;
}

Bounds polygons_bounds(std::span<const Polygon> polygons) {
    Bounds box = bounds_of({});
    for (const Polygon& polygon : polygons) {
        add_bounds(box, bounds_of(polygon.exterior));
        for (const Ring& hole : polygon.holes) add_bounds(box, bounds_of(hole));
    }
    return box;
}

Bounds exterior_bounds(std::span<const Polygon> polygons) {
    // The first exterior point seeds the box, so no infinities enter, and a polygon with an empty
    // exterior adds nothing.
    bool found = false;
    Bounds box;
    for (const Polygon& polygon : polygons) {
        for (Point p : polygon.exterior) {
            if (!found) {
                box = Bounds{p.x, p.y, p.x, p.y};
                found = true;
                continue;
            }
            box.xmin = std::min(box.xmin, p.x);
            box.ymin = std::min(box.ymin, p.y);
            box.xmax = std::max(box.xmax, p.x);
            box.ymax = std::max(box.ymax, p.y);
        }
    }
    if (!found) panic("non-empty region");
    return box;
}

Bounds geometry_bounds(const Geometry& geometry) {
    return exterior_bounds(geometry.polygons);
}

GeometryContours geometry_contours(const Geometry& geometry) {
    GeometryContours contours;
    auto open = [](const Ring& ring) {
        const std::span<const Point> corners = ring_corners(ring);
        // Each contour is an open copy of the ring's corners, with the closing point not repeated.
        return Contour(corners.begin(), corners.end());
    };
    for (const Polygon& polygon : geometry.polygons) {
        contours.outers.push_back(open(polygon.exterior));
        for (const Ring& hole : polygon.holes) contours.holes.push_back(open(hole));
    }
    return contours;
}

}  // namespace korval
