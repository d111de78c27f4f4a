// The copy-then-change step of every `with_...` modifier of a material record.
#pragma once

#include <string_view>
#include <utility>

#include "error.hpp"
#include "material_checks.hpp"

namespace korval {

// A copy of `record` with `change` applied to it; the record itself never changes.
template <class Record, class Change>
Record modified_copy(const Record& record, Change&& change) {
    Record copy = record;
    std::forward<Change>(change)(copy);
    return copy;
}

// The same once `value` has passed require_finite_positive(what, value).
template <class Record, class Change>
Result<Record> checked_copy(const Record& record, std::string_view what, double value, Change&& change) {
    Status checked = require_finite_positive(what, value);
    if (!checked.ok()) return std::move(checked.error());
    return modified_copy(record, std::forward<Change>(change));
}

}  // namespace korval
