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

// The strengths of the real materials of one kind, in MPa: a value off by a unit
// factor (30e6 for 30 MPa given in Pa, 50 for 500 MPa given in kN/cm^2) falls
// outside, and would otherwise make a material whose every result is off by it.
struct StrengthRange {
    std::string_view range_name;  // "the EN 1992 range"
    double low = 0.0;             // MPa, included
    double high = 0.0;            // MPa, included
    std::string_view example;     // "30 for C30/37"
};

// Accepts exactly the values in [range.low, range.high]. Otherwise fails with
// "unsupported operation: <what> must lie within <range_name> of <low> to <high>
// MPa, got <value> (strengths are in MPa, N/mm^2: <example>)".
Status require_strength_in_range(std::string_view what, double value, const StrengthRange& range);

}  // namespace korval
