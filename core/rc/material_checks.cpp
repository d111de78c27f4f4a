/*
 * Checks optional coefficient legs in order, naming each present leg as prefix, name and suffix,
 * and returns the first finite-positive failure, else success.
 */
#include "material_checks.hpp"

#include <string>

namespace korval {

Status require_finite_positive_legs(std::string_view prefix, std::string_view suffix,
                                    std::initializer_list<NamedLeg> legs) {
    for (const NamedLeg& leg : legs) {
        if (!leg.value) continue;
        std::string what(prefix);
        what += leg.name;
        what += suffix;
        Status checked = require_finite_positive(what, *leg.value);
        // Later legs go unchecked, so only the first failure is reported.
        if (!checked.ok()) return checked;
    }
    return success();
}

}  // namespace korval
