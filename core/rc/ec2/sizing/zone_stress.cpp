/*
 * Runs two passes over the listed bars. The first checks every index and sums the area. The second
 * evaluates each bar's strain on the plane, applies the bar law, and accumulates the weighted
 * stress and its moments about the axes.
 */
#include "zone_stress.hpp"

#include "panic.hpp"

namespace korval {

std::array<double, 3> zone_mean_bar_stress(const ConcreteSection& section, std::span<const std::uint64_t> bars,
                                           const StrainPlane& plane) {
    if (bars.empty()) return {0.0, 0.0, 0.0};
    double total = 0.0;
    for (std::uint64_t index : bars) {
        check_index(index, section.bars.size());
        total += section.bars[index].area;
    }
    // A total of zero or less switches to equal weights, so the sums stay finite: four bars of
    // area 0 each take 0.25 of their stress.
    const bool by_area = total > 0.0;
    const double equal_share = 1.0 / static_cast<double>(bars.size());
    double mean = 0.0, sum_x = 0.0, sum_y = 0.0;
    for (std::uint64_t index : bars) {
        const Bar& bar = section.bars[index];
        const double eps = (plane.eps0 + plane.chi_x * bar.x) + plane.chi_y * bar.y;
        // The bar law of the section resultants: nothing in compression unless confined.
        const double stress = eps < 0.0 && !bar.confined ? 0.0 : steel_law_stress(bar.steel, eps);
        const double t = by_area ? (bar.area / total) * stress : equal_share * stress;
        mean += t;
        sum_x += t * bar.x;
        sum_y += t * bar.y;
    }
    return {mean, sum_x, sum_y};
}

}  // namespace korval
