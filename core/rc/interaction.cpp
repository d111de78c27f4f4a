#include "interaction.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "concrete_laws.hpp"
#include "ordered_sweep.hpp"
#include "resultants.hpp"
#include "section_properties.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct DiagramPoint {
    double n = 0.0;
    double m = 0.0;
};

// Sampled planes: at least 8 of them.
std::size_t sample_count(std::uint64_t n_points) { return std::max<std::uint64_t>(n_points, 8); }

// The extreme levels y' = c y - s x of the outer contour's vertices; holes, bars
// and tendons do not enter them.
struct Levels {
    double top = -kInf;
    double bottom = kInf;
};

Levels outline_levels(const ConcreteSection& section, double c, double s) {
    Levels levels;
    for (const Point& p : section.outer) {
        const double level = c * p.y - s * p.x;
        levels.top = std::max(levels.top, level);
        levels.bottom = std::min(levels.bottom, level);
    }
    return levels;
}

// Sorted by N (stable: equal N keep their order), then thinned: a point whose N
// lies within (|N_kept| + |N| + 1) 1e-6 of the last kept point is dropped with its
// moment. Points with a NaN force or moment (an outline without area gives them)
// are dropped first, since the sort needs comparable values.
MomentInteraction sorted_diagram(std::vector<DiagramPoint> points) {
    std::erase_if(points, [](const DiagramPoint& p) { return std::isnan(p.n) || std::isnan(p.m); });
    std::stable_sort(points.begin(), points.end(),
                     [](const DiagramPoint& a, const DiagramPoint& b) { return a.n < b.n; });
    MomentInteraction diagram;
    for (const DiagramPoint& p : points) {
        if (!diagram.n.empty()) {
            const double kept = diagram.n.back();
            if ((std::fabs(kept) + std::fabs(p.n) + 1.0) * 1e-6 > std::fabs(p.n - kept)) continue;
        }
        diagram.n.push_back(p.n);
        diagram.m.push_back(p.m);
    }
    return diagram;
}

// The strain that closes the diagram on the tension side: the smallest usable
// strain of the bars and tendons that enforce one, else the largest yield strain
// of the bars; none for a section without bars and such tendons.
std::optional<double> tension_end_strain(const ConcreteSection& section,
                                         std::span<const TendonPrestrain> prestrains) {
    double u = kInf;
    for (const Bar& bar : section.bars) {
        if (bar.steel.hardening || bar.steel.explicit_eps_ud) u = std::min(u, bar.steel.eps_ud);
    }
    const std::size_t covered = std::min(prestrains.size(), section.tendons.size());
    for (std::size_t i = 0; i < covered; ++i) u = std::min(u, section.tendons[i].strand.eps_ud - prestrains[i].eps_p0);
    if (std::isfinite(u)) return u;
    if (section.bars.empty()) return std::nullopt;
    double yield = 0.0;
    for (const Bar& bar : section.bars) yield = std::max(yield, bar.steel.eps_yd);
    return yield;
}

}  // namespace

MomentInteraction moment_interaction_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points,
                                             std::span<const TendonPrestrain> prestrains) {
    const std::size_t count = sample_count(n_points);
    const double s = std::sin(theta), c = std::cos(theta);
    const StrainPair strains = law_strain_pair(section.concrete);
    const double eps_cu = strains.eps_cu;
    const Levels levels = outline_levels(section, c, s);
    const double d = levels.top - levels.bottom;
    const SectionLayout layout = section_layout(section);

    // Neutral-axis depths x_i = d exp(-ln 50 (1 - i / (count - 1))), from d/50 to d;
    // -eps_cu at the top, zero strain at depth x_i below it.
    std::vector<DiagramPoint> points = ordered_sweep<DiagramPoint>(count, [&](std::size_t i) {
        const double fraction = static_cast<double>(i) / static_cast<double>(count - 1);
        const double x = d * std::exp(-3.912023005428146 * (1.0 - fraction));
        const StrainPlane plane{(levels.top - x) * eps_cu / x, s * eps_cu / x, -c * eps_cu / x};
        const SectionTangent t = layout_forces(layout, plane, prestrains);
        return DiagramPoint{t.n, std::hypot(t.s_x, t.s_y)};
    });

    auto uniform = [&](double eps) { return DiagramPoint{layout_forces(layout, {eps, 0.0, 0.0}, prestrains).n, 0.0}; };
    if (std::optional<double> u = tension_end_strain(section, prestrains)) points.push_back(uniform(*u));
    points.push_back(uniform(-strains.eps_c));
    return sorted_diagram(std::move(points));
}

