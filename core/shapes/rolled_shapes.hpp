// Rolled shapes with root fillets and rounded corners. n_r is the number of points of
// each fillet arc, both tangent points included (n_r - 1 chords); a zero radius makes a
// sharp corner of one vertex. No dimension is checked: dimensions that do not fit are
// traced as they fall, possibly as a self-crossing ring, and the region build decides.
//
// d overall depth (y), b overall width (x), t_f flange and t_w web thickness, t plate or
// wall thickness, r root radius, r_out outer corner radius. The I, channel, tee and
// rectangular hollow section sit with their bounding box from the origin; the
// cruciform is centred on it.
#pragma once

#include <cstddef>

#include "outline.hpp"

namespace korval::shapes {

ShapeOutline i_section_outline(double d, double b, double t_f, double t_w, double r,
                               std::size_t n_r);

// Web along x = 0 ... t_w, flanges reaching to x = b.
ShapeOutline channel_section_outline(double d, double b, double t_f, double t_w, double r,
                                     std::size_t n_r);

// Web standing on y = 0, centred on x = b/2; flange b x t_f at the top.
ShapeOutline tee_section_outline(double d, double b, double t_f, double t_w, double r,
                                 std::size_t n_r);

// Plates of thickness t and lengths d (along y) and b (along x) crossing at the origin.
ShapeOutline cruciform_section_outline(double d, double b, double t, double r, std::size_t n_r);

// Outer corners on r_out, inner corners on r_out - t when that is above 0, else sharp.
ShapeOutline rectangular_hollow_section_outline(double d, double b, double t, double r_out,
                                                std::size_t n_r);

}  // namespace korval::shapes
