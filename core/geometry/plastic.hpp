// Clipped-area queries and the mesh-free plastic properties (mm, mm^2, mm^3).
#pragma once

#include <span>

#include "polygon.hpp"
#include "properties.hpp"

namespace korval {

// The part of a region inside a rectangle: its area and centroid; all three 0
// when the area is at most 1e-12 mm^2.
struct ClippedArea {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
};

// The shared core: intersects `polygons` with the rectangle of corners (x0, y0)
// and (x1, y1). A non-finite corner is an internal failure.
ClippedArea clip_area_to_rectangle(std::span<const Polygon> polygons, double x0, double y0,
                                   double x1, double y1);

// The part above / below the line y = level, left / right of the line x = level;
// the rectangle reaches 1 mm beyond the exterior box on its free sides. A
// non-finite level, or a region without exterior points, is an internal failure.
ClippedArea clip_area_above(const Geometry& geometry, double level);
ClippedArea clip_area_below(const Geometry& geometry, double level);
ClippedArea clip_area_left(const Geometry& geometry, double level);
ClippedArea clip_area_right(const Geometry& geometry, double level);

// Stored in this order; the Python attributes list x_pna first.
struct PlasticResults {
    double y_pna = 0.0;  // level of the horizontal equal-area axis
    double x_pna = 0.0;  // abscissa of the vertical equal-area axis
    double sxx = 0.0;    // plastic modulus about the horizontal equal-area axis
    double syy = 0.0;    // plastic modulus about the vertical equal-area axis
    double sf_xx = 0.0;  // sxx / min(zxx_plus, zxx_minus)
    double sf_yy = 0.0;  // syy / min(zyy_plus, zyy_minus)
};

// Equal-area axes by 80 bisection steps each. `geometric` must be the
// geometric_properties of the same region (its area and section moduli are read).
PlasticResults plastic_properties(const Geometry& geometry, const GeometricResults& geometric);

}  // namespace korval
