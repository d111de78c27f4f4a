// Built-up and bridge shapes, straight edges only. The parameter names are the design
// office's: ht height, lt width of the deck or table, he and ho cantilever thickness at
// the tip and at the root, le cantilever length, hj and lj height and width of a
// haunch ("joue"), e_ext, e_int, e_ame top-slab, bottom-slab and web thickness, crete
// crown, devers cross-fall (percent), sup and inf upper and lower. All lengths in mm.
//
// The caisson, the tee with cantilevers and the asymmetric I check their dimensions
// before tracing anything and fail with DegeneratePolygon and a message naming the
// shape; the box girder checks nothing.
#pragma once

#include "error.hpp"
#include "outline.hpp"

namespace korval::shapes {

// Trapezoidal box: bottom face b_b on y = 0, top face b_t on y = d, symmetric about
// x = max(b_t, b_b)/2; flange thicknesses t_ft, t_fb vertical, web t_w square to the web.
ShapeOutline box_girder_section_outline(double d, double b_t, double b_b, double t_ft,
                                        double t_fb, double t_w);

// Box girder deck with side cantilevers, symmetric about x = 0 except for the
// cross-fall, soffit on y = 0. l_int soffit width (<= 0: as wide as the box at the
// cantilever roots); l_gi, h_gi and l_ge, h_ge the lower and upper cell gussets (width
// along the slab, height along the web); hj, lj the web-to-cantilever haunch.
Result<ShapeOutline> caisson_section_outline(double ht, double lt, double he, double ho,
                                             double le, double e_ext, double e_int,
                                             double e_ame, double l_int, double crete,
                                             double devers, double l_gi, double h_gi,
                                             double l_ge, double h_ge, double hj, double lj);

// Tee beam on y = 0, centred on x = 0, table top on y = ht, its cantilevers tapering
// from ho at the web to he at the tips, with optional haunches (none when hj <= 0).
Result<ShapeOutline> tee_encorbellement_outline(double ht, double lt, double he, double ho,
                                                double le, double hj, double lj);

// I with unequal flanges, bottom on y = 0, top on y = ht, centred on x = 0: la web
// thickness, lt_* flange widths, ht_* flange thicknesses, hj_*, lj_* the haunches
// under the upper and above the lower flange (none when the height is <= 0).
Result<ShapeOutline> i_section_asymmetric_outline(double ht, double la, double lt_sup,
                                                  double lt_inf, double ht_sup, double ht_inf,
                                                  double hj_sup, double lj_sup, double hj_inf,
                                                  double lj_inf);

}  // namespace korval::shapes
