#include "pivots.hpp"

namespace korval {

bool has_pivot_a_elements(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains) {
    bool any = false;
    for_each_pivot_a_element(section, 0.0, 1.0, prestrains, [&](const UsableStrain&) { any = true; });
    return any;
}

std::optional<PivotAElement> pivot_a_element(const ConcreteSection& section, double s, double c,
                                             std::span<const TendonPrestrain> prestrains, double eps0, double chi) {
    std::optional<PivotAElement> best;
    double best_ratio = 0.0;
    for_each_pivot_a_element(section, s, c, prestrains, [&](const UsableStrain& element) {
        const double limit = element.limit();
        const double total = eps0 + chi * element.level + element.eps_p0;
        if (!(total > 0.0) || !std::isfinite(limit)) return;
        const double ratio = total / element.eps_ud;
        if (!best || ratio > best_ratio) {
            best = PivotAElement{element.level, limit};
            best_ratio = ratio;
        }
    });
    if (best && best_ratio > 1.000000000001) return best;
    return std::nullopt;
}

}  // namespace korval
