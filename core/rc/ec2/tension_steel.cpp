/*
 * Walks the bars, then the bonded tendons when asked, and keeps only those strictly beyond the
 * centroid on the tension side. One shared accumulator builds the count, the bar area, the design
 * chord and the force-weighted height in a single pass.
 */
#include "tension_steel.hpp"

#include <cmath>
#include <optional>

namespace korval {

TensionSteel tension_steel(const ConcreteSection& section, double centroid_y, bool top, TensionTies ties) {
    const auto beyond = [&](double y) { return top ? y > centroid_y : y < centroid_y; };
    TensionSteel steel;
    // Weights are design forces over the first piece's strength: a common strength
    // divides out exactly.
    std::optional<double> reference;
    double weight_sum = 0.0, moment = 0.0, level_sum = 0.0;
    const auto take = [&](double y, double area, double strength, double along) {
        if (!reference) reference = strength;
        // Example: two bars of 500 mm^2 at f_yd 435, at y 40 and y 60, each weigh 500 because the
        // strength ratio is exactly 1, giving a level of 50.
        const double weight = area * (strength / *reference) * along;
        ++steel.count;
        steel.chord += area * strength * along;
        weight_sum += weight;
        moment += weight * y;
        level_sum += y;
    };
    for (const Bar& bar : section.bars) {
        if (!beyond(bar.y)) continue;
        steel.bar_area += bar.area;
        take(bar.y, bar.area, bar.steel.f_yd, 1.0);
    }
    if (ties == TensionTies::BarsAndBondedTendons) {
        for (const Tendon& tendon : section.tendons) {
            if (tendon.bond != BondState::Bonded || !beyond(tendon.y)) continue;
            take(tendon.y, tendon.area, tendon.strand.f_pd, tendon_direction_cosine(tendon));
        }
    }
    if (steel.count > 0) {
        steel.level = weight_sum > 0.0 ? moment / weight_sum : level_sum / static_cast<double>(steel.count);
    }
    return steel;
}

}  // namespace korval
