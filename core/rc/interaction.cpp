#include "interaction.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "bisection.hpp"
#include "concrete_laws.hpp"
#include "ordered_sweep.hpp"
#include "pivot_c.hpp"
#include "resultants.hpp"
#include "section_properties.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct DiagramPoint {
    double n = 0.0;
    double m = 0.0;    // moment magnitude about the diagram's reference point
    double m_x = 0.0;  // its components, integral sigma y and integral sigma x
    double m_y = 0.0;
};

double dot(const DiagramPoint& a, double m_x, double m_y) { return a.m_x * m_x + a.m_y * m_y; }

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

// The curvatures of the pivot-C planes in the section's axes, chi <= 0, at which a
// bar, or a tendon through `prestrains`, reaches a break strain of its law: a
// point area changes its tangent there at once, so the curve of resultants has a
// kink, which the diagram takes as a vertex. Unconfined bars carry nothing in
// compression and have none.
void add_break_curvatures(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains,
                          const PivotCPlanes& planes, double s, double c, std::vector<double>& curvatures) {
    // The strain at level y' is planes.strain + chi (y' - planes.level), plus `offset`.
    auto add = [&](double x, double y, double offset, const std::vector<double>& breaks) {
        const double arm = c * y - s * x - planes.level;
        for (double strain : breaks) {
            const double chi = (strain - offset - planes.strain) / arm;
            if (chi > planes.chi_bottom && chi < 0.0) curvatures.push_back(chi);
        }
    };
    for (const Bar& bar : section.bars) {
        if (bar.confined) add(bar.x, bar.y, 0.0, bar.steel.break_strains);
    }
    const std::size_t covered = std::min(prestrains.size(), section.tendons.size());
    for (std::size_t i = 0; i < covered; ++i) {
        const Tendon& tendon = section.tendons[i];
        add(tendon.x, tendon.y, prestrains[i].eps_p0, tendon.strand.break_strains);
    }
}

// The wholly compressed planes between the last plane of either sweep (the
// neutral axis at the bottom of the outline) and the compression end (the uniform
// plane -eps_c): they turn about the pivot-C level of the outline. Sampled at
// max(count / 4, 8) curvatures chi_B (1 - i / (steps + 1))^2, closer together
// towards the uniform plane, where the moment changes fastest against N, and at
// the kinks of the bars and tendons.
struct FullyCompressedPlanes {
    PivotCPlanes pivot;
    double s = 0.0, c = 0.0;
    // Ascending from chi_B to 0, both ends included (for the minima below); none
    // for an outline without depth.
    std::vector<double> curvatures;

    // The plane eps0' + chi y' in the section's axes.
    StrainPlane plane(double chi) const { return StrainPlane{pivot.eps0(chi), -s * chi, c * chi}; }
};

FullyCompressedPlanes fully_compressed_planes(const ConcreteSection& section,
                                              std::span<const TendonPrestrain> prestrains, const Levels& levels,
                                              const StrainPair& strains, double s, double c, std::size_t count) {
    FullyCompressedPlanes planes;
    const double depth = levels.top - levels.bottom;
    if (!(depth > 0.0) || !std::isfinite(depth)) return planes;
    planes.pivot = pivot_c_planes(levels.top, depth, strains.eps_c, strains.eps_cu);
    planes.s = s;
    planes.c = c;
    const std::size_t steps = std::max<std::size_t>(count / 4, 8);
    std::vector<double>& curvatures = planes.curvatures;
    curvatures.reserve(steps + 2);
    for (std::size_t i = 0; i <= steps + 1; ++i) {
        const double rest = 1.0 - static_cast<double>(i) / static_cast<double>(steps + 1);
        curvatures.push_back(planes.pivot.chi_bottom * rest * rest);
    }
    add_break_curvatures(section, prestrains, planes.pivot, s, c, curvatures);
    std::sort(curvatures.begin(), curvatures.end());
    curvatures.erase(std::unique(curvatures.begin(), curvatures.end()), curvatures.end());
    return planes;
}

