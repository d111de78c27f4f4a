/*
 * Turns the eleven averaged nodal components into the full 25-slot field and then checks it. Each
 * node's derived slots are computed from that node's values alone, and afterwards every slot is
 * scanned for values that are not finite.
 */
#include "stress_fields.hpp"

#include <cmath>

namespace korval {

CombinedStress combine_stress(double zz, double zx, double zy) {
    const double zxy = std::hypot(zx, zy);
    const double half = zz / 2.0;
    const double radius = std::sqrt(zxy * zxy + half * half);
    // Mohr's circle centred on zz/2 with radius sqrt(zxy^2 + (zz/2)^2): zz = 0 and zxy = 10 give
    // s11 = 10, s33 = -10 and vm = sqrt(300) ≈ 17.32.
    return {zxy, half + radius, half - radius, std::sqrt(zxy * 3.0 * zxy + zz * zz)};
}

StressField derive_stress_fields(NodalComponents components) {
    namespace sc = stress_component;
    namespace ss = stress_slot;
    // The node count comes from the first component, and all eleven lists must have that length.
    const std::size_t nodes = components[0].size();
    StressField field;
    for (int c = 0; c < sc::count; ++c) field.slots[c] = std::move(components[c]);
    for (int s = sc::count; s < ss::count; ++s) field.slots[s].resize(nodes);
    auto& f = field.slots;
    for (std::size_t i = 0; i < nodes; ++i) {
        // Within a node, the partial slots are filled before the totals read them: m_zz before zz,
        // and v_zx and v_zy before zx, zy and v_zxy.
        f[ss::m_zz][i] = f[sc::mxx_zz][i] + f[sc::myy_zz][i] + f[sc::m11_zz][i] + f[sc::m22_zz][i];
        f[ss::mzz_zxy][i] = std::hypot(f[sc::mzz_zx][i], f[sc::mzz_zy][i]);
        f[ss::vx_zxy][i] = std::hypot(f[sc::vx_zx][i], f[sc::vx_zy][i]);
        f[ss::vy_zxy][i] = std::hypot(f[sc::vy_zx][i], f[sc::vy_zy][i]);
        f[ss::v_zx][i] = f[sc::vx_zx][i] + f[sc::vy_zx][i];
        f[ss::v_zy][i] = f[sc::vx_zy][i] + f[sc::vy_zy][i];
        f[ss::v_zxy][i] = std::hypot(f[ss::v_zx][i], f[ss::v_zy][i]);
        f[ss::zz][i] = f[sc::n_zz][i] + f[ss::m_zz][i];
        f[ss::zx][i] = f[sc::mzz_zx][i] + f[ss::v_zx][i];
        f[ss::zy][i] = f[sc::mzz_zy][i] + f[ss::v_zy][i];
        const CombinedStress combined = combine_stress(f[ss::zz][i], f[ss::zx][i], f[ss::zy][i]);
        f[ss::zxy][i] = combined.zxy;
        f[ss::s11][i] = combined.s11;
        f[ss::s33][i] = combined.s33;
        f[ss::vm][i] = combined.vm;
    }
    return field;
}

Status require_finite_field(const StressField& field, const LoadCase& load) {
    for (const std::vector<double>& slot : field.slots) {
        for (double value : slot) {
            // The first non-finite value ends the scan; the message names the load case, not the
            // slot.
            if (!std::isfinite(value)) return non_finite_stress_error(load);
        }
    }
    return success();
}

}  // namespace korval
