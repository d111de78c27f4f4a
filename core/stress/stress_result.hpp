// The StressResult record: the 25 nodal fields of a load case under their plot
// keys and `sig_...` aliases, in the fixed key order.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stress_fields.hpp"

namespace korval {

struct StressKey {
    std::string_view plot_key;
    std::string_view alias;
    int slot;  // storage slot of the field (stress_slot)
};

// The fixed vocabulary in key order: each magnitude (_zxy) follows its pair, the
// bending total m_zz follows m22_zz. ASCII, case-sensitive.
inline constexpr std::array<StressKey, stress_slot::count> kStressKeys = {{
    {"n_zz", "sig_zz_n", stress_component::n_zz},
    {"mxx_zz", "sig_zz_mxx", stress_component::mxx_zz},
    {"myy_zz", "sig_zz_myy", stress_component::myy_zz},
    {"m11_zz", "sig_zz_m11", stress_component::m11_zz},
    {"m22_zz", "sig_zz_m22", stress_component::m22_zz},
    {"m_zz", "sig_zz_m", stress_slot::m_zz},
    {"mzz_zx", "sig_zx_mzz", stress_component::mzz_zx},
    {"mzz_zy", "sig_zy_mzz", stress_component::mzz_zy},
    {"mzz_zxy", "sig_zxy_mzz", stress_slot::mzz_zxy},
    {"vx_zx", "sig_zx_vx", stress_component::vx_zx},
    {"vx_zy", "sig_zy_vx", stress_component::vx_zy},
    {"vx_zxy", "sig_zxy_vx", stress_slot::vx_zxy},
    {"vy_zx", "sig_zx_vy", stress_component::vy_zx},
    {"vy_zy", "sig_zy_vy", stress_component::vy_zy},
    {"vy_zxy", "sig_zxy_vy", stress_slot::vy_zxy},
    {"v_zx", "sig_zx_v", stress_slot::v_zx},
    {"v_zy", "sig_zy_v", stress_slot::v_zy},
    {"v_zxy", "sig_zxy_v", stress_slot::v_zxy},
    {"zz", "sig_zz", stress_slot::zz},
    {"zx", "sig_zx", stress_slot::zx},
    {"zy", "sig_zy", stress_slot::zy},
    {"zxy", "sig_zxy", stress_slot::zxy},
    {"11", "sig_11", stress_slot::s11},
    {"33", "sig_33", stress_slot::s33},
    {"vm", "sig_vm", stress_slot::vm},
}};

// Entry i holds the field of kStressKeys[i]: one value per mesh node (MPa).
struct StressResult {
    std::array<std::vector<double>, stress_slot::count> fields;
};

// Moves every field of `field` to its key position; nothing is copied.
StressResult build_stress_result(StressField field);

// Position in key order of a plot key or an alias; nothing for any other text.
std::optional<std::size_t> stress_key_position(std::string_view key);

// The field under a plot key or an alias; nullptr for an unknown key.
const std::vector<double>* lookup_stress_field(const StressResult& result, std::string_view key);

// "unknown stress key " and the key in double quotes, escaped as a string literal.
std::string unknown_stress_key_message(std::string_view key);

}  // namespace korval
