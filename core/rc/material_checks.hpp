// The one validation rule of the material modifiers.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "error.hpp"

namespace korval {

// Accepts exactly the finite values above zero. Otherwise fails with "unsupported
// operation: <what> must be a finite positive value, got <value>", the value in
// plain decimal (0, -0.5, NaN, inf).
Status require_finite_positive(std::string_view what, double value);

// One optional leg of a set of coefficients, named in messages.
struct NamedLeg {
    std::string_view name;
    std::optional<double> value;
};

// Checks the given legs in order (absent ones pass); the first failure names its
// leg as "<prefix><name><suffix>".
Status require_finite_positive_legs(std::string_view prefix, std::string_view suffix,
                                    std::initializer_list<NamedLeg> legs);

}  // namespace korval
