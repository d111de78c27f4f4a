#include "carried_targets.hpp"

#include <utility>

#include "rc/biaxial.hpp"
#include "scale_search.hpp"

namespace korval {

namespace {

constexpr double kFactorTolerance = 1e-3;  // relative, on the common factor
constexpr std::uint64_t kFactorSteps = 200;

}  // namespace

Carrying target_carrying(const ConcreteSection& section, const SizingTarget& target,
                         std::span<const TendonPrestrain> prestrains, double tolerance) {
    const auto& [n, m_y, m_x] = target.action;
    if (diagram_point_inside(biaxial_diagram(section, n, kCarriedCoarseAngles, prestrains), m_x, m_y)) {
        return Carrying::Inside;
    }
    const BiaxialDiagram diagram = biaxial_diagram(section, n, kCarriedAngles, prestrains);
    if (diagram_point_inside(diagram, m_x, m_y)) return Carrying::Inside;
    const std::size_t count = diagram.m_x.size();
    if (count < 3 || !(tolerance > 0.0)) return Carrying::Outside;
    double centre_x = 0.0, centre_y = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        centre_x += diagram.m_x[i];
        centre_y += diagram.m_y[i];
    }
    centre_x /= static_cast<double>(count);
    centre_y /= static_cast<double>(count);
    // The target brought towards the centre by tolerance / (1 + tolerance) of the way.
    const double pull = tolerance / (1.0 + tolerance);
    const bool within = diagram_point_inside(diagram, m_x - pull * (m_x - centre_x), m_y - pull * (m_y - centre_y));
    return within ? Carrying::WithinTolerance : Carrying::Outside;
}

std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const TendonPrestrain> prestrains, double tolerance,
                                      const std::function<void(double)>& scale_to) {
    std::vector<std::size_t> outside;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (target_carrying(work, targets[t], prestrains, tolerance) == Carrying::Outside) outside.push_back(t);
    }
    if (outside.empty()) return 1.0;

    auto trial = [&](double factor) {
        scale_to(factor);
        for (std::size_t& t : outside) {
            if (target_carrying(work, targets[t], prestrains, 0.0) == Carrying::Inside) continue;
            // The target that failed comes first next time: it is the likeliest to fail again.
            std::swap(t, outside.front());
            return ScaleTrial{true};
        }
        return ScaleTrial{false};
    };
    const std::optional<ScaleFound> found = search_scale(1.0, kFactorTolerance, kFactorSteps, trial);
    if (!found) return std::nullopt;
    scale_to(found->scale);
    return found->scale;
}

std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const SizedZone> zones, std::vector<double>& areas,
                                      std::span<const TendonPrestrain> prestrains, double tolerance) {
    const std::vector<double> sized = areas;
    return carrying_factor(work, targets, prestrains, tolerance, [&](double factor) {
        for (std::size_t z = 0; z < zones.size(); ++z) areas[z] = factor * sized[z];
        apply_zone_areas(work.bars, zones, areas);
    });
}

}  // namespace korval
