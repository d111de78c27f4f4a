// The load case of a stress recovery and the section constants it divides by.
//
// Units: forces in N, moments in N mm, stresses in MPa; tension positive. The
// same records serve the single-material recovery (plain constants) and the
// composite one (modulus-weighted constants).
#pragma once

#include <string_view>

#include "error.hpp"
#include "geometry/properties.hpp"

namespace korval {

struct LoadCase {
    double n = 0.0;    // axial force
    double vx = 0.0;   // shear force along x
    double vy = 0.0;   // shear force along y
    double mxx = 0.0;  // bending moment about the centroidal x axis
    double myy = 0.0;  // bending moment about the centroidal y axis
    double m11 = 0.0;  // bending moment about the major principal axis
    double m22 = 0.0;  // bending moment about the minor principal axis
    double mzz = 0.0;  // torque
};

struct StressConstants {
    double area = 0.0;             // mm^2 (or E A for a composite)
    double ixx = 0.0;              // centroidal second moments, mm^4
    double iyy = 0.0;
    double ixy = 0.0;
    double i11 = 0.0;              // principal second moments
    double i22 = 0.0;
    double principal_angle = 0.0;  // radians, atan2(ixx - i11, ixy): the major axis 1
    double j = 0.0;                // torsion constant, mm^4
    double delta_s = 0.0;          // shear denominator 2 (1 + nu) (ixx iyy - ixy^2)
    double nu = 0.0;               // Poisson's ratio of the shear denominator
};

// The constants of a section with these area properties, torsion constant and
// Poisson's ratio.
StressConstants stress_constants(const PolygonMoments& moments, double j, double nu);

// The refusal of a load case whose stresses overflow: "unsupported operation: the
// action (mxx=<v>, myy=<v>) gives stresses that are not finite; forces are in N and
// moments in N mm", naming the actions that are not exactly zero, in load-case
// order, as the stress calls name them ("all zero" when none is).
EngineError non_finite_stress_error(const LoadCase& load);

// A torque needs a torsion constant that is finite and not negligible against the
// polar moment; a shear force needs a finite, non-zero shear denominator. An action
// counts as present unless it is exactly zero (NaN is present). Fails with
// "singular warping system: " and "torsion stress: <name> ~ 0" or
// "shear stress: delta_s ~ 0"; `torsion_constant_name` is "J" for a section and
// "ej" for a composite.
Status check_stress_preconditions(const StressConstants& constants, const LoadCase& load,
                                  std::string_view torsion_constant_name = "J");

}  // namespace korval
