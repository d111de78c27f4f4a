// Shapes of straight edges and sampled circles and ellipses. No dimension is checked:
// every set of numbers yields an outline, and the region build decides. Rectangle and
// triangle sit with their bounding box from the origin; the round shapes are centred
// on the origin. n is the number of vertices of each sampled ring (vertex 0 on +x).
#pragma once

#include <cstddef>

#include "outline.hpp"

namespace korval::shapes {

// Width b along x, depth d along y.
ShapeOutline rectangular_section_outline(double d, double b);

// Right triangle with the right angle at the origin, legs b along x and h along y.
ShapeOutline triangular_section_outline(double b, double h);

// Regular n-gon inscribed in the circle of diameter d.
ShapeOutline circular_section_outline(double d, std::size_t n);

// The n-gon (not the circle) of the given area; its circumdiameter is computed for
// every n, and non-finite values (a negative area, n < 3) are passed on as they fall.
ShapeOutline circular_section_by_area_outline(double area, std::size_t n);

// Full axes d_x along x and d_y along y.
ShapeOutline elliptical_section_outline(double d_x, double d_y, std::size_t n);

// Hole on radius d/2 - t, whatever its sign, at the same angles as the outline.
ShapeOutline circular_hollow_section_outline(double d, double t, std::size_t n);

// The wall thickness t is taken off both semi-axes of the hole.
ShapeOutline elliptical_hollow_section_outline(double d_x, double d_y, double t, std::size_t n);

}  // namespace korval::shapes
