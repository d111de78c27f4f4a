#include "carried_targets.hpp"

#include <utility>

#include "rc/biaxial.hpp"
#include "scale_search.hpp"

namespace korval {

namespace {

constexpr double kFactorTolerance = 1e-3;  // relative, on the common factor or on the least excess
constexpr std::uint64_t kFactorSteps = 200;
// The least answer of the search from 1: its bisection from [1, 2] stops at
// [1, 1 + 2^-10] once the interval is within the tolerance.
constexpr double kLeastExcess = 0x1p-10;

}  // namespace

bool target_carried(const ConcreteSection& section, const SizingTarget& target,
                    std::span<const TendonPrestrain> prestrains) {
    const auto& [n, m_y, m_x] = target.action;
    if (diagram_point_inside(biaxial_diagram(section, n, kCarriedCoarseAngles, prestrains), m_x, m_y)) return true;
    return diagram_point_inside(biaxial_diagram(section, n, kCarriedAngles, prestrains), m_x, m_y);
}

std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const TendonPrestrain> prestrains,
                                      const std::function<void(double)>& scale_to) {
    std::vector<std::size_t> outside;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (!target_carried(work, targets[t], prestrains)) outside.push_back(t);
    }
    if (outside.empty()) return 1.0;

    auto trial = [&](double factor) {
        scale_to(factor);
        for (std::size_t& t : outside) {
            if (target_carried(work, targets[t], prestrains)) continue;
            // The target that failed comes first next time: it is the likeliest to fail again.
            std::swap(t, outside.front());
            return ScaleTrial{true};
        }
        return ScaleTrial{false};
    };
    double factor = 0.0;
    if (!trial(1.0 + kLeastExcess).short_of_target) {
        // Targets just outside: the least factor is narrowed between 1 and this one in
        // units of its excess, so that the areas grow by about what they lack. The
        // search's first trial is the one just made.
        const std::optional<ScaleFound> found = search_scale(
            0.0, kFactorTolerance, kFactorSteps,
            [&](double units) { return units == 1.0 ? ScaleTrial{false} : trial(1.0 + units * kLeastExcess); }, 0);
        factor = 1.0 + found->scale * kLeastExcess;
    } else {
        const std::optional<ScaleFound> found = search_scale(1.0, kFactorTolerance, kFactorSteps, trial);
        if (!found) return std::nullopt;
        factor = found->scale;
    }
    scale_to(factor);
    return factor;
}

std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const SizedZone> zones, std::vector<double>& areas,
                                      std::span<const TendonPrestrain> prestrains) {
    const std::vector<double> sized = areas;
    return carrying_factor(work, targets, prestrains, [&](double factor) {
        for (std::size_t z = 0; z < zones.size(); ++z) areas[z] = factor * sized[z];
        apply_zone_areas(work.bars, zones, areas);
    });
}

}  // namespace korval
