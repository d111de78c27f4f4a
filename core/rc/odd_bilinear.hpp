// The odd bilinear law of the steels: linear up to the yield strain, then a
// straight top branch (horizontal when the slope is 0). No cut at any ultimate
// strain: the top branch continues.
#pragma once

#include <cmath>

namespace korval {

struct OddBilinear {
    double modulus;       // MPa
    double yield_strain;  // positive magnitude
    double yield_stress;  // MPa, at the yield strain
    double slope;         // MPa, of the top branch
};

// With a = |eps|: sign(eps) times E a up to the yield strain, else times
// f_y + (a - eps_y) slope. The sign is copied from eps, so -0.0 gives -0.0. A
// horizontal top branch stays at f_y for an infinite strain too (inf times 0
// would be NaN); a NaN strain gives NaN.
inline double odd_bilinear_stress(const OddBilinear& law, double eps) {
    if (std::isnan(eps)) return eps;
    const double a = std::fabs(eps);
    const double top = law.slope == 0.0 ? law.yield_stress : law.yield_stress + (a - law.yield_strain) * law.slope;
    const double magnitude = a <= law.yield_strain ? law.modulus * a : top;
    return std::copysign(1.0, eps) * magnitude;
}

// E up to the yield strain (included), the slope beyond; NaN for a NaN strain.
inline double odd_bilinear_tangent(const OddBilinear& law, double eps) {
    if (std::isnan(eps)) return eps;
    return std::fabs(eps) <= law.yield_strain ? law.modulus : law.slope;
}

}  // namespace korval