MomentInteraction bounded_strain_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points) {
    const std::size_t count = sample_count(n_points);
    const double s = std::sin(theta), c = std::cos(theta);
    const StrainPair strains = law_strain_pair(section.concrete);
    const Levels levels = outline_levels(section, c, s);
    const ConcreteProperties gross = concrete_section_properties(section, false);
    const SectionLayout layout = section_layout(section);

    struct BarLimit {
        double level;
        double eps_ud;
    };
    std::vector<BarLimit> bars;
    bars.reserve(section.bars.size());
    double smallest_eps_ud = kInf;
    for (const Bar& bar : section.bars) {
        bars.push_back({c * bar.y - s * bar.x, bar.steel.eps_ud});
        smallest_eps_ud = std::min(smallest_eps_ud, bar.steel.eps_ud);
    }

    // The point of a plane without tendons, its moment about the gross centroid.
    auto point_of = [&](const StrainPlane& plane) {
        const SectionTangent t = layout_forces(layout, plane, {});
        return DiagramPoint{t.n, std::hypot(t.s_y - gross.cy * t.n, t.s_x - gross.cx * t.n)};
    };

    // Levels y_j from the bottom to a quarter depth above the top. The curvature k
    // of the plane k (y_j - y') is the largest that keeps the top fibre within
    // eps_cu and every bar within +-eps_ud.
    const double upper = levels.top + (levels.top - levels.bottom) / 4.0;
    const double span = upper - levels.bottom;
    std::vector<std::optional<DiagramPoint>> sampled =
        ordered_sweep<std::optional<DiagramPoint>>(count, [&](std::size_t j) -> std::optional<DiagramPoint> {
            const double y = levels.bottom + static_cast<double>(j) * span / static_cast<double>(count - 1);
            double k = levels.top > y ? strains.eps_cu / (levels.top - y) : kInf;
            for (const BarLimit& bar : bars) {
                const double gap = std::fabs(y - bar.level);
                if (!(gap > 1e-9)) continue;
                const double ratio = bar.eps_ud / gap;
                if (!std::isnan(ratio)) k = std::min(k, ratio);
            }
            if (!std::isfinite(k)) return std::nullopt;
            return point_of(StrainPlane{y * k, s * k, -c * k});
        });

    std::vector<DiagramPoint> points;
    points.reserve(sampled.size() + 2);
    for (const std::optional<DiagramPoint>& p : sampled) {
        if (p) points.push_back(*p);
    }
    points.push_back(point_of({-strains.eps_c, 0.0, 0.0}));
    if (std::isfinite(smallest_eps_ud)) points.push_back(point_of({smallest_eps_ud, 0.0, 0.0}));
    return sorted_diagram(std::move(points));
}

double interaction_capacity_at(const MomentInteraction& diagram, double n) {
    const std::vector<double>& ns = diagram.n;
    const std::vector<double>& ms = diagram.m;
    if (ns.size() < 2) return 0.0;
    if (n < ns.front() || n > ns.back()) return 0.0;
    for (std::size_t i = 0; i + 1 < ns.size(); ++i) {
        if (n <= ns[i + 1]) {
            const double t = ns[i + 1] > ns[i] ? (n - ns[i]) / (ns[i + 1] - ns[i]) : 0.0;
            return ms[i] + t * (ms[i + 1] - ms[i]);
        }
    }
    return ms.back();  // only a NaN n gets here
}

bool interaction_point_inside(const MomentInteraction& diagram, double n, double m) {
    double largest = 0.0;
    for (double value : diagram.m) largest = std::max(largest, value);
    return std::fabs(m) <= interaction_capacity_at(diagram, n) + 1e-9 * largest;
}

double interaction_delta_m(const MomentInteraction& diagram, double n, double m) {
    const double capacity = interaction_capacity_at(diagram, n);
    if (capacity <= 0.0) return m == 0.0 ? 0.0 : kInf;
    return std::fabs(m) - capacity;
}

double interaction_utilization(const MomentInteraction& diagram, double n, double m) {
    if (m == 0.0) return 0.0;
    const double capacity = interaction_capacity_at(diagram, n);
    if (capacity <= 0.0) return kInf;
    return std::fabs(m) / capacity;
}

}  // namespace korval
