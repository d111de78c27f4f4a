/*
 * Builds closed outlines of bridge cross-sections from their dimensions: a box girder with one
 * cell, a caisson with cantilevers, haunches, gussets, crown and cross-fall, a tee with
 * cantilevers, and an asymmetric I. Each function traces its vertices in order with RingTracer and
 * hands the rings to shape_outline. Every function except box_girder_section_outline validates its
 * dimensions first and returns a DegeneratePolygon error whose text begins with the shape's name.
 * box_girder_section_outline returns its outline directly, without a Result.
 */
#include "bridge_shapes.hpp"

#include <cmath>
#include <string>
#include <utility>

namespace korval::shapes {

namespace {

EngineError dimension_error(std::string text) {
    return engine_error(EngineErrorKind::DegeneratePolygon, std::move(text));
}

// Width of a haunch along the flange or cantilever: a haunch given by its height
// alone (lj = 0) is as wide as it is high.
double haunch_width(double hj, double lj) { return hj > 0.0 && lj == 0.0 ? hj : lj; }

}  // namespace

ShapeOutline box_girder_section_outline(double d, double b_t, double b_b, double t_ft,
                                        double t_fb, double t_w) {
    // This shift places the wider flange's left edge at x = 0 and its right edge at the full
    // width.
    double xc = 0.5 * std::fmax(b_t, b_b);
    // Directions of the left (a1) and right (a2) webs from foot to head, from +x.
    double a1, a2;
    // Example: d = 2, b_b = 6, b_t = 2 gives atan2(2, 2) = pi/4, so a2 = 3pi/4 (the right web
    // rises leftward) and a1 = pi/4. With equal widths, both angles are pi/2.
    if (b_t < b_b) {
        a2 = pi - std::atan2(d, 0.5 * (b_b - b_t));
        a1 = pi - a2;
    } else {
        a1 = pi - std::atan2(d, 0.5 * (b_t - b_b));
        a2 = pi - a1;
    }
    // Horizontal runs of the outer web faces over the flange thicknesses, and the web
    // thickness measured along x.
    double k_b = t_fb / std::tan(a2);
    double k_t = t_ft / std::tan(a1);
    // The thickness normal to the web, widened to its horizontal extent: at 3pi/4 this gives w =
    // t_w * sqrt(2), and a vertical web gives w = t_w.
    double w = std::fabs(t_w / std::sin(a2));
    double half_b = 0.5 * b_b;
    double half_t = 0.5 * b_t;

    // The outer trapezoid, traced bottom-left, bottom-right, top-right, top-left.
    RingTracer outer;
    outer.to(xc - half_b, 0.0);
    outer.to(half_b + xc, 0.0);
    outer.to(half_t + xc, d);
    outer.to(xc - half_t, d);

    RingTracer cell;
    // The cell sits inside the outer ring, inset by the flange thicknesses vertically and by the
    // web run plus thickness horizontally.
    cell.to(xc - half_b - k_b + w, t_fb);
    cell.to(half_b + xc + k_b - w, t_fb);
    cell.to(half_t + xc + k_t - w, d - t_ft);
    cell.to(xc - half_t - k_t + w, d - t_ft);
    return shape_outline(outer.take(), cell.take());
}

Result<ShapeOutline> caisson_section_outline(double ht, double lt, double he, double ho,
                                             double le, double e_ext, double e_int,
                                             double e_ame, double l_int, double crete,
                                             double devers, double l_gi, double h_gi,
                                             double l_ge, double h_ge, double hj, double lj) {
    auto fail = [](const char* text) { return dimension_error(std::string("CAISSON: ") + text); };

    double x_r = 0.5 * lt - le;  // abscissa of the cantilever roots
    double lj_eff = haunch_width(hj, lj);
    double cell_h = (ht - e_ext) - e_int;
    // Without l_int, the soffit is as wide as the cantilever roots, and the webs are vertical
    // unless a haunch shifts their heads.
    double xb = l_int > 0.0 ? 0.5 * l_int : x_r;  // half width of the soffit
    // Head of the right web's outer face, where it meets the haunch or the cantilever.
    double head_y = hj > 0.0 ? (ht - ho) - hj : ht - ho;
    double head_x = hj > 0.0 ? x_r - lj_eff : x_r;

    if (le <= 0.0 || x_r <= 0.0) {
        return fail("need 0 < le < lt/2 (no cantilever -> use box_girder_section)");
    }
    if (he <= 0.0 || ho >= ht || ho <= 0.0) {
        return fail("table thickness must satisfy 0 < ho < ht and he > 0");
    }
    if (cell_h <= 0.0) return fail("slab thicknesses exceed the height (cell height <= 0)");
    // A haunch as high as the web below the table (head_y = 0) leaves the web no
    // height to slope over: refused with the haunch message.
    if (hj > ht - ho || lj_eff >= x_r || (hj > 0.0 && head_y == 0.0)) {
        return fail("cantilever joue exceeds the web height (hj) or reaches the centre (lj)");
    }

    double s = (head_x - xb) / head_y;               // web's run per unit height
    // The horizontal web thickness from its normal thickness: for s = 0.5, w = e_ame * 1.118.
    double w = e_ame * std::sqrt(s * s + 1.0);       // web thickness along x
    auto x_in = [&](double y) { return (y * s + xb) - w; };  // web's inner face
    double floor_x = x_in(e_int);
    double ceiling_x = x_in(ht - e_ext);
    // Both the cell floor and the ceiling must keep the inner web face on its own side of x = 0.
    if (floor_x <= 0.0 || ceiling_x <= 0.0) {
        return fail("web thickness e_ame closes the cell (inner face crosses the centre)");
    }
    bool lower_gussets = h_gi > 0.0 && l_gi > 0.0;
    bool upper_gussets = h_ge > 0.0 && l_ge > 0.0;
    // Tested on the values as given, whether the gussets exist or not.
    if (h_ge >= cell_h || l_ge >= ceiling_x || h_gi >= cell_h || l_gi >= floor_x) {
        return fail("gusset exceeds the cell dimensions");
    }
    if (lower_gussets && upper_gussets && e_int + h_gi >= (ht - e_ext) - h_ge) {
        return fail("intrados and extrados gussets overlap on the web (combined height >= cell)");
    }
    // A crown peaking crete above ht at x = 0 and falling linearly to the tips, plus a cross-fall
    // of devers percent. At x = lt/2 this gives ht + lt/2 * devers / 100.
    auto y_top = [&](double x) {
        return x * devers / 100.0 + ((1.0 - 2.0 * std::fabs(x) / lt) * crete + ht);
    };
    double tip = 0.5 * lt;
    // Each top tip must stay above the cantilever's underside at the tip, or the tip edge would
    // fold over.
    if (y_top(tip) <= ht - he || y_top(-tip) <= ht - he) {
        return fail("crown/cross-fall drops an extrados tip to or below the soffit tip");
    }

    RingTracer outer;
    outer.to(-xb, 0.0);
    outer.to(xb, 0.0);
    outer.to(head_x, head_y);
    if (hj > 0.0) outer.to(x_r, ht - ho);
    outer.to(tip, ht - he);
    outer.to(tip, y_top(tip));
    // With crete = 0 the top is a single straight line, so the crown vertex is skipped.
    if (crete > 0.0) outer.to(0.0, y_top(0.0));
    outer.to(-tip, y_top(-tip));
    outer.to(-tip, ht - he);
    if (hj > 0.0) outer.to(-x_r, ht - ho);
    outer.to(-head_x, head_y);

    // Gusset widths are taken off the floor and ceiling ends only when that gusset pair exists.
    double g_i = lower_gussets ? l_gi : 0.0;
    double g_e = upper_gussets ? l_ge : 0.0;
    double y_g = e_int + h_gi;
    double y_h = (ht - e_ext) - h_ge;
    RingTracer cell;
    // The cell is traced floor, right wall, ceiling and left wall, with a gusset corner on the
    // sloping inner face at y_g or y_h where present.
    cell.to(-(floor_x - g_i), e_int);
    cell.to(floor_x - g_i, e_int);
    if (lower_gussets) cell.to(x_in(y_g), y_g);
    if (upper_gussets) cell.to(x_in(y_h), y_h);
    cell.to(ceiling_x - g_e, ht - e_ext);
    cell.to(-(ceiling_x - g_e), ht - e_ext);
    if (upper_gussets) cell.to(-x_in(y_h), y_h);
    if (lower_gussets) cell.to(-x_in(y_g), y_g);
    return shape_outline(outer.take(), cell.take());
}

Result<ShapeOutline> tee_encorbellement_outline(double ht, double lt, double he, double ho,
                                                double le, double hj, double lj) {
    // The web takes the width left after both cantilevers.
    double bw = lt - (le + le);  // web width
    double lj_eff = haunch_width(hj, lj);
    if (bw <= 0.0) {
        return dimension_error(
            "TE_ENCORBELLEMENT: cantilevers wider than the total width (web <= 0)");
    }
    if (he <= 0.0 || ht <= ho || ho <= 0.0) {
        return dimension_error(
            "TE_ENCORBELLEMENT: table thickness must satisfy 0 < ho < ht and he > 0");
    }
    // lj_eff may equal le, in which case the haunch runs to the cantilever tip.
    if (hj > ht - ho || lj_eff > le) {
        return dimension_error(
            "TE_ENCORBELLEMENT: joue exceeds the web height or the cantilever width");
    }
    // Height of the cantilever's underside where the haunch ends.
    double y_j = (ho - he) * lj_eff / le + (ht - ho);
    double half_bw = 0.5 * bw;
    double half_lt = 0.5 * lt;

    RingTracer ring;
    ring.to(-half_bw, 0.0);
    ring.to(half_bw, 0.0);
    // Without a haunch the web meets the cantilever root directly; otherwise the ring turns at the
    // haunch foot and follows the haunch to y_j.
    if (hj <= 0.0) {
        ring.to(half_bw, ht - ho);
    } else {
        ring.to(half_bw, (ht - ho) - hj);
        ring.to(half_bw + lj_eff, y_j);
    }
    ring.to(half_lt, ht - he);
    ring.to(half_lt, ht);
    ring.to(-half_lt, ht);
    ring.to(-half_lt, ht - he);
    if (hj <= 0.0) {
        ring.to(-half_bw, ht - ho);
    } else {
        ring.to(-half_bw - lj_eff, y_j);
        ring.to(-half_bw, (ht - ho) - hj);
    }
    return shape_outline(ring.take());
}

Result<ShapeOutline> i_section_asymmetric_outline(double ht, double la, double lt_sup,
                                                  double lt_inf, double ht_sup, double ht_inf,
                                                  double hj_sup, double lj_sup, double hj_inf,
                                                  double lj_inf) {
    // Heights are measured from the lower flange's underside at y = 0.
    double y_s = ht - ht_sup;   // underside of the upper flange
    double hw = y_s - ht_inf;   // clear web height
    double ls = haunch_width(hj_sup, lj_sup);
    double li = haunch_width(hj_inf, lj_inf);
    double half_la = 0.5 * la;
    double half_sup = 0.5 * lt_sup;
    double half_inf = 0.5 * lt_inf;
    if (hw <= 0.0) {
        return dimension_error("asymmetric I: flange thicknesses exceed the total height");
    }
    if (la > lt_sup || la > lt_inf) {
        return dimension_error("asymmetric I: web is wider than a flange");
    }
    // At least some vertical web must remain between the two haunches.
    if (hw <= hj_sup + hj_inf) {
        return dimension_error(
            "asymmetric I: joues consume the clear web height (hj_sup + hj_inf >= web)");
    }
    if (half_la + li > half_inf || half_la + ls > half_sup) {
        return dimension_error("asymmetric I: joue width exceeds the flange overhang");
    }

    RingTracer ring;
    ring.to(-half_inf, 0.0);
    ring.to(half_inf, 0.0);
    ring.to(half_inf, ht_inf);
    // A haunch corner is traced only when its height is positive; with hj_inf = 0, a given lj_inf
    // has no effect on the ring.
    if (hj_inf > 0.0) ring.to(half_la + li, ht_inf);
    ring.to(half_la, ht_inf + hj_inf);
    ring.to(half_la, y_s - hj_sup);
    if (hj_sup > 0.0) ring.to(half_la + ls, y_s);
    ring.to(half_sup, y_s);
    ring.to(half_sup, ht);
    ring.to(-half_sup, ht);
    ring.to(-half_sup, y_s);
    if (hj_sup > 0.0) ring.to(-half_la - ls, y_s);
    ring.to(-half_la, y_s - hj_sup);
    ring.to(-half_la, ht_inf + hj_inf);
    if (hj_inf > 0.0) ring.to(-half_la - li, ht_inf);
    ring.to(-half_inf, ht_inf);
    return shape_outline(ring.take());
}

}  // namespace korval::shapes
