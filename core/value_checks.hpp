// The domain checks of numbers a caller gives: one rule per domain, one message
// form, one number formatter.
#pragma once

#include <cstdint>
#include <string_view>

#include "error.hpp"

namespace korval {

// The domain of a number given by a caller.
enum class ValueDomain : std::uint8_t {
    Finite,                 // any finite value
    NonNegative,            // finite and >= 0
    Positive,               // finite and > 0
    Number,                 // anything but NaN: a strain, whose infinities are the law's limits
    NonNegativeOrInfinite,  // >= 0 or +inf: an age, +inf being the final state
    PositiveOrInfinite,     // > 0 or +inf: a notional size, +inf being a sealed member
    UnitInterval,           // in [0, 1]: a share, such as an overstress participation
    PositiveUpToOne,        // in (0, 1]: a weight that keeps some share, such as xi_1
};

// Accepts exactly the values of `domain`. Otherwise fails with "unsupported
// operation: <what> must be a finite value, got <value>" ("a finite non-negative
// value", "a finite positive value", "a number", "a non-negative value (inf
// allowed)", "a positive value (inf allowed)", "a value in [0, 1]", "a value in
// (0, 1]"), the value in plain decimal (0, -0.5, NaN, inf).
Status require_in_domain(std::string_view what, double value, ValueDomain domain);

inline Status require_finite(std::string_view what, double value) {
    return require_in_domain(what, value, ValueDomain::Finite);
}
inline Status require_finite_non_negative(std::string_view what, double value) {
    return require_in_domain(what, value, ValueDomain::NonNegative);
}
inline Status require_finite_positive(std::string_view what, double value) {
    return require_in_domain(what, value, ValueDomain::Positive);
}

// Accepts a value strictly below `bound` (NaN fails). Otherwise fails with
// "unsupported operation: <what> must be below <bound_name> = <bound>, got <value>".
Status require_below(std::string_view what, double value, std::string_view bound_name, double bound);

}  // namespace korval
