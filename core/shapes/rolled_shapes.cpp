/*
 * Traces rolled sections with RingTracer: straight runs as single vertices, each root fillet as a
 * clockwise arc of n_r points about a centre one radius off the web and flange faces. The
 * rectangular hollow section is two rounded rectangles from the same helper, the outer one on
 * r_out and the hole on the inner radius.
 */
#include "rolled_shapes.hpp"

namespace korval::shapes {

namespace {

// A rectangle with all four corners rounded counter-clockwise on radius r about the
// corner centres (x0, y0), (x1, y0), (x1, y1), (x0, y1), from the lower-left corner on.
Contour rounded_rectangle(double x0, double y0, double x1, double y1, double r,
                          std::size_t n_r) {
    RingTracer ring(n_r);
    ring.arc_ccw(x0, y0, r, pi);
    ring.arc_ccw(x1, y0, r, three_half_pi);
    ring.arc_ccw(x1, y1, r, 0.0);
    ring.arc_ccw(x0, y1, r, half_pi);
    return ring.take();
}

}  // namespace

ShapeOutline i_section_outline(double d, double b, double t_f, double t_w, double r,
                               std::size_t n_r) {
    // The web faces sit at b/2 ± t_w/2 and the fillet centres one r further out; e.g. b = 100, t_w
    // = 10, r = 5 puts them at x = 60 and 40.
    double x_r = (b * 0.5 + t_w * 0.5) + r;
    double x_l = (b * 0.5 - t_w * 0.5) - r;
    double y_b = t_f + r;
    double y_t = (d - t_f) - r;
    RingTracer ring(n_r);
    ring.to(0.0, 0.0);
    ring.to(b, 0.0);
    ring.to(b, t_f);
    // The centre (x_r, y_b) at three_half_pi gives (x_r, t_f) on the flange's inner face, and the
    // arc turns clockwise to pi, which lies on the web face x_r - r.
    ring.arc_cw(x_r, y_b, r, three_half_pi);
    ring.arc_cw(x_r, y_t, r, pi);
    ring.to(b, d - t_f);
    ring.to(b, d);
    ring.to(0.0, d);
    ring.to(0.0, d - t_f);
    ring.arc_cw(x_l, y_t, r, half_pi);
    ring.arc_cw(x_l, y_b, r, 0.0);
    ring.to(0.0, t_f);
    return shape_outline(ring.take());
}

ShapeOutline channel_section_outline(double d, double b, double t_f, double t_w, double r,
                                     std::size_t n_r) {
    double x_c = t_w + r;
    double y_b = t_f + r;
    double y_t = (d - t_f) - r;
    RingTracer ring(n_r);
    ring.to(0.0, 0.0);
    ring.to(b, 0.0);
    ring.to(b, t_f);
    ring.arc_cw(x_c, y_b, r, three_half_pi);
    ring.arc_cw(x_c, y_t, r, pi);
    ring.to(b, d - t_f);
    ring.to(b, d);
    ring.to(0.0, d);
    return shape_outline(ring.take());
}

ShapeOutline tee_section_outline(double d, double b, double t_f, double t_w, double r,
                                 std::size_t n_r) {
    double h = b * 0.5;
    double w = 0.5 * t_w;
    double x_r = (w + h) + r;
    double x_l = (h - w) - r;
    double y_t = (d - t_f) - r;
    RingTracer ring(n_r);
    ring.to(h - w, 0.0);
    ring.to(w + h, 0.0);
    ring.arc_cw(x_r, y_t, r, pi);
    ring.to(b, d - t_f);
    ring.to(b, d);
    ring.to(0.0, d);
    ring.to(0.0, d - t_f);
    ring.arc_cw(x_l, y_t, r, half_pi);
    return shape_outline(ring.take());
}

ShapeOutline cruciform_section_outline(double d, double b, double t, double r, std::size_t n_r) {
    double half_t = t * 0.5;
    // The cross is centred on the origin, with arm d along y and arm b along x; p and q are the
    // fillet centre coordinates in the four re-entrant corners.
    double p = half_t + r;
    double q = -half_t - r;
    RingTracer ring(n_r);
    ring.to(-half_t, d * (-0.5));
    ring.to(half_t, d * (-0.5));
    ring.arc_cw(p, q, r, pi);
    ring.to(b * 0.5, -half_t);
    ring.to(b * 0.5, half_t);
    ring.arc_cw(p, p, r, three_half_pi);
    ring.to(half_t, d * 0.5);
    ring.to(-half_t, d * 0.5);
    ring.arc_cw(q, p, r, 0.0);
    ring.to(b * (-0.5), half_t);
    ring.to(b * (-0.5), -half_t);
    ring.arc_cw(q, q, r, half_pi);
    return shape_outline(ring.take());
}

ShapeOutline rectangular_hollow_section_outline(double d, double b, double t, double r_out,
                                                std::size_t n_r) {
    // Inner corners are sharp unless the wall leaves them a radius (also for NaN).
    double r_i = r_out - t > 0.0 ? r_out - t : 0.0;
    // The hole's corner centres sit l in from the outer faces; e.g. t = 5, r_out = 8 gives r_i = 3
    // and l = 8, so the inner arcs touch the inner faces at 5; with r_out <= t the hole has sharp
    // corners at (t, t).
    double l = t + r_i;
    double x_i = (b - t) - r_i;
    double y_i = (d - t) - r_i;
    return shape_outline(rounded_rectangle(r_out, r_out, b - r_out, d - r_out, r_out, n_r),
                         rounded_rectangle(l, l, x_i, y_i, r_i, n_r));
}

}  // namespace korval::shapes
