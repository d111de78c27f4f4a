/*
 * Maps the 25 stress slots onto the fixed key order and resolves a plot key or alias to its
 * position by a linear, exact match.
 */
#include "stress_result.hpp"

#include "text.hpp"

namespace korval {

StressResult build_stress_result(StressField field) {
    StressResult result;
    for (std::size_t i = 0; i < kStressKeys.size(); ++i) {
        result.fields[i] = std::move(field.slots[kStressKeys[i].slot]);
    }
    return result;
}

std::optional<std::size_t> stress_key_position(std::string_view key) {
    for (std::size_t i = 0; i < kStressKeys.size(); ++i) {
        // Both "sig_vm" and "vm" give 24, while "VM" gives nothing.
        if (kStressKeys[i].plot_key == key || kStressKeys[i].alias == key) return i;
    }
    return std::nullopt;
}

const std::vector<double>* lookup_stress_field(const StressResult& result, std::string_view key) {
    const std::optional<std::size_t> position = stress_key_position(key);
    // The pointer refers into `result` and stays valid only while `result` lives.
    return position ? &result.fields[*position] : nullptr;
}

std::string unknown_stress_key_message(std::string_view key) { return "unknown stress key " + quoted(key); }

}  // namespace korval
