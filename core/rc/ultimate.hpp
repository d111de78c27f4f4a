// Ultimate bending capacity by the three-pivot method: the strain plane turns
// about the concrete crushing strain at the most compressed fibre (B), the usable
// strain of the governing bar or tendon (A), or the concrete strain at the
// pivot-C depth of a wholly compressed section (C). Only the axial force is
// matched; the moments are those of the final plane.
#pragma once

#include <cstdint>
#include <span>

#include "error.hpp"
#include "resultants.hpp"

namespace korval {

enum class Pivot : std::uint8_t { A, B, C };

struct UltimateResult {
    double d_n = 0.0;  // neutral-axis depth below the most compressed fibre (mm); inf without curvature
    double k_u = 0.0;  // d_n / effective depth; NaN when that depth is not positive
    double n = 0.0;
    double m_x = 0.0;  // integral of sigma y about the origin
    double m_y = 0.0;  // integral of sigma x about the origin
    double eps0 = 0.0;
    double chi_x = 0.0;
    double chi_y = 0.0;
    Pivot pivot = Pivot::B;
};

// `theta` (radians) orients the neutral axis: the compressed side is the one
// furthest along (-sin theta, cos theta). `n_target` in N, tension positive.
// Tendons carry force and join the pivot-A test only through `prestrains`.
Result<UltimateResult> solve_ultimate_bending(const ConcreteSection& section, double theta, double n_target,
                                              std::span<const TendonPrestrain> prestrains);

}  // namespace korval
