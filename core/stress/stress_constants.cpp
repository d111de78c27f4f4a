/*
 * Builds the section constants a stress recovery divides by, plus its two refusals: a check of J
 * and delta_s that runs before the element pass, and an error for an overflowing result that runs
 * after it.
 */
#include "stress_constants.hpp"

#include "geometry/principal_axes.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "text.hpp"

namespace korval {

StressConstants stress_constants(const PolygonMoments& moments, double j, double nu) {
    const double ixx = moments.ixx, iyy = moments.iyy, ixy = moments.ixy;
    const PrincipalAxes axes = principal_axes(ixx, iyy, ixy);
    // delta_s is 2 (1 + nu) (ixx iyy - ixy^2); for ixx = iyy = 100, ixy = 0 and nu = 0.3 it is 2 *
    // 1.3 * 10000 = 26000.
    return StressConstants{moments.area,
                           ixx,
                           iyy,
                           ixy,
                           axes.i11,
                           axes.i22,
                           axes.angle,
                           j,
                           2.0 * (1.0 + nu) * (ixx * iyy - ixy * ixy),
                           nu};
}

EngineError non_finite_stress_error(const LoadCase& load) {
    const std::pair<const char*, double> actions[] = {{"n", load.n},     {"vx", load.vx},   {"vy", load.vy},
                                                      {"mxx", load.mxx}, {"myy", load.myy}, {"m11", load.m11},
                                                      {"m22", load.m22}, {"mzz", load.mzz}};
    std::string detail = "the action (";
    bool first = true;
    for (const auto& [name, value] : actions) {
        // Only exact zeros are skipped, so a NaN or infinite action is still named; n = 5 and mxx
        // = 1000 give "the action (n=5, mxx=1000)".
        if (value == 0.0) continue;
        if (!first) detail += ", ";
        first = false;
        detail += name;
        detail += '=';
        detail += plain_decimal(value);
    }
    if (first) detail += "all zero";
    detail += ") gives stresses that are not finite; forces are in N and moments in N mm";
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

Status check_stress_preconditions(const StressConstants& constants, const LoadCase& load,
                                  std::string_view torsion_constant_name) {
    // `!(a == 0.0)` so that a NaN action counts as present.
    if (!(load.mzz == 0.0)) {
        // The floor scales with the polar moment and never drops below 1e-12: ixx + iyy = 1e8
        // gives 1e-4, so J = 5e-5 is refused. A NaN polar moment makes the floor NaN, the
        // comparison fails, and the torque is refused.
        const double floor = std::max(std::fabs(constants.ixx + constants.iyy), 1.0) * 1e-12;
        if (!std::isfinite(constants.j) || !(std::fabs(constants.j) >= floor)) {
            return engine_error(EngineErrorKind::SingularWarpingSystem,
                                "torsion stress: " + std::string(torsion_constant_name) + " ~ 0");
        }
    }
    // Torsion is checked first, so a load that fails both checks reports the torsion error.
    if (!(load.vx == 0.0) || !(load.vy == 0.0)) {
        if (!std::isfinite(constants.delta_s) || constants.delta_s == 0.0) {
            return engine_error(EngineErrorKind::SingularWarpingSystem, "shear stress: delta_s ~ 0");
        }
    }
    return success();
}

}  // namespace korval
