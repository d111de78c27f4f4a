#include "material_checks.hpp"

#include <cmath>
#include <string>

#include "text.hpp"

namespace korval {

Status require_finite_positive(std::string_view what, double value) {
    if (std::isfinite(value) && value > 0.0) return success();
    std::string detail(what);
    detail += " must be a finite positive value, got ";
    detail += plain_decimal(value);
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

Status require_finite_positive_legs(std::string_view prefix, std::string_view suffix,
                                    std::initializer_list<NamedLeg> legs) {
    for (const NamedLeg& leg : legs) {
        if (!leg.value) continue;
        std::string what(prefix);
        what += leg.name;
        what += suffix;
        Status checked = require_finite_positive(what, *leg.value);
        if (!checked.ok()) return checked;
    }
    return success();
}

}  // namespace korval
