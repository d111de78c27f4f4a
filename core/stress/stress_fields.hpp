// The 25 nodal stress fields of a load case: the eleven averaged components and
// the fields combined from them node by node (bending total, shear magnitudes,
// totals, principal stresses, von Mises).
#pragma once

#include <array>
#include <vector>

#include "nodal_stresses.hpp"

namespace korval {

// Storage slots of the fields; 0 to 10 are the components in stress_component order.
namespace stress_slot {
inline constexpr int m_zz = 11;     // ((mxx_zz + myy_zz) + m11_zz) + m22_zz
inline constexpr int mzz_zxy = 12;  // |(mzz_zx, mzz_zy)|
inline constexpr int vx_zxy = 13;
inline constexpr int vy_zxy = 14;
inline constexpr int v_zx = 15;     // vx_zx + vy_zx
inline constexpr int v_zy = 16;
inline constexpr int v_zxy = 17;
inline constexpr int zz = 18;       // n_zz + m_zz
inline constexpr int zx = 19;       // mzz_zx + v_zx
inline constexpr int zy = 20;
inline constexpr int zxy = 21;
inline constexpr int s11 = 22;      // major principal stress
inline constexpr int s33 = 23;      // minor principal stress
inline constexpr int vm = 24;       // von Mises
inline constexpr int count = 25;
}  // namespace stress_slot

struct StressField {
    // One list per storage slot, one value per node (MPa).
    std::array<std::vector<double>, stress_slot::count> slots;
};

// What a normal stress zz and a shear pair (zx, zy) give at one point (MPa).
struct CombinedStress {
    double zxy = 0.0;  // hypot(zx, zy)
    double s11 = 0.0;  // zz/2 + sqrt(zxy^2 + (zz/2)^2)
    double s33 = 0.0;  // zz/2 - sqrt(zxy^2 + (zz/2)^2)
    double vm = 0.0;   // sqrt(3 zxy^2 + zz^2)
};

CombinedStress combine_stress(double zz, double zx, double zy);

// Moves the eleven lists into slots 0 to 10 and computes the other fourteen.
StressField derive_stress_fields(NodalComponents components);

// Refuses a field holding a value that is not finite (an action too large for
// the section overflows): non_finite_stress_error of `load`.
Status require_finite_field(const StressField& field, const LoadCase& load);

}  // namespace korval
