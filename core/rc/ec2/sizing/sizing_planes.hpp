// The strain plane of every sizing target for the bar areas now in a section: a
// damped Newton method (Levenberg-Marquardt) on the scaled residual of the
// resultants, with clamped steps and strictly decreasing residuals.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "rc/ec2/combination.hpp"
#include "rc/resultants.hpp"

namespace korval {

inline constexpr double kPlaneSolved = 1e-7;   // residual norm of a solved target
inline constexpr double kPlaneStalled = 1e-4;  // still accepted when progress stalls
inline constexpr int kPlaneSteps = 200;        // accepted steps per target
inline constexpr int kPlaneTries = 40;         // rejected tries in a row before stalling
inline constexpr double kPlaneStepClamp = 4.0; // per component, in scaled units

// Solves the targets in order, each from its plane in `planes` (at least one per
// target), and writes each solution back. `gross_area` (mm^2) and `length_scale`
// (mm) set the scales: forces by |A| f_cd, moments by that times the length, eps0 in
// units of 0.001 and curvatures in 0.001 / length. Nothing when a target reaches
// neither tolerance; the targets before it keep their new planes.
std::optional<std::vector<StrainPlane>> solve_sizing_planes(const ConcreteSection& section,
                                                            std::span<const SizingTarget> targets,
                                                            std::span<StrainPlane> planes, double gross_area,
                                                            double length_scale,
                                                            std::span<const TendonPrestrain> prestrains);

}  // namespace korval
