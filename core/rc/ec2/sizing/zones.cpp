/*
 * Moves zone areas to individual bars and back again. sized_zones fixes each zone's weights from
 * the section's declared bar areas, and apply_zone_areas writes weight times zone area into a bar
 * vector. damp_zone_areas bounds each proposed area, and zone_area_totals sums the bars back per
 * zone for the report. The weights read the declared areas, so they must be taken before any area
 * is rewritten.
 */
#include "zones.hpp"

#include <cmath>

#include "panic.hpp"

namespace korval {

std::vector<SizedZone> sized_zones(const ConcreteSection& section) {
    std::vector<SizedZone> sized;
    for (const ReinfZone& zone : section.zones) {
        if (!zone.dimensionable || zone.bars.empty()) continue;
        double total = 0.0;
        for (std::uint64_t index : zone.bars) {
            check_index(index, section.bars.size());
            total += section.bars[index].area;
        }
        SizedZone entry{&zone, {}};
        entry.weights.reserve(zone.bars.size());
        for (std::uint64_t index : zone.bars) {
            entry.weights.push_back(total > 0.0 ? section.bars[index].area / total
                                                : 1.0 / static_cast<double>(zone.bars.size()));
        }
        sized.push_back(std::move(entry));
    }
    return sized;
}

void apply_zone_areas(std::vector<Bar>& bars, std::span<const SizedZone> zones, std::span<const double> areas) {
    if (areas.size() != zones.size()) panic("one area per sized zone");
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const std::vector<std::uint64_t>& members = zones[z].zone->bars;
        // The indices are not checked again here, so `bars` must hold at least as many entries as
        // the section that sized_zones read.
        for (std::size_t k = 0; k < members.size(); ++k) bars[members[k]].area = zones[z].weights[k] * areas[z];
    }
}

std::vector<double> damp_zone_areas(double area_scale, std::span<const double> solution,
                                    std::span<const double> current) {
    std::vector<double> damped(current.size());
    for (std::size_t z = 0; z < current.size(); ++z) {
        const double proposed = std::fmax(area_scale * solution[z], 0.0);
        // Example with current 100: a proposal of 350 gives 200, 30 gives 50, and NaN becomes 0
        // and is then raised to 50. A current area of 0 stays 0 for any proposal.
        damped[z] = std::fmin(2.0 * current[z], std::fmax(0.5 * current[z], proposed));
    }
    return damped;
}

std::vector<std::pair<std::string, double>> zone_area_totals(std::span<const SizedZone> zones,
                                                             const std::vector<Bar>& bars,
                                                             std::optional<double> floor) {
    const double least = floor && *floor > 0.0 ? *floor : 0.0;
    std::vector<std::pair<std::string, double>> totals;
    totals.reserve(zones.size());
    for (const SizedZone& sized : zones) {
        double sum = 0.0;
        for (std::uint64_t index : sized.zone->bars) sum += bars[index].area;
        totals.emplace_back(sized.zone->name, std::fmax(sum, least));
    }
    return totals;
}

}  // namespace korval
