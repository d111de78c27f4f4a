/*
 * Builds the plain shapes as literal vertex lists or sampled ellipse rings. The circle and both
 * hollow shapes pass on to the elliptical builders. Each hole is sampled with the same n as its
 * outline, so its vertices lie at the outline's angles.
 */
#include "plain_shapes.hpp"

#include <cmath>

namespace korval::shapes {

namespace {

Contour ellipse_ring(double ax, double ay, std::size_t n) {
    Contour ring;
    append_ellipse(ring, ax, ay, n);
    return ring;
}

}  // namespace

ShapeOutline rectangular_section_outline(double d, double b) {
    return shape_outline({{0.0, 0.0}, {b, 0.0}, {b, d}, {0.0, d}});
}

ShapeOutline triangular_section_outline(double b, double h) {
    return shape_outline({{0.0, 0.0}, {b, 0.0}, {0.0, h}});
}

ShapeOutline circular_section_outline(double d, std::size_t n) {
    return elliptical_section_outline(d, d, n);
}

ShapeOutline circular_section_by_area_outline(double area, std::size_t n) {
    double count = static_cast<double>(n);
    // An n-gon of side s has area n s^2 / (4 tan(pi/n)), solved here for s; the apothem and
    // half-side then give the circumradius. E.g. n = 4, area 100: tau = 1, side 10, apothem 5, d =
    // 2 sqrt(50), about 14.14, the square of side 10.
    double tau = std::tan(pi / count);
    double side = std::sqrt(tau) * (2.0 * std::sqrt(area / count));
    double apothem = side / (tau + tau);
    double half_side = side * 0.5;
    double d = 2.0 * std::sqrt(half_side * half_side + apothem * apothem);
    return circular_section_outline(d, n);
}

ShapeOutline elliptical_section_outline(double d_x, double d_y, std::size_t n) {
    return shape_outline(ellipse_ring(d_x * 0.5, d_y * 0.5, n));
}

ShapeOutline circular_hollow_section_outline(double d, double t, std::size_t n) {
    return elliptical_hollow_section_outline(d, d, t, n);
}

ShapeOutline elliptical_hollow_section_outline(double d_x, double d_y, double t, std::size_t n) {
    double ax = d_x * 0.5;
    double ay = d_y * 0.5;
    return shape_outline(ellipse_ring(ax, ay, n), ellipse_ring(ax - t, ay - t, n));
}

}  // namespace korval::shapes
