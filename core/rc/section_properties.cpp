/*
 * Computes the area and the first and second moments of polygon rings edge by edge. It takes the
 * outline minus its holes (and, when net, minus tendon ducts as point areas) about the middle of
 * the outline's box, then moves the second moments to the centroid and the centroid back to global
 * coordinates. Those centroid properties feed the homogenised properties, where bars and tendons
 * join as weighted points. They also feed the effort frames, whose principal angle comes from the
 * same second moments. The last two functions move an effort triple between such a frame and the
 * analysis frame, and each undoes the other.
 */
#include "section_properties.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "geometry/local_frame.hpp"
#include "text.hpp"

namespace korval {

namespace {

// A point area at (x, y), added to sums about `reference`.
void add_point_area(RingMoments& m, double w, double x, double y, Point reference) {
    // The point's weight goes in with its offset from the reference, but its own second moment
    // about itself is not added, so a duct counts as a concentrated area.
    x -= reference.x;
    y -= reference.y;
    m.a += w;
    m.sx += w * x;
    m.sy += w * y;
    m.jxx += w * x * x;
    m.jyy += w * y * y;
    m.jxy += w * x * y;
}

void subtract(RingMoments& total, const RingMoments& part) {
    total.a -= part.a;
    total.sx -= part.sx;
    total.sy -= part.sy;
    total.jyy -= part.jyy;
    total.jxx -= part.jxx;
    total.jxy -= part.jxy;
}

// Sums about a reference point, and that point.
struct SectionMoments {
    RingMoments sums;
    Point reference;
};

// The centroid goes back to the global frame; the second moments are moved to it
// from the reference point, whose offsets are small.
ConcreteProperties about_centroid(const SectionMoments& section) {
    const RingMoments& m = section.sums;
    const double cx = m.sx / m.a, cy = m.sy / m.a;
    ConcreteProperties p;
    p.area = m.a;
    p.cx = section.reference.x + cx;
    p.cy = section.reference.y + cy;
    // Parallel-axis step: i_xx is the integral of (y - cy)^2, so it is built from jyy, and i_yy
    // from jxx. With zero area, cx and cy are NaN, and so are these.
    p.i_xx = m.jyy - m.a * cy * cy;
    p.i_yy = m.jxx - m.a * cx * cx;
    p.i_xy = m.jxy - m.a * cx * cy;
    return p;
}

// Outline minus holes, and with `net` minus the ducts, summed about the reference
// point of the outline's box: a section drawn far from the origin would otherwise
// lose its centroid and second moments to cancellation, and one about the origin
// is summed about the origin itself.
SectionMoments concrete_moments(const ConcreteSection& section, bool net) {
    const Point reference = box_reference(bounds_of(section.outer));
    RingMoments m = contour_area_moments(section.outer, reference);
    for (const Contour& hole : section.holes) subtract(m, contour_area_moments(hole, reference));
    if (net) {
        for (const Tendon& t : section.tendons) {
            // A NaN or non-positive bore deducts the strand itself.
            const double deducted = t.duct_dia > 0.0 ? t.duct_dia * (std::numbers::pi / 4.0) * t.duct_dia : t.area;
            add_point_area(m, -deducted, t.x, t.y, reference);
        }
    }
    return {m, reference};
}

}  // namespace

double shoelace_sum(std::span<const Point> ring) {
    double sum = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % ring.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

RingMoments contour_area_moments(std::span<const Point> ring, Point reference) {
    RingMoments m;
    if (ring.empty()) return m;
    std::vector<Point> points;
    points.reserve(ring.size());
    for (const Point& p : ring) points.push_back(to_local(p, reference));
    // A clockwise ring is reversed so every sum comes out with positive area. For the unit square
    // (0,0),(1,0),(1,1),(0,1) the edges give a = 1 and sx = 0.5 in either orientation.
    if (points.size() > 1 && shoelace_sum(points) < 0.0) std::reverse(points.begin(), points.end());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % points.size()];
        const double c = p.x * q.y - q.x * p.y;
        m.a += c / 2.0;
        m.sx += (p.x + q.x) * c / 6.0;
        m.sy += (p.y + q.y) * c / 6.0;
        m.jxx += (p.x * p.x + p.x * q.x + q.x * q.x) * c / 12.0;
        m.jyy += (p.y * p.y + p.y * q.y + q.y * q.y) * c / 12.0;
        m.jxy += (2.0 * p.x * p.y + p.x * q.y + q.x * p.y + 2.0 * q.x * q.y) * c / 24.0;
    }
    return m;
}

ConcreteProperties concrete_section_properties(const ConcreteSection& section, bool net) {
    return about_centroid(concrete_moments(section, net));
}

Status require_positive_net_area(const ConcreteSection& section, std::string_view what, double value) {
    const double area = concrete_moments(section, true).sums.a;
    // A NaN area also fails this test, so it is refused too.
    if (area > 0.0) return success();
    std::string detail(what);
    detail += " " + plain_decimal(value) + " leaves a net concrete area of " + plain_decimal(area) +
              " mm^2; it must stay positive";
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

ConcreteProperties homogenised_properties(const ConcreteSection& section, double n) {
    SectionMoments m = concrete_moments(section, true);
    for (const Bar& bar : section.bars) add_point_area(m.sums, n * bar.area, bar.x, bar.y, m.reference);
    for (const Tendon& t : section.tendons) add_point_area(m.sums, n * t.area, t.x, t.y, m.reference);
    return about_centroid(m);
}

std::array<double, 3> resolve_effort_frame(const EffortFrame& frame, const ConcreteSection& section) {
    if (frame.kind == EffortFrame::Kind::Section) return {frame.x0, frame.y0, frame.angle};
    const ConcreteProperties p =
        concrete_section_properties(section, frame.kind == EffortFrame::Kind::Geometrique);
    return {p.cx, p.cy, principal_frame_angle(p.i_xx, p.i_yy, p.i_xy)};
}

double principal_frame_angle(double i_xx, double i_yy, double i_xy) {
    double angle = 0.5 * std::atan2(-2.0 * i_xy, i_xx - i_yy);
    constexpr double quarter = std::numbers::pi / 4.0;
    // Example: i_xy = 0 with i_xx < i_yy gives atan2(0, negative) = pi, so the angle is pi/2,
    // which folds to 0, the x axis.
    if (angle > quarter) {
        angle -= std::numbers::pi / 2.0;
    } else if (angle <= -quarter) {
        angle += std::numbers::pi / 2.0;
    }
    return angle;
}

std::array<double, 3> transform_effort(double n, double m1, double m2, double x0, double y0, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // The moments are rotated by the frame angle, then n times the offset of (x0, y0) moves them
    // to the origin.
    return {n, c * m1 - s * m2 + n * x0, s * m1 + c * m2 + n * y0};
}

std::array<double, 3> effort_in_frame(double n, double m1, double m2, double x0, double y0, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Removes the origin offset first, then rotates by minus the angle, which is the reverse order
    // of transform_effort.
    const double about_x = m1 - n * x0, about_y = m2 - n * y0;
    return {n, c * about_x + s * about_y, c * about_y - s * about_x};
}

}  // namespace korval
