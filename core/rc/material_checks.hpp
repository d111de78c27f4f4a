// The coefficient legs of the material modifiers, checked by the finite-positive
// rule of value_checks.hpp.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "error.hpp"
#include "value_checks.hpp"

namespace korval {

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