// The planes, among those of one family sampled along its parameter, where the
// moment's magnitude has a minimum that no chord follows: where the moment turns
// by more than a right angle between two neighbouring samples (a kink down to 0
// when the moment changes sign), the plane between them found by bisection on the
// moment's projection on the change between the neighbours (the zero of the
// moment itself when it changes sign along a line). `point_at(parameter)` gives
// the point of the family's plane, or nothing where there is none (a bracket end
// there, and no minimum).
template <class PointAt>
std::vector<DiagramPoint> moment_minima(std::span<const double> parameters, std::span<const DiagramPoint> sampled,
                                        const PointAt& point_at) {
    if (sampled.size() < 2) return {};
    // A moment of rounding size (the uniform plane of a symmetric section) has no
    // direction: the magnitude's minimum is that end.
    double largest = 0.0;
    for (const DiagramPoint& p : sampled) largest = std::max(largest, p.m);
    std::vector<std::size_t> kinks;
    for (std::size_t i = 0; i + 1 < sampled.size(); ++i) {
        const DiagramPoint& a = sampled[i];
        const DiagramPoint& b = sampled[i + 1];
        if (std::min(a.m, b.m) > 1e-9 * largest && dot(a, b.m_x, b.m_y) < 0.0) kinks.push_back(i);
    }
    const std::vector<std::optional<DiagramPoint>> minima =
        ordered_sweep<std::optional<DiagramPoint>>(kinks.size(), [&](std::size_t k) {
            const std::size_t i = kinks[k];
            const DiagramPoint& a = sampled[i];
            const DiagramPoint& b = sampled[i + 1];
            const double along_x = b.m_x - a.m_x, along_y = b.m_y - a.m_y;
            auto projection = [&](double t) {
                const std::optional<DiagramPoint> p = point_at(t);
                return p ? dot(*p, along_x, along_y) : 0.0;
            };
            const double lo = parameters[i], hi = parameters[i + 1];
            return point_at(bisect(lo, hi, dot(a, along_x, along_y), 1e-6 * std::fabs(hi - lo), projection));
        });
    std::vector<DiagramPoint> found;
    for (const std::optional<DiagramPoint>& p : minima) {
        if (p) found.push_back(*p);
    }
    return found;
}

// Adds to `points` the points of the fully compressed planes, `sampled` in the
// order of their curvatures, without the two ends (each diagram has them from its
// sweep and its compression end), and their minima.
template <class PointOf>
void add_fully_compressed_points(const FullyCompressedPlanes& planes, std::span<const DiagramPoint> sampled,
                                 const PointOf& point_of, std::vector<DiagramPoint>& points) {
    if (sampled.size() < 2) return;
    const std::vector<DiagramPoint> minima =
        moment_minima(planes.curvatures, sampled, [&](double chi) -> std::optional<DiagramPoint> {
            return point_of(planes.plane(chi));
        });
    points.insert(points.end(), sampled.begin() + 1, sampled.end() - 1);
    points.insert(points.end(), minima.begin(), minima.end());
}

// Where the axial force jumps across one step of a sweep by more than
// kWideStep times the wider of its neighbouring steps (the neutral axis crossing
// a flange or a heavy layer of steel), that step is split into equal parts of the
// parameter, as many as the ratio (at most kMostParts), so that the chord across
// it does not stand for a stretch of the curve that no plane was sampled on.
// `parameters` and `sampled` stay in the sweep's order.
constexpr double kWideStep = 2.0;
constexpr std::size_t kMostParts = 64;

template <class PointAt>
void refine_wide_steps(std::vector<double>& parameters, std::vector<DiagramPoint>& sampled,
                       const PointAt& point_at) {
    const std::size_t count = sampled.size();
    if (count < 3) return;
    auto gap = [&](std::size_t i) { return std::fabs(sampled[i + 1].n - sampled[i].n); };
    struct Split {
        std::size_t step;
        double parameter;
    };
    std::vector<Split> splits;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const double before = i > 0 ? gap(i - 1) : 0.0;
        const double after = i + 2 < count ? gap(i + 1) : 0.0;
        const double wider = std::max(before, after);
        if (!(gap(i) > kWideStep * wider) || !(wider > 0.0)) continue;
        const double ratio = std::ceil(gap(i) / wider);
        const std::size_t parts = ratio < static_cast<double>(kMostParts) ? static_cast<std::size_t>(ratio)
                                                                            : kMostParts;
        for (std::size_t p = 1; p < parts; ++p) {
            const double t = static_cast<double>(p) / static_cast<double>(parts);
            splits.push_back({i, parameters[i] + t * (parameters[i + 1] - parameters[i])});
        }
    }
    if (splits.empty()) return;
    const std::vector<std::optional<DiagramPoint>> added = ordered_sweep<std::optional<DiagramPoint>>(
        splits.size(), [&](std::size_t k) { return point_at(splits[k].parameter); });
    std::vector<double> merged_parameters;
    std::vector<DiagramPoint> merged;
    merged_parameters.reserve(count + splits.size());
    merged.reserve(count + splits.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        merged_parameters.push_back(parameters[i]);
        merged.push_back(sampled[i]);
        for (; next < splits.size() && splits[next].step == i; ++next) {
            if (!added[next]) continue;
            merged_parameters.push_back(splits[next].parameter);
            merged.push_back(*added[next]);
        }
    }
    parameters = std::move(merged_parameters);
    sampled = std::move(merged);
}

