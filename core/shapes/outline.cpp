/*
 * Builds the outline primitives. shape_outline wraps one outer ring, and optionally one hole, into
 * a ShapeOutline. reserve_points checks and grows point buffers, and the ellipse and fillet-arc
 * appenders sample curves into a Contour. RingTracer sends each vertex or arc to these appenders
 * on its own ring, each arc with the tracer's fixed point count, so the order of a generator's
 * calls is the order of the ring's vertices.
 */
#include "outline.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "panic.hpp"

namespace korval::shapes {

ShapeOutline shape_outline(Contour outer) {
    ShapeOutline outline;
    outline.outers.push_back(std::move(outer));
    return outline;
}

ShapeOutline shape_outline(Contour outer, Contour hole) {
    ShapeOutline outline = shape_outline(std::move(outer));
    outline.holes.push_back(std::move(hole));
    return outline;
}

void reserve_points(Contour& points, std::size_t extra) {
    // Checked before any size arithmetic, so a huge count never wraps around or
    // reaches std::vector's own length_error.
    if (extra > max_points - points.size()) panic("capacity overflow");
    std::size_t needed = points.size() + extra;
    if (needed <= points.capacity()) return;
    // Reserves at least what is needed, doubling the capacity when that is larger but never past
    // max_points; e.g. size 10, capacity 10, extra 1 reserves 20.
    points.reserve(std::max(needed, std::min(max_points, 2 * points.capacity())));
}

void append_ellipse(Contour& ring, double ax, double ay, std::size_t n) {
    reserve_points(ring, n);
    for (std::size_t i = 0; i < n; ++i) {
        double theta = full_turn_angle(i, n);
        ring.push_back({ax * std::cos(theta), ay * std::sin(theta)});
    }
}

void append_fillet_arc(Contour& ring, double cx, double cy, double r, double start,
                       std::size_t count, bool counter_clockwise, double sweep) {
    if (r == 0.0) {
        reserve_points(ring, 1);
        ring.push_back({cx, cy});
        return;
    }
    reserve_points(ring, count);
    // At least one division, so count 0 appends nothing and count 1 gives only the start point;
    // count 5 steps the angle by sweep/4 and so includes both ends.
    double divisions = static_cast<double>(std::max<std::size_t>(count, 2) - 1);
    for (std::size_t i = 0; i < count; ++i) {
        double f = static_cast<double>(i) / divisions;
        // Clockwise subtracts the sweep from start; e.g. start pi with a quarter-turn sweep ends
        // at half_pi clockwise, or at three_half_pi counter-clockwise.
        double a = counter_clockwise ? f * sweep + start : start - f * sweep;
        ring.push_back({r * std::cos(a) + cx, r * std::sin(a) + cy});
    }
}

Contour fillet_arc_points(double cx, double cy, double r, double start, std::size_t count,
                          bool counter_clockwise, double sweep) {
    Contour arc;
    append_fillet_arc(arc, cx, cy, r, start, count, counter_clockwise, sweep);
    return arc;
}

void RingTracer::to(double x, double y) {
    reserve_points(ring_, 1);
    ring_.push_back({x, y});
}

void RingTracer::arc_cw(double cx, double cy, double r, double start, double sweep) {
    append_fillet_arc(ring_, cx, cy, r, start, arc_count_, false, sweep);
}

void RingTracer::arc_ccw(double cx, double cy, double r, double start, double sweep) {
    append_fillet_arc(ring_, cx, cy, r, start, arc_count_, true, sweep);
}

void RingTracer::drop_last() {
    if (!ring_.empty()) ring_.pop_back();
}

}  // namespace korval::shapes
