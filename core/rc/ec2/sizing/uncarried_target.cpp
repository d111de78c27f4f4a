#include "uncarried_target.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "rc/section_properties.hpp"
#include "sizing_frame.hpp"
#include "text.hpp"

namespace korval {

namespace {

// A direction is named by a component at least tan(22.5 deg) of the other.
constexpr double kNamedShare = 0.41421356237309503;
// Moments and lever arms below this share of the section's own scale count as none.
constexpr double kNegligible = 1e-9;

struct Side {
    std::string name;    // "top (+y)", "bottom right (+x, -y)", ...
    bool vertical;       // named by its y component: the sign of m_x is the one to check
};

// The side of the section that the tension direction (dx, dy) points to.
Side side_towards(double dx, double dy) {
    const bool vertical = std::fabs(dy) >= kNamedShare * std::fabs(dx);
    const bool horizontal = std::fabs(dx) >= kNamedShare * std::fabs(dy);
    std::string words, axes;
    if (vertical) {
        words = dy > 0.0 ? "top" : "bottom";
        axes = dy > 0.0 ? "+y" : "-y";
    }
    if (horizontal) {
        words += std::string(words.empty() ? "" : " ") + (dx > 0.0 ? "right" : "left");
        axes = std::string(dx > 0.0 ? "+x" : "-x") + (axes.empty() ? "" : ", " + axes);
    }
    return Side{words + " (" + axes + ")", vertical};
}

std::string target_words(const std::string& name) {
    if (name.empty()) return "the target";
    std::string words = "target ";
    append_quoted(words, name);
    return words;
}

EngineError uncarried(const ConcreteSection& section, std::span<const SizingTarget> targets,
                      const std::vector<Point>& sized_bars, std::string_view what) {
    std::string detail = "section non-dimensionnable: ";
    detail += what;
    detail += " exceeds the concrete-limited capacity";

    const ConcreteProperties gross = concrete_section_properties(section, false);
    const Point centroid = sizing_reference(section);
    const double size = std::sqrt(std::fabs(gross.area));

    // A compression beyond the plain concrete's squash load: no tension steel helps.
    const double squash = section.concrete.f_cd * std::fabs(gross.area);
    for (const SizingTarget& target : targets) {
        if (!(-target.action[0] >= squash)) continue;
        detail += "; " + target_words(target.name) +
                  " compresses the section beyond what its concrete carries: enlarge the section or raise the "
                  "concrete grade (bars carry compression only when added with confined=True)";
        return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
    }
    for (const SizingTarget& target : targets) {
        // Tension grows towards (m_y, m_x) about the centroid: m_x = integral sigma y.
        const auto [n, dx, dy] = action_about(target.action, centroid);
        const double moment = std::hypot(dx, dy);
        if (!(moment > kNegligible * std::fabs(n) * size)) continue;
        bool stretched_bar = false;
        for (const Point& bar : sized_bars) {
            stretched_bar =
                stretched_bar || (bar.x - centroid.x) * dx + (bar.y - centroid.y) * dy > kNegligible * size * moment;
        }
        if (stretched_bar) continue;
        const Side side = side_towards(dx, dy);
        detail += "; " + target_words(target.name) + " stretches the " + side.name +
                  " of the section, where no sized bar lies: add bars there, or check the sign of ";
        detail += side.vertical ? "m_x (m_x = integral of sigma y dA: a moment that compresses the top fibre is "
                                  "negative)"
                                : "m_y (m_y = integral of sigma x dA: a moment that compresses the right fibre is "
                                  "negative)";
        return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
    }
    detail += "; the compressed concrete limits the capacity: enlarge the section or raise the concrete grade";
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

}  // namespace

EngineError uncarried_zone_targets(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                   std::span<const SizedZone> zones) {
    std::vector<Point> bars;
    for (const SizedZone& sized : zones) {
        for (std::uint64_t index : sized.zone->bars) {
            bars.push_back(Point{section.bars[index].x, section.bars[index].y});
        }
    }
    return uncarried(section, targets, bars, "target action");
}

EngineError uncarried_target(const ConcreteSection& section, const std::array<double, 3>& target,
                             std::string_view what) {
    std::vector<Point> bars;
    for (const Bar& bar : section.bars) bars.push_back(Point{bar.x, bar.y});
    const SizingTarget aimed{"", target};
    return uncarried(section, std::span(&aimed, 1), bars, what);
}

}  // namespace korval