// Sorted by N (stable: equal N keep their order), then thinned: a point whose N
// lies within (|N_kept| + |N| + 1) 1e-6 of the last kept point is dropped with its
// moment. Points with a NaN force or moment (an outline without area gives them)
// are dropped first, since the sort needs comparable values. Each kept point also
// gives its moment in the sense of the orientation (s, c) = (sin theta, cos theta).
MomentInteraction sorted_diagram(std::vector<DiagramPoint> points, double s, double c) {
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
        diagram.m_theta.push_back(dot(p, -c, s));
    }
    return diagram;
}

// The record of the planes of theta, `points`, with the planes of theta + pi,
// `opposite`, as the other side of what the section carries; both signed in the
// sense of theta, (s, c) = (sin theta, cos theta).
MomentInteraction interaction_record(std::vector<DiagramPoint> points, std::vector<DiagramPoint> opposite, double s,
                                     double c) {
    MomentInteraction diagram = sorted_diagram(std::move(points), s, c);
    MomentInteraction other = sorted_diagram(std::move(opposite), s, c);
    diagram.opposite_n = std::move(other.n);
    diagram.opposite_m = std::move(other.m_theta);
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

// The points of the plastic surface's planes for the orientation (s, c) = (sin theta,
// cos theta), unsorted: the sweep and its minima, the fully compressed planes and
// the two ends.
std::vector<DiagramPoint> plastic_surface_points(const ConcreteSection& section, const SectionLayout& layout,
                                                 std::span<const TendonPrestrain> prestrains, std::size_t count,
                                                 double s, double c) {
    const StrainPair strains = law_strain_pair(section.concrete);
    const double eps_cu = strains.eps_cu;
    const Levels levels = outline_levels(section, c, s);
    const double d = levels.top - levels.bottom;

    // The point of a plane, its moment about the origin.
    auto point_of = [&](const StrainPlane& plane) {
        const SectionTangent t = layout_forces(layout, plane, prestrains);
        return DiagramPoint{t.n, std::hypot(t.s_x, t.s_y), t.s_y, t.s_x};
    };

    // One sweep: the neutral-axis depths x_i = d exp(-ln 50 (1 - i / (count - 1))),
    // from d/50 to d, with -eps_cu at the top and zero strain at depth x_i below it;
    // then the fully compressed planes.
    std::vector<double> depths(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double fraction = static_cast<double>(i) / static_cast<double>(count - 1);
        depths[i] = d * std::exp(-3.912023005428146 * (1.0 - fraction));
    }
    auto depth_point = [&](double x) -> std::optional<DiagramPoint> {
        return point_of(StrainPlane{(levels.top - x) * eps_cu / x, s * eps_cu / x, -c * eps_cu / x});
    };
    const FullyCompressedPlanes compressed = fully_compressed_planes(section, prestrains, levels, strains, s, c, count);
    const std::vector<DiagramPoint> sampled =
        ordered_sweep<DiagramPoint>(count + compressed.curvatures.size(), [&](std::size_t i) {
            if (i >= count) return point_of(compressed.plane(compressed.curvatures[i - count]));
            return *depth_point(depths[i]);
        });
    const std::span<const DiagramPoint> swept = std::span(sampled).first(count);
    std::vector<DiagramPoint> points(swept.begin(), swept.end());
    const std::vector<DiagramPoint> reversals = moment_minima(depths, swept, depth_point);
    points.insert(points.end(), reversals.begin(), reversals.end());
    add_fully_compressed_points(compressed, std::span(sampled).subspan(count), point_of, points);

    // The tension end keeps a moment magnitude of 0, though its signed moment is its
    // plane's own (where both sides of the diagram meet); the compression end has its
    // own moment.
    if (std::optional<double> u = tension_end_strain(section, prestrains)) {
        DiagramPoint end = point_of({*u, 0.0, 0.0});
        end.m = 0.0;
        points.push_back(end);
    }
    points.push_back(point_of({-strains.eps_c, 0.0, 0.0}));
    return points;
}

// The points of the bounded-strain planes for the orientation (s, c), unsorted,
// their moments about the gross centroid `gross`: the level sweep, refined where the
// axial force jumps, and its minima, the fully compressed planes and the two ends.
std::vector<DiagramPoint> bounded_strain_points(const ConcreteSection& section, const SectionLayout& layout,
                                                const ConcreteProperties& gross, std::size_t count, double s,
                                                double c) {
    const StrainPair strains = law_strain_pair(section.concrete);
    const Levels levels = outline_levels(section, c, s);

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
        const double m_x = t.s_y - gross.cy * t.n, m_y = t.s_x - gross.cx * t.n;
        return DiagramPoint{t.n, std::hypot(m_x, m_y), m_x, m_y};
    };

    // One sweep: levels y_j from the bottom to a quarter depth above the top, then
    // the fully compressed planes. The curvature k of the plane k (y_j - y') is the
    // largest that keeps the top fibre within eps_cu and every bar within +-eps_ud.
    const double upper = levels.top + (levels.top - levels.bottom) / 4.0;
    const double span = upper - levels.bottom;
    std::vector<double> sweep_levels(count);
    for (std::size_t j = 0; j < count; ++j) {
        sweep_levels[j] = levels.bottom + static_cast<double>(j) * span / static_cast<double>(count - 1);
    }
    auto level_point = [&](double y) -> std::optional<DiagramPoint> {
        double k = levels.top > y ? strains.eps_cu / (levels.top - y) : kInf;
        for (const BarLimit& bar : bars) {
            const double gap = std::fabs(y - bar.level);
            if (!(gap > 1e-9)) continue;
            const double ratio = bar.eps_ud / gap;
            if (!std::isnan(ratio)) k = std::min(k, ratio);
        }
        if (!std::isfinite(k)) return std::nullopt;
        return point_of(StrainPlane{y * k, s * k, -c * k});
    };
    const FullyCompressedPlanes compressed = fully_compressed_planes(section, {}, levels, strains, s, c, count);
    const std::vector<std::optional<DiagramPoint>> sampled = ordered_sweep<std::optional<DiagramPoint>>(
        count + compressed.curvatures.size(), [&](std::size_t j) -> std::optional<DiagramPoint> {
            if (j >= count) return point_of(compressed.plane(compressed.curvatures[j - count]));
            return level_point(sweep_levels[j]);
        });

    std::vector<double> swept_levels;
    std::vector<DiagramPoint> swept;
    std::vector<DiagramPoint> fully_compressed;
    swept_levels.reserve(count);
    swept.reserve(count);
    fully_compressed.reserve(compressed.curvatures.size());
    for (std::size_t j = 0; j < sampled.size(); ++j) {
        if (!sampled[j]) continue;
        if (j >= count) {
            fully_compressed.push_back(*sampled[j]);
            continue;
        }
        swept_levels.push_back(sweep_levels[j]);
        swept.push_back(*sampled[j]);
    }
    refine_wide_steps(swept_levels, swept, level_point);

    std::vector<DiagramPoint> points(swept.begin(), swept.end());
    points.reserve(swept.size() + fully_compressed.size() + 2);
    const std::vector<DiagramPoint> reversals = moment_minima(swept_levels, swept, level_point);
    points.insert(points.end(), reversals.begin(), reversals.end());
    add_fully_compressed_points(compressed, fully_compressed, point_of, points);
    points.push_back(point_of({-strains.eps_c, 0.0, 0.0}));
    if (std::isfinite(smallest_eps_ud)) points.push_back(point_of({smallest_eps_ud, 0.0, 0.0}));
    return points;
}

}  // namespace

// The planes of theta + pi are those of the orientation (-s, -c), so that both
// families are exact mirrors of each other.
MomentInteraction moment_interaction_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points,
                                             std::span<const TendonPrestrain> prestrains) {
    const std::size_t count = sample_count(n_points);
    const double s = std::sin(theta), c = std::cos(theta);
    const SectionLayout layout = section_layout(section);
    return interaction_record(plastic_surface_points(section, layout, prestrains, count, s, c),
                              plastic_surface_points(section, layout, prestrains, count, -s, -c), s, c);
}

MomentInteraction bounded_strain_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points) {
    const std::size_t count = sample_count(n_points);
    const double s = std::sin(theta), c = std::cos(theta);
    const ConcreteProperties gross = concrete_section_properties(section, false);
    const SectionLayout layout = section_layout(section);
    return interaction_record(bounded_strain_points(section, layout, gross, count, s, c),
                              bounded_strain_points(section, layout, gross, count, -s, -c), s, c);
}

}  // namespace korval
