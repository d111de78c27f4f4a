/*
 * Checks a box of finite coordinates against the exact range: first the two ends of each axis
 * against max_exact_coordinate, then the width of each axis against max_exact_width. The first
 * failure is returned as a detail string, and require_exact_range wraps that detail as a
 * DegeneratePolygon failure.
 */
#include "exact_range.hpp"

#include <cmath>

#include "text.hpp"

namespace korval {

namespace {

constexpr const char* range_text =
    "the exact range of geometry (coordinates within 1e10 mm of the origin, at most 1e6 mm across)";

// Both ends are tested, low first. With low = -2e10 and high = 5, the low end is the one reported.
std::optional<std::string> coordinate_violation(char axis, double low, double high) {
    for (double value : {low, high}) {
        if (std::fabs(value) > max_exact_coordinate) {
            return std::string(1, axis) + " = " + format_double(value) + " mm is beyond " + range_text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> width_violation(char axis, double low, double high) {
    // A box from -6e5 to 5e5 is 1.1e6 across, so it fails here even though each end is within
    // range.
    if (high - low > max_exact_width) {
        return std::string(1, axis) + " runs from " + format_double(low) + " to " + format_double(high) +
               " mm, beyond " + range_text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> exact_range_violation(const Bounds& box) {
    // The empty box from bounds_of (+inf minima, -inf maxima) reports no violation.
    if (!(box.xmin <= box.xmax)) return std::nullopt;  // no points
    if (auto found = coordinate_violation('x', box.xmin, box.xmax)) return found;
    if (auto found = coordinate_violation('y', box.ymin, box.ymax)) return found;
    if (auto found = width_violation('x', box.xmin, box.xmax)) return found;
    return width_violation('y', box.ymin, box.ymax);
}

Status require_exact_range(const Bounds& box) {
    if (std::optional<std::string> violation = exact_range_violation(box)) {
        return engine_error(EngineErrorKind::DegeneratePolygon, std::move(*violation));
    }
    return success();
}

}  // namespace korval
