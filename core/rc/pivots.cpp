/*
 * Implements the pivot-A element tests. Each test walks the participating bars and tendons through
 * for_each_pivot_a_element and keeps the element with the largest ratio. The two public tests
 * differ only in the ratio they compute, and return the element's level and limit.
 * has_pivot_a_elements only asks whether the walk visits anything.
 */
#include "pivots.hpp"

#include <limits>

namespace korval {

bool has_pivot_a_elements(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains) {
    bool any = false;
    // Only presence matters here, so any orientation serves; s = 0, c = 1 is used.
    for_each_pivot_a_element(section, 0.0, 1.0, prestrains, [&](const UsableStrain&) { any = true; });
    return any;
}

namespace {

// The element of the pivot-A test with the largest `ratio(element)` (bars first, then
// tendons, in section order; the first of equal ratios), when that ratio passes
// 1.000000000001; none otherwise. A NaN ratio leaves the element out.
template <class Ratio>
std::optional<PivotAElement> largest_ratio(const ConcreteSection& section, double s, double c,
                                           std::span<const TendonPrestrain> prestrains, const Ratio& ratio) {
    std::optional<PivotAElement> best;
    double best_ratio = 0.0;
    for_each_pivot_a_element(section, s, c, prestrains, [&](const UsableStrain& element) {
        const double r = ratio(element);
        if (std::isnan(r)) return;
        // The strict comparison keeps the first of equal ratios. The initial best_ratio of 0 never
        // competes, since the first element always sets it.
        if (!best || r > best_ratio) {
            best = PivotAElement{element.level, element.limit()};
            best_ratio = r;
        }
    });
    // The small margin above 1 keeps an element lying exactly at its limit, up to rounding, from
    // counting as passed.
    if (best && best_ratio > 1.000000000001) return best;
    return std::nullopt;
}

// largest_ratio skips NaN ratios, so returning this drops an element from the test.
constexpr double kLeftOut = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::optional<PivotAElement> pivot_a_element(const ConcreteSection& section, double s, double c,
                                             std::span<const TendonPrestrain> prestrains, double eps0, double chi) {
    return largest_ratio(section, s, c, prestrains, [&](const UsableStrain& element) {
        const double total = eps0 + chi * element.level + element.eps_p0;
        // Only elements in tension (total strain with prestrain above 0) and with a finite limit
        // are ranked. The ratio is total strain over eps_ud, e.g. 0.012 / 0.01 = 1.2.
        if (!(total > 0.0) || !std::isfinite(element.limit())) return kLeftOut;
        return total / element.eps_ud;
    });
}

std::optional<PivotAElement> passed_element(const ConcreteSection& section, double s, double c,
                                            std::span<const TendonPrestrain> prestrains, double eps0, double chi) {
    return largest_ratio(section, s, c, prestrains, [&](const UsableStrain& element) {
        const double limit = element.limit();
        // A limit that is not positive is dropped, since dividing by it would reverse the ordering
        // of the ratios.
        if (!(limit > 0.0) || !std::isfinite(limit)) return kLeftOut;
        return (eps0 + chi * element.level) / limit;
    });
}

}  // namespace korval
