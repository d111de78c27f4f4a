// Lipped, angle and bulb shapes: single outlines walked counter-clockwise with their
// bends rounded. n_r is the number of points of each arc, both ends included; a zero
// radius makes a sharp corner of one vertex. Only the angle checks a dimension (its
// toe radius); the other shapes hand whatever they make to the region build.
#pragma once

#include <cstddef>

#include "error.hpp"
#include "outline.hpp"

namespace korval::shapes {

// Lipped channel of constant wall thickness t, lower-left corner of the bounding box
// at the origin. d overall depth; b flange width from the web's outer face to the
// lip's outer face; l lip length from the flange's outer face; r_out outer bend
// radius (inner max(r_out - t, 0) on the same centre). The lip is full when l > r_out,
// else the bend itself (outer radius l) when l > t, else absent.
ShapeOutline cee_section_outline(double d, double b, double l, double t, double r_out,
                                 std::size_t n_r);

// Lipped Z: web x = 0 ... t; the lower flange runs to x = b_r, the upper one to
// x = t - b_l; d, l, t, r_out and the lip cases as for the cee.
ShapeOutline zed_section_outline(double d, double b_l, double b_r, double l, double t,
                                 double r_out, std::size_t n_r);

// Angle with its heel at the origin: leg b along x, leg d along y, both of thickness t;
// root radius r_r, toe radius r_t. Fails (DegeneratePolygon) when r_t > t.
Result<ShapeOutline> angle_section_outline(double d, double b, double t, double r_r,
                                           double r_t, std::size_t n_r);

// Bulb flat: plate of thickness t centred on x = 0 from y = 0 to d; the bulb projects
// b beyond the face x = t/2 at the top, its underside rising at 30 degrees; r is the
// radius of the root fillet, of the nose and of the top corner.
ShapeOutline bulb_section_outline(double d, double b, double t, double r, std::size_t n_r);

}  // namespace korval::shapes
