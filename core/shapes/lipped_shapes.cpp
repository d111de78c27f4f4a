#include "lipped_shapes.hpp"

#include <cmath>

namespace korval::shapes {

namespace {

enum class Lip { Full, Short, None };

// The wall of the cee and the zed: thickness, bend radii and the lip case, which is
// chosen once and used at both flange ends.
struct LippedWall {
    double d, l, t, r_out;
    double r_in;  // inner bend radius, on the centre of the outer bend
    double r_l;   // inner radius of a short lip, which is the bend itself
    Lip lip;
};

LippedWall lipped_wall(double d, double l, double t, double r_out) {
    Lip lip = l > r_out ? Lip::Full : (l > t ? Lip::Short : Lip::None);
    return {d, l, t, r_out, std::fmax(r_out - t, 0.0), std::fmax(l - t, 0.0), lip};
}

// The end of the lower flange at x = x_e, from its underside up to the inside of the
// flange; shared by the cee and the zed.
void lower_flange_end(RingTracer& ring, const LippedWall& w, double x_e) {
    switch (w.lip) {
    case Lip::Full:
        ring.arc_ccw(x_e - w.r_out, w.r_out, w.r_out, three_half_pi);
        ring.to(x_e, w.l);
        ring.to(x_e - w.t, w.l);
        ring.arc_cw(x_e - w.t - w.r_in, w.t + w.r_in, w.r_in, 0.0);
        break;
    case Lip::Short:
        ring.arc_ccw(x_e - w.l, w.l, w.l, three_half_pi);
        ring.arc_cw(x_e - w.t - w.r_l, w.t + w.r_l, w.r_l, 0.0);
        break;
    case Lip::None:
        ring.to(x_e, 0.0);
        ring.to(x_e, w.t);
        break;
    }
}

// The cee's upper flange end at x = b, from the inside of the flange to its top.
void cee_upper_flange_end(RingTracer& ring, const LippedWall& w, double b) {
    switch (w.lip) {
    case Lip::Full:
        ring.arc_cw(b - w.t - w.r_in, w.d - w.t - w.r_in, w.r_in, half_pi);
        ring.to(b - w.t, w.d - w.l);
        ring.to(b, w.d - w.l);
        ring.arc_ccw(b - w.r_out, w.d - w.r_out, w.r_out, 0.0);
        break;
    case Lip::Short:
        ring.arc_cw(b - w.t - w.r_l, w.d - w.t - w.r_l, w.r_l, half_pi);
        ring.arc_ccw(b - w.l, w.d - w.l, w.l, 0.0);
        break;
    case Lip::None:
        ring.to(b, w.d - w.t);
        ring.to(b, w.d);
        break;
    }
}

// The zed's upper flange end at x = x0 (its outer face), from the top of the flange
// to its inside.
void zed_upper_flange_end(RingTracer& ring, const LippedWall& w, double x0) {
    switch (w.lip) {
    case Lip::Full:
        ring.arc_ccw(x0 + w.r_out, w.d - w.r_out, w.r_out, half_pi);
        ring.to(x0, w.d - w.l);
        ring.to(x0 + w.t, w.d - w.l);
        ring.arc_cw(x0 + w.t + w.r_in, w.d - w.t - w.r_in, w.r_in, pi);
        break;
    case Lip::Short:
        ring.arc_ccw(x0 + w.l, w.d - w.l, w.l, half_pi);
        ring.arc_cw(x0 + w.t + w.r_l, w.d - w.t - w.r_l, w.r_l, pi);
        break;
    case Lip::None:
        ring.to(x0, w.d);
        ring.to(x0, w.d - w.t);
        break;
    }
}

}  // namespace

ShapeOutline cee_section_outline(double d, double b, double l, double t, double r_out,
                                 std::size_t n_r) {
    LippedWall w = lipped_wall(d, l, t, r_out);
    RingTracer ring(n_r);
    ring.arc_ccw(r_out, r_out, r_out, pi);
    lower_flange_end(ring, w, b);
    ring.arc_cw(t + w.r_in, t + w.r_in, w.r_in, three_half_pi);
    ring.arc_cw(t + w.r_in, d - t - w.r_in, w.r_in, pi);
    cee_upper_flange_end(ring, w, b);
    ring.arc_ccw(r_out, d - r_out, r_out, half_pi);
    return shape_outline(ring.take());
}

ShapeOutline zed_section_outline(double d, double b_l, double b_r, double l, double t,
                                 double r_out, std::size_t n_r) {
    LippedWall w = lipped_wall(d, l, t, r_out);
    RingTracer ring(n_r);
    ring.arc_ccw(r_out, r_out, r_out, pi);
    lower_flange_end(ring, w, b_r);
    ring.arc_cw(t + w.r_in, t + w.r_in, w.r_in, three_half_pi);
    ring.arc_ccw(t - r_out, d - r_out, r_out, 0.0);
    zed_upper_flange_end(ring, w, t - b_l);
    ring.arc_cw(-w.r_in, d - t - w.r_in, w.r_in, half_pi);
    return shape_outline(ring.take());
}

Result<ShapeOutline> angle_section_outline(double d, double b, double t, double r_r,
                                           double r_t, std::size_t n_r) {
    if (r_t > t) {
        return engine_error(EngineErrorKind::DegeneratePolygon,
                            "angle toe radius r_t cannot exceed thickness t");
    }
    // A toe radius equal to the thickness (within rounding) makes the toe arcs start
    // and end on the outer faces, where the sharp corners would repeat their points.
    bool toe_reaches_face = std::fabs(t - r_t) <= 1e-5 * std::fabs(r_t) + 1e-8;
    RingTracer ring(n_r);
    ring.to(0.0, 0.0);
    if (!toe_reaches_face) ring.to(b, 0.0);
    ring.arc_ccw(b - r_t, t - r_t, r_t, 0.0);
    ring.arc_cw(t + r_r, t + r_r, r_r, three_half_pi);
    ring.arc_ccw(t - r_t, d - r_t, r_t, 0.0);
    if (!toe_reaches_face) ring.to(0.0, d);
    return shape_outline(ring.take());
}

ShapeOutline bulb_section_outline(double d, double b, double t, double r, std::size_t n_r) {
    constexpr double s60 = 0.8660254037844386;  // sin(pi/3)
    constexpr double c60 = 0.5000000000000001;  // cos(pi/3)
    constexpr double c30 = 0.8660254037844387;  // cos(pi/6)
    constexpr double t30 = 0.5773502691896257;  // tan(pi/6), slope of the underside
    double f = r / s60;
    double half_t = t * 0.5;
    double nose_x = b + half_t - r;
    RingTracer ring(n_r);
    ring.to(-half_t, 0.0);
    ring.to(half_t, 0.0);
    // Root fillet: from the plate face up onto the underside line.
    ring.arc_cw(c30 * f + half_t, d - (t30 * b + c60 * r / c30 + r) - c60 * f, r, pi, third_pi);
    // Nose: from the underside line up to the bulb's vertical face; its last point is
    // the first of the top corner and is traced once.
    ring.arc_ccw(nose_x, d - r, r, -third_pi, third_pi);
    ring.drop_last();
    ring.arc_ccw(nose_x, d - r, r, 0.0);
    ring.to(-half_t, d);
    return shape_outline(ring.take());
}

}  // namespace korval::shapes
