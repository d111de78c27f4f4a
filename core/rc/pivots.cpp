#include "pivots.hpp"

namespace korval {

bool has_pivot_a_elements(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains) {
    if (std::min(prestrains.size(), section.tendons.size()) > 0) return true;
    return std::any_of(section.bars.begin(), section.bars.end(),
                       [](const Bar& bar) { return bar.steel.hardening || bar.steel.explicit_eps_ud; });
}

std::optional<PivotAElement> pivot_a_element(const ConcreteSection& section, double s, double c,
                                             std::span<const TendonPrestrain> prestrains, double eps0, double chi) {
    std::optional<PivotAElement> best;
    double best_ratio = 0.0;
    auto consider = [&](double ratio, double level, double limit) {
        if (!std::isfinite(limit)) return;
        if (!best || ratio > best_ratio) {
            best = PivotAElement{level, limit};
            best_ratio = ratio;
        }
    };
    for (const Bar& bar : section.bars) {
        const SteelMaterial& steel = bar.steel;
        if (!steel.hardening && !steel.explicit_eps_ud) continue;
        const double level = c * bar.y - s * bar.x;
        const double strain = eps0 + chi * level;
        if (strain > 0.0) consider(strain / steel.eps_ud, level, steel.eps_ud);
    }
    const std::size_t count = std::min(prestrains.size(), section.tendons.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Tendon& tendon = section.tendons[i];
        const double eps_ud = tendon.strand.eps_ud;
        const double level = c * tendon.y - s * tendon.x;
        const double total = eps0 + chi * level + prestrains[i].eps_p0;
        if (total > 0.0) consider(total / eps_ud, level, eps_ud - prestrains[i].eps_p0);
    }
    if (best && best_ratio > 1.000000000001) return best;
    return std::nullopt;
}

}  // namespace korval
