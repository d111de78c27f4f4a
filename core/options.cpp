/*
 * Turns limit states and exposure classes into their text tokens, looking each up in a fixed table
 * and panicking on a value outside it.
 */
#include "options.hpp"

#include <array>

#include "panic.hpp"

namespace korval {

std::string limit_state_name(LimitState state) {
    // Family 2 is ultimate: kind 1 gives the accidental token, and any other kind gives durable
    // without a bounds check.
    if (state.family == 2) return state.kind == 1 ? "elu_accidentel" : "elu_durable";
    static constexpr std::array<const char*, 3> service = {"els_caracteristique", "els_frequent",
                                                           "els_qp"};
    check_index(state.kind, service.size());
    std::string name = service[state.kind];
    // Family 0 adds the uncracked suffix; for example, family 0 with kind 1 gives
    // "els_frequent_non_fissure".
    if (state.family == 0) name += "_non_fissure";
    return name;
}

const char* exposure_class_name(ExposureClass exposure) {
    static constexpr std::array<const char*, exposure_class_count> names = {
        "X0",  "XC1", "XC2", "XC3", "XC4", "XD1", "XD2", "XD3", "XS1",
        "XS2", "XS3", "XF1", "XF2", "XF3", "XF4", "XA1", "XA2", "XA3",
    };
    // The enum's order, X0 as 0 through XA3 as 17, indexes the table directly.
    auto index = static_cast<std::size_t>(exposure);
    check_index(index, names.size());
    return names[index];
}

}  // namespace korval
