/*
 * Turns a caller's number and a rule into a Status. On success it returns success(); otherwise it
 * builds a message from the caller's `what`, the rule's wording and the offending value in plain
 * decimal, and returns it as an unsupported-operation engine error. The domain rule and its
 * wording live in two matching switches, so a new ValueDomain needs a case in both. The
 * below-bound and strength-range checks write their own wording inline.
 */
#include "value_checks.hpp"

#include <cmath>
#include <string>

#include "text.hpp"

namespace korval {

namespace {

// NaN fails every case, either through isfinite or isnan or because any comparison with NaN is
// false. -inf passes only Number, and +inf passes only Number and the two OrInfinite cases.
bool in_domain(double value, ValueDomain domain) {
    switch (domain) {
        case ValueDomain::Finite: return std::isfinite(value);
        case ValueDomain::NonNegative: return std::isfinite(value) && value >= 0.0;
        case ValueDomain::Positive: return std::isfinite(value) && value > 0.0;
        case ValueDomain::Number: return !std::isnan(value);
        // With no isfinite test, +inf passes (+inf >= 0.0) and -inf fails (-inf >= 0.0 is false).
        case ValueDomain::NonNegativeOrInfinite: return value >= 0.0;
        case ValueDomain::PositiveOrInfinite: return value > 0.0;
        case ValueDomain::UnitInterval: return value >= 0.0 && value <= 1.0;
        case ValueDomain::PositiveUpToOne: return value > 0.0 && value <= 1.0;
    }
    // Reached only for a value outside the listed enumerators, such as one cast from a stray
    // integer, since every listed case returns above.
    panic("value domain out of range");
}

std::string_view domain_words(ValueDomain domain) {
    switch (domain) {
        case ValueDomain::Finite: return " must be a finite value, got ";
        case ValueDomain::NonNegative: return " must be a finite non-negative value, got ";
        case ValueDomain::Positive: return " must be a finite positive value, got ";
        case ValueDomain::Number: return " must be a number, got ";
        case ValueDomain::NonNegativeOrInfinite: return " must be a non-negative value (inf allowed), got ";
        case ValueDomain::PositiveOrInfinite: return " must be a positive value (inf allowed), got ";
        case ValueDomain::UnitInterval: return " must be a value in [0, 1], got ";
        case ValueDomain::PositiveUpToOne: return " must be a value in (0, 1], got ";
    }
    panic("value domain out of range");
}

}  // namespace

Status require_in_domain(std::string_view what, double value, ValueDomain domain) {
    if (in_domain(value, domain)) return success();
    std::string detail(what);
    detail += domain_words(domain);
    detail += plain_decimal(value);
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

Status require_below(std::string_view what, double value, std::string_view bound_name, double bound) {
    // Strict: a value equal to the bound fails (5 against a bound of 5), and NaN in either operand
    // fails because the comparison is false.
    if (value < bound) return success();
    std::string detail(what);
    detail += " must be below ";
    detail += bound_name;
    detail += " = " + plain_decimal(bound) + ", got " + plain_decimal(value);
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

Status require_strength_in_range(std::string_view what, double value, const StrengthRange& range) {
    // Both ends are included, so low itself passes. A NaN value fails both comparisons and is
    // refused.
    if (value >= range.low && value <= range.high) return success();
    std::string detail(what);
    detail += " must lie within ";
    detail += range.range_name;
    detail += " of " + plain_decimal(range.low) + " to " + plain_decimal(range.high) + " MPa, got ";
    detail += plain_decimal(value);
    detail += " (strengths are in MPa, N/mm^2: ";
    detail += range.example;
    detail += ')';
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

}  // namespace korval
