// Plane-section equilibrium: the strain plane whose resultants meet a target
// action (Newton on the section tangent), and the uniform strain that meets a
// target axial force at fixed curvatures (bracketing and bisection). Both are
// pure: they read the section and keep nothing between calls.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "error.hpp"
#include "resultants.hpp"

namespace korval {

struct EquilibriumResult {
    double eps0 = 0.0;
    double chi_x = 0.0;
    double chi_y = 0.0;
    double n = 0.0;    // resultants of the returned plane
    double m_y = 0.0;  // integral of sigma x
    double m_x = 0.0;  // integral of sigma y
    std::uint64_t iterations = 0;
};

// `target` in the analysis order [n, m_y, m_x]; at most 100 planes evaluated.
Result<EquilibriumResult> solve_plane_equilibrium(const ConcreteSection& section, std::array<double, 3> target,
                                                  const StrainPlane& start,
                                                  std::span<const TendonPrestrain> prestrains);

// eps0 with the axial resultant of (eps0, chi_x, chi_y) equal to `n_target`.
Result<double> solve_axial_strain(const ConcreteSection& section, double chi_x, double chi_y, double n_target,
                                  std::span<const TendonPrestrain> prestrains);

}  // namespace korval
