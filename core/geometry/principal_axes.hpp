// Principal second moments and the angle of the major principal axis 1.
#pragma once

#include <cmath>
#include <numbers>

namespace korval {

struct PrincipalAxes {
    double i11 = 0.0;    // major principal moment, mm^4
    double i22 = 0.0;    // minor principal moment, mm^4
    double angle = 0.0;  // radians, atan2(ixx - i11, ixy): axis 1 from the x axis
};

// From centroidal moments. ixx - i11 is written without cancellation: when
// ixx >= iyy and ixy is rounding noise, ixx - (mean + radius) would be an ulp of
// either sign and turn the axes of a symmetric section by up to 90 degrees.
inline PrincipalAxes principal_axes(double ixx, double iyy, double ixy) {
    const double mean = (ixx + iyy) / 2.0;
    const double half_difference = (ixx - iyy) / 2.0;
    const double radius = std::sqrt(half_difference * half_difference + ixy * ixy);
    const double spread = half_difference + radius;
    const double ixx_minus_i11 =
        half_difference >= 0.0 ? (spread > 0.0 ? -(ixy * ixy) / spread : 0.0) : half_difference - radius;
    return PrincipalAxes{mean + radius, mean - radius, std::atan2(ixx_minus_i11, ixy)};
}

// The angle 0.5 atan2(-2 ixy, ixx - iyy) of the principal axes, folded into
// (-pi/4, pi/4]: the axis nearest to x, whichever of the two is the major one.
inline double folded_principal_angle(double ixx, double iyy, double ixy) {
    constexpr double quarter_turn = std::numbers::pi / 2.0;
    const double theta = std::atan2(-2.0 * ixy, ixx - iyy) / 2.0;
    if (theta > quarter_turn / 2.0) return theta - quarter_turn;
    if (theta <= -quarter_turn / 2.0) return theta + quarter_turn;
    return theta;
}

}  // namespace korval
