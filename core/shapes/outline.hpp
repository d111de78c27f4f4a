// Drawing primitives shared by every shape generator of the section library.
//
// A generator lists its outline as straight-run vertices and circular arcs, in
// counter-clockwise order with y up; lengths in mm, angles in radians measured
// counter-clockwise from +x. The rings are open (no repeated closing vertex) and are
// handed, unchecked, to the region build, which snaps, orients and validates them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/point.hpp"

namespace korval::shapes {

// What a generator hands to the region build: the outer contours to unite and the
// hole contours to subtract (every generator makes one outer and at most one hole).
struct ShapeOutline {
    std::vector<Contour> outers;
    std::vector<Contour> holes;
};

// The outline of one outer ring, and of one outer ring less one hole.
ShapeOutline shape_outline(Contour outer);
ShapeOutline shape_outline(Contour outer, Contour hole);

// The angle constants of the outlines, as the doubles nearest to the exact values.
inline constexpr double pi = 3.141592653589793;
inline constexpr double half_pi = 1.5707963267948966;
inline constexpr double three_half_pi = 4.71238898038469;
inline constexpr double third_pi = 1.0471975511965976;

static_assert(sizeof(Point) == 16, "a point is two doubles");

// Largest point buffer within the addressable range (16 bytes a point). Asking for
// more is an internal failure ("capacity overflow"); asking for less than this but
// more than memory holds throws std::bad_alloc at once, before any point is made.
inline constexpr std::size_t max_points = static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(Point);

// Makes room for `extra` more points in `points` (amortised growth).
void reserve_points(Contour& points, std::size_t extra);

// Angle of vertex i of a full turn sampled with n vertices: ((2 i) pi) / n, so
// vertex 0 lies on +x and the vertices run counter-clockwise without repeating it.
inline double full_turn_angle(std::size_t i, std::size_t n) {
    return (2.0 * static_cast<double>(i)) * pi / static_cast<double>(n);
}

// Appends the n vertices (ax cos(theta_i), ay sin(theta_i)) of the full-turn sampling:
// an ellipse of semi-axes (ax, ay) about the origin, a circle when ax equals ay.
void append_ellipse(Contour& ring, double ax, double ay, std::size_t n);

// Appends `count` points of the arc of radius r about (cx, cy) from angle `start`,
// sweeping `sweep` (a magnitude) counter-clockwise or clockwise; both ends included.
// A radius of exactly 0 is a sharp corner: the single point (cx, cy), whatever count.
void append_fillet_arc(Contour& ring, double cx, double cy, double r, double start,
                       std::size_t count, bool counter_clockwise, double sweep);

// The same arc as a list of its own.
Contour fillet_arc_points(double cx, double cy, double r, double start, std::size_t count,
                          bool counter_clockwise, double sweep);

// Builds one ring vertex by vertex. Every arc of a ring has the same point count
// (the generator's n_r), given once; the sweep is a quarter turn unless stated.
class RingTracer {
public:
    explicit RingTracer(std::size_t arc_count = 0) : arc_count_(arc_count) {}

    // A vertex of a straight run.
    void to(double x, double y);

    // Concave fillets are traced clockwise about their centres, convex corners
    // counter-clockwise, while the ring itself runs counter-clockwise.
    void arc_cw(double cx, double cy, double r, double start, double sweep = half_pi);
    void arc_ccw(double cx, double cy, double r, double start, double sweep = half_pi);

    // Removes the last vertex traced so far, if any.
    void drop_last();

    Contour take() { return std::move(ring_); }

private:
    std::size_t arc_count_;
    Contour ring_;
};

}  // namespace korval::shapes
