// The moment-curvature curve of a section at a fixed axial force and orientation
// of the neutral axis: equal curvature steps from 0 to the ultimate curvature,
// the uniform strain of each found by the axial root-find, with the cracking
// marker of the gross section and the first yield of a bar.
//
// Curvature in 1/mm, moments in N mm (magnitudes about the section's origin),
// forces in N, tension positive. Runs on the caller's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "concrete_section.hpp"
#include "error.hpp"
#include "prestress.hpp"
#include "ultimate.hpp"

namespace korval {

struct MomentCurvature {
    // (kappa_cr, M_cr): the uncracked gross section's elastic moment about its
    // centroid when the extreme tension fibre reaches f_ctm - N / A.
    std::optional<std::pair<double, double>> cracking;
    // (kappa_y, M_y): where the most strained bar first reaches eps_yd in tension.
    std::optional<std::pair<double, double>> first_yield;
    std::vector<double> kappa;   // increasing from 0 to kappa_ult
    std::vector<double> moment;  // magnitude at each kappa
    double n = 0.0;
    double kappa_ult = 0.0;   // hypot(chi_x, chi_y) of the ultimate plane
    double moment_ult = 0.0;  // hypot(m_x, m_y) of the ultimate result
};

// `ultimate` is the ultimate-bending result of the same section, angle, force and
// prestrains. The curve has q + 1 points, q = steps when steps >= 3, else 2. The
// cracking marker needs the call to carry no prestrain list at all (an empty list
// counts as one). Fails only with the axial root-find's error.
Result<MomentCurvature> moment_curvature_curve(const ConcreteSection& section, double theta, double n,
                                               std::uint64_t steps, const UltimateResult& ultimate,
                                               std::optional<std::span<const TendonPrestrain>> prestrains);

// Linear interpolation in kappa, held at the end moments beyond the curve; 0 for
// an empty curve.
double moment_at_curvature(const MomentCurvature& curve, double kappa);

}  // namespace korval
