#include "sizing_frame.hpp"

#include <cmath>

#include "geometry/measures.hpp"
#include "rc/section_properties.hpp"

namespace korval {

namespace {

constexpr int kKeptBits = 26;  // of the frame's numbers, against their scale

// 2^-26 of `scale`, taken down to a power of two; 0 (no rounding) for a scale that
// is 0 or not finite.
double quantum_of(double scale) {
    if (!(scale > 0.0) || !std::isfinite(scale)) return 0.0;
    return std::ldexp(1.0, std::ilogb(scale) - kKeptBits);
}

// The nearest multiple of `quantum` (exact: a power of two), or `value` itself.
double rounded_to(double value, double quantum) {
    return quantum > 0.0 ? std::nearbyint(value / quantum) * quantum : value;
}

Point moved(Point p, Point reference, double quantum) {
    return Point{rounded_to(p.x - reference.x, quantum), rounded_to(p.y - reference.y, quantum)};
}

void move_contour(Contour& contour, Point reference, double quantum) {
    for (Point& p : contour) p = moved(p, reference, quantum);
}

}  // namespace

Point sizing_reference(const ConcreteSection& section) {
    if (section.outer.empty()) return Point{};
    // The section's integrals are summed about a point of the outline's box, so the
    // centroid keeps the digits of its coordinates however far the section is drawn.
    const ConcreteProperties gross = concrete_section_properties(section, false);
    if (!std::isfinite(gross.cx) || !std::isfinite(gross.cy)) return Point{};
    return Point{gross.cx, gross.cy};
}

std::array<double, 3> action_about(const std::array<double, 3>& action, Point reference) {
    const auto& [n, m_y, m_x] = action;
    return {n, m_y - n * reference.x, m_x - n * reference.y};
}

CentredSizing centred_sizing(const ConcreteSection& section, std::span<const SizingTarget> targets) {
    const Point reference = sizing_reference(section);
    double extent = 0.0;
    if (!section.outer.empty()) {
        const Bounds box = bounds_of(section.outer);
        extent = std::fmax(box.xmax - box.xmin, box.ymax - box.ymin);
    }
    const double length_quantum = quantum_of(extent);

    CentredSizing centred{section, {targets.begin(), targets.end()}};
    ConcreteSection& s = centred.section;
    move_contour(s.outer, reference, length_quantum);
    for (Contour& hole : s.holes) move_contour(hole, reference, length_quantum);
    for (ConcreteRegion& region : s.regions) move_contour(region.polygon, reference, length_quantum);
    for (Bar& bar : s.bars) {
        const Point p = moved(Point{bar.x, bar.y}, reference, length_quantum);
        bar.x = p.x;
        bar.y = p.y;
    }
    for (Tendon& tendon : s.tendons) {
        const Point p = moved(Point{tendon.x, tendon.y}, reference, length_quantum);
        tendon.x = p.x;
        tendon.y = p.y;
    }
    for (ReinfZone& zone : s.zones) move_contour(zone.control_points, reference, length_quantum);

    for (SizingTarget& target : centred.targets) {
        auto& [n, m_y, m_x] = target.action;
        target.action = action_about(target.action, reference);
        // Each target on its own scale: sized alone or with others, it reads the same.
        const double moment_quantum = quantum_of(std::fabs(n) * extent + std::hypot(m_y, m_x));
        m_y = rounded_to(m_y, moment_quantum);
        m_x = rounded_to(m_x, moment_quantum);
    }
    return centred;
}

}  // namespace korval
