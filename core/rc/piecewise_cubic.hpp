// A user stress-strain curve: one cubic per interval between strain break-points.
//
// Strains are signed (tension positive), stresses in MPa. On interval i the stress
// is a0 + a1 eps + a2 eps^2 + a3 eps^3 in the absolute strain, not relative to the
// interval's start.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "error.hpp"

namespace korval {

using CubicCoefficients = std::array<double, 4>;  // a0, a1, a2, a3

struct PiecewiseCubic {
    std::vector<double> breaks;             // b0 < b1 < ... < bm, at least two
    std::vector<CubicCoefficients> coeffs;  // one set per interval (m sets)
    std::vector<double> interior_breaks;    // b1 .. b(m-1): the cut strains of the concrete law
    double eps_min = 0.0;                   // usable compressive limit, signed
    double eps_max = 0.0;                   // usable tensile limit, above eps_min
};

// Validates and assembles a curve. Checks, in order: at least two break-points; one
// coefficient set per interval; break-points strictly increasing; eps_min below
// eps_max. A not-a-number break-point or limit fails the ordering checks. No check
// ties the limits to the break-points.
Result<PiecewiseCubic> piecewise_cubic_new(std::vector<double> breaks, std::vector<CubicCoefficients> coeffs,
                                           double eps_min, double eps_max);

// An independent copy: every list copied element by element.
PiecewiseCubic clone_piecewise_cubic(const PiecewiseCubic& curve);

// The interval evaluated at `eps`: the last i with eps >= b_i, at most m - 1, so that
// a strain at or beyond the last break-point takes the last cubic; 0 below b0 and
// for a not-a-number strain. Outside the break-points the end cubics extrapolate.
std::size_t piecewise_cubic_interval(const PiecewiseCubic& curve, double eps);

// Stress and tangent dsigma/deps of the looked-up interval; at an infinite strain
// the cubic's limit, from its highest non-zero term. No allocation.
double piecewise_cubic_stress(const PiecewiseCubic& curve, double eps);
double piecewise_cubic_tangent(const PiecewiseCubic& curve, double eps);

}  // namespace korval
