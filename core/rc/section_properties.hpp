// Mesh-free gross, net and homogenised properties of a concrete section, the
// effort frames built on them, and the transform of an effort triple from such a
// frame into the analysis frame (moments about the section's origin).
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "concrete_section.hpp"
#include "options.hpp"

namespace korval {

// Area, first and second moments of one ring about `reference` (coordinates taken
// relative to it; the origin by default), the ring taken with positive area
// whatever its orientation.
struct RingMoments {
    double a = 0.0;
    double sx = 0.0;   // integral of x dA
    double sy = 0.0;   // integral of y dA
    double jyy = 0.0;  // integral of y^2 dA
    double jxx = 0.0;  // integral of x^2 dA
    double jxy = 0.0;  // integral of x y dA
};

RingMoments contour_area_moments(std::span<const Point> ring, Point reference = {});

// Twice the signed area of a ring given open or closed (the closing edge is
// implied); positive counter-clockwise.
double shoelace_sum(std::span<const Point> ring);

// i_xx = integral (y - cy)^2, i_yy = integral (x - cx)^2, i_xy = integral (x - cx)(y - cy).
struct ConcreteProperties {
    double area = 0.0, cx = 0.0, cy = 0.0, i_xx = 0.0, i_yy = 0.0, i_xy = 0.0;
};

// Outline minus holes; with `net`, minus every tendon's duct disc (or its strand
// area when it has no duct). Bars and nested regions never count. A zero area
// gives a NaN centroid.
ConcreteProperties concrete_section_properties(const ConcreteSection& section, bool net);
// The net concrete area must stay above 0: every check divides by it. Fails with
// "<what> <value> leaves a net concrete area of <area> mm^2; it must stay positive",
// `what` and `value` naming the argument whose duct or strand took the concrete.
Status require_positive_net_area(const ConcreteSection& section, std::string_view what, double value);
// The net concrete plus n times the area of every bar and every tendon.
ConcreteProperties homogenised_properties(const ConcreteSection& section, double n);

// 0.5 atan2(-2 i_xy, i_xx - i_yy), the principal direction nearest the x axis,
// folded into (-pi/4, pi/4].
double principal_frame_angle(double i_xx, double i_yy, double i_xy);

// (x0, y0, angle): a centroid and the principal direction nearest the x axis,
// the angle folded into (-pi/4, pi/4].
std::array<double, 3> resolve_effort_frame(const EffortFrame& frame, const ConcreteSection& section);

// (n, m1, m2) given in the frame (x0, y0, angle) to the analysis frame; the second
// component is the moment with lever arm x, the third the one with lever arm y.
std::array<double, 3> transform_effort(double n, double m1, double m2, double x0, double y0, double angle);

// The inverse: (n, m1, m2) given in the analysis frame to the frame (x0, y0, angle),
// so that transform_effort brings it back.
std::array<double, 3> effort_in_frame(double n, double m1, double m2, double x0, double y0, double angle);

}  // namespace korval
