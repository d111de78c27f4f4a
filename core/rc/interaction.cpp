#include "interaction.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "bisection.hpp"
#include "concrete_laws.hpp"
#include "ordered_sweep.hpp"
#include "pivots.hpp"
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
    // dN / d(eps0, chi_x, chi_y) of the plane, for the turning points of N.
    double k_00 = 0.0, k_0x = 0.0, k_0y = 0.0;
};

DiagramPoint diagram_point(const SectionTangent& t, double m_x, double m_y) {
    return DiagramPoint{t.n, std::hypot(m_x, m_y), m_x, m_y, t.k_00, t.k_0x, t.k_0y};
}

// A family of planes sampled along its parameter (a depth, a level or a curvature),
// in the parameter's order, and a plane added at `parameter`.
struct SampledCurve {
    std::vector<double> parameters;
    std::vector<DiagramPoint> points;
};

struct SampledPoint {
    double parameter;
    DiagramPoint point;
};

// Inserts `extra` into `curve` by parameter; an extra point at a sampled parameter
// follows it.
void insert_in_order(SampledCurve& curve, std::vector<SampledPoint> extra) {
    if (extra.empty()) return;
    std::stable_sort(extra.begin(), extra.end(),
                     [](const SampledPoint& a, const SampledPoint& b) { return a.parameter < b.parameter; });
    SampledCurve merged;
    merged.parameters.reserve(curve.parameters.size() + extra.size());
    merged.points.reserve(curve.parameters.size() + extra.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < curve.parameters.size(); ++i) {
        for (; next < extra.size() && extra[next].parameter < curve.parameters[i]; ++next) {
            merged.parameters.push_back(extra[next].parameter);
            merged.points.push_back(extra[next].point);
        }
        merged.parameters.push_back(curve.parameters[i]);
        merged.points.push_back(curve.points[i]);
    }
    for (; next < extra.size(); ++next) {
        merged.parameters.push_back(extra[next].parameter);
        merged.points.push_back(extra[next].point);
    }
    curve = std::move(merged);
}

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

// The curvatures of planes turning about `planes`' pivot, in the section's axes,
// chi_bottom < chi < 0, at which a bar, or a tendon through `prestrains`, reaches a
// break strain of its law: a point area changes its tangent there at once, so the
// curve of resultants has a kink, which the diagram takes as a vertex. Unconfined
// bars carry nothing in compression: without `unconfined_bars` (planes that
// compress them) they have none.
void add_break_curvatures(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains,
                          const PivotPlanes& planes, double s, double c, bool unconfined_bars,
                          std::vector<double>& curvatures) {
    // The strain at level y' is planes.strain + chi (y' - planes.level), plus `offset`.
    auto add = [&](double x, double y, double offset, const std::vector<double>& breaks) {
        const double arm = c * y - s * x - planes.level;
        for (double strain : breaks) {
            const double chi = (strain - offset - planes.strain) / arm;
            if (chi > planes.chi_bottom && chi < 0.0) curvatures.push_back(chi);
        }
    };
    for (const Bar& bar : section.bars) {
        if (bar.confined || unconfined_bars) add(bar.x, bar.y, 0.0, bar.steel.break_strains);
    }
    const std::size_t covered = std::min(prestrains.size(), section.tendons.size());
    for (std::size_t i = 0; i < covered; ++i) {
        const Tendon& tendon = section.tendons[i];
        add(tendon.x, tendon.y, prestrains[i].eps_p0, tendon.strand.break_strains);
    }
}

// Planes turning about a pivot, from chi_bottom to the uniform plane through it
// (chi = 0); or, where several pivots bound them, the planes of each curvature
// through the pivot that gives the least eps0, so that none passes another: they
// turn about each pivot in turn, with a kink where that changes. Two families end
// each diagram's curve:
// - the wholly compressed planes between the last plane of either sweep (the
//   neutral axis at the bottom of the outline) and the compression end (the
//   uniform plane -eps_c): they turn about the pivot-C level of the outline;
// - on the plastic surface, where a bar or tendon governs the shallowest planes
//   at its usable strain (pivot A), the planes with no concrete in compression
//   that keep every bar and tendon of the pivot-A test within its usable strain,
//   from the neutral axis at the top to the tension end: each turns about the
//   element nearest its limit.
// Sampled at max(count / 4, 8) curvatures, at the kinks of the bars and tendons
// and where the pivot changes: chi_bottom (1 - i / (steps + 1))^2 for the
// compressed planes, closer together towards the uniform plane, where the moment
// changes fastest against N; chi_bottom (1 - i / (steps + 1)) for the tensioned
// ones, whose steel alone follows its laws between the kinks.
struct TurningPlanes {
    std::vector<PivotPlanes> pivots;  // all with the family's chi_bottom
    double s = 0.0, c = 0.0;
    // Ascending from chi_bottom to 0, both ends included (for the minima below);
    // none for a family that does not exist (an outline without depth).
    std::vector<double> curvatures;

    // The pivot of the plane of curvature chi: the first of the least eps0.
    const PivotPlanes& pivot(double chi) const {
        const PivotPlanes* least = &pivots.front();
        for (const PivotPlanes& p : pivots) {
            if (p.eps0(chi) < least->eps0(chi)) least = &p;
        }
        return *least;
    }
    // The plane eps0' + chi y' in the section's axes.
    StrainPlane plane(double chi) const { return StrainPlane{pivot(chi).eps0(chi), -s * chi, c * chi}; }
};

// `compressed`: the family of pivot C (else of pivot A, with no concrete in compression).
TurningPlanes turning_planes(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains,
                             std::vector<PivotPlanes> pivots, double s, double c, std::size_t count,
                             bool compressed) {
    TurningPlanes planes;
    planes.pivots = std::move(pivots);
    planes.s = s;
    planes.c = c;
    const double chi_bottom = planes.pivots.front().chi_bottom;
    const std::size_t steps = std::max<std::size_t>(count / 4, 8);
    std::vector<double>& curvatures = planes.curvatures;
    curvatures.reserve(steps + 2);
    for (std::size_t i = 0; i <= steps + 1; ++i) {
        const double rest = 1.0 - static_cast<double>(i) / static_cast<double>(steps + 1);
        curvatures.push_back(compressed ? chi_bottom * rest * rest : chi_bottom * rest);
    }
    // The kinks of each pivot's planes where it is the family's pivot.
    std::vector<double> kinks;
    for (const PivotPlanes& pivot : planes.pivots) {
        kinks.clear();
        add_break_curvatures(section, prestrains, pivot, s, c, !compressed, kinks);
        for (double chi : kinks) {
            if (&planes.pivot(chi) == &pivot) curvatures.push_back(chi);
        }
    }
    // Where the pivot changes: two pivots' planes of one curvature meet, and no
    // other gives a lesser eps0 there.
    for (const PivotPlanes& a : planes.pivots) {
        for (const PivotPlanes& b : planes.pivots) {
            if (!(a.level < b.level)) continue;
            const double chi = (a.strain - b.strain) / (a.level - b.level);
            const PivotPlanes& least = planes.pivot(chi);
            if (chi > chi_bottom && chi < 0.0 && (&least == &a || &least == &b)) curvatures.push_back(chi);
        }
    }
    std::sort(curvatures.begin(), curvatures.end());
    curvatures.erase(std::unique(curvatures.begin(), curvatures.end()), curvatures.end());
    return planes;
}

TurningPlanes fully_compressed_planes(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains,
                                      const Levels& levels, const StrainPair& strains, double s, double c,
                                      std::size_t count) {
    const double depth = levels.top - levels.bottom;
    if (!(depth > 0.0) || !std::isfinite(depth)) return {};
    return turning_planes(section, prestrains, {pivot_c_planes(levels.top, depth, strains.eps_c, strains.eps_cu)}, s,
                          c, count, true);
}

// Two axial forces closer than (|a| + |b| + 1) 1e-6 are one.
bool same_axial_force(double a, double b) { return (std::fabs(a) + std::fabs(b) + 1.0) * 1e-6 > std::fabs(b - a); }

// A stretch of a family's parameter over which a residual of its planes changes
// sign, with the residual at `lo`.
struct Bracket {
    double lo, hi, f_lo;
};

// For each of `count` brackets, `bracket(k)`, the plane where `residual(k, point)`
// changes sign, by bisection to 1e-6 of the bracket, one job of the worker pool
// each; `point_at(parameter)` gives the point of the family's plane, or nothing
// where there is none (a bracket end there, and no plane found).
template <class BracketOf, class Residual, class PointAt>
std::vector<SampledPoint> sign_changes(std::size_t count, const BracketOf& bracket, const Residual& residual,
                                       const PointAt& point_at) {
    const std::vector<std::optional<SampledPoint>> found =
        ordered_sweep<std::optional<SampledPoint>>(count, [&](std::size_t k) -> std::optional<SampledPoint> {
            const Bracket b = bracket(k);
            auto f = [&](double t) {
                const std::optional<DiagramPoint> p = point_at(t);
                return p ? residual(k, t, *p) : 0.0;
            };
            const double at = bisect(b.lo, b.hi, b.f_lo, 1e-6 * std::fabs(b.hi - b.lo), f);
            if (std::optional<DiagramPoint> p = point_at(at)) return SampledPoint{at, *p};
            return std::nullopt;
        });
    std::vector<SampledPoint> points;
    for (const std::optional<SampledPoint>& p : found) {
        if (p) points.push_back(*p);
    }
    return points;
}

// The planes, among those of one family sampled along its parameter, where the
// moment's magnitude has a minimum that no chord follows: where the moment turns
// by more than a right angle between two neighbouring samples (a kink down to 0
// when the moment changes sign), the plane between them where the moment's
// projection on the change between the neighbours is zero (the zero of the moment
// itself when it changes sign along a line).
template <class PointAt>
std::vector<SampledPoint> moment_minima(const SampledCurve& curve, const PointAt& point_at) {
    const std::span<const DiagramPoint> sampled = curve.points;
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
    // The change between the neighbours of kink k.
    auto along = [&](std::size_t k) {
        const DiagramPoint& a = sampled[kinks[k]];
        const DiagramPoint& b = sampled[kinks[k] + 1];
        return std::pair{b.m_x - a.m_x, b.m_y - a.m_y};
    };
    return sign_changes(
        kinks.size(),
        [&](std::size_t k) {
            const auto [along_x, along_y] = along(k);
            const std::size_t i = kinks[k];
            return Bracket{curve.parameters[i], curve.parameters[i + 1], dot(sampled[i], along_x, along_y)};
        },
        [&](std::size_t k, double, const DiagramPoint& p) {
            const auto [along_x, along_y] = along(k);
            return dot(p, along_x, along_y);
        },
        point_at);
}

// The planes where the axial force of a family turns back (the pivot-C planes
// near the uniform plane fold past its force when the steel on the compressed side
// yields later than the concrete): between neighbouring steps of N of opposite
// sense, the zero of dN / dparameter, which `slope_of(parameter, point)` gives
// from the point's tangent.
template <class PointAt, class SlopeOf>
std::vector<SampledPoint> axial_turns(const SampledCurve& curve, const PointAt& point_at, const SlopeOf& slope_of) {
    const std::span<const DiagramPoint> sampled = curve.points;
    // Steps within the merge's rounding (planes a rounding apart, at the kinks of
    // bars on one level) turn nothing.
    auto step = [&](std::size_t i) {
        return same_axial_force(sampled[i].n, sampled[i + 1].n) ? 0.0 : sampled[i + 1].n - sampled[i].n;
    };
    std::vector<std::size_t> turns;
    for (std::size_t i = 1; i + 1 < sampled.size(); ++i) {
        if (step(i - 1) * step(i) < 0.0) turns.push_back(i);
    }
    // Across the turning sample the slope changes sense: the step before it gives
    // the sense at the lower end.
    return sign_changes(
        turns.size(),
        [&](std::size_t k) {
            const std::size_t i = turns[k];
            return Bracket{curve.parameters[i - 1], curve.parameters[i + 1], step(i - 1)};
        },
        [&](std::size_t, double parameter, const DiagramPoint& p) { return slope_of(parameter, p); }, point_at);
}

// The planes of a turning family, `curve` sampled at their curvatures (both ends
// included), with their moment minima and the turns of their axial force; without
// the two ends, which each diagram has from its sweep and its uniform planes.
template <class PointOf>
std::vector<DiagramPoint> turning_points(const TurningPlanes& planes, SampledCurve curve,
                                                  const PointOf& point_of) {
    if (curve.points.size() < 2) return {};
    auto point_at = [&](double chi) -> std::optional<DiagramPoint> { return point_of(planes.plane(chi)); };
    // d(eps0, chi_x, chi_y) / dchi along the planes through the pivot.
    auto slope_of = [&](double chi, const DiagramPoint& p) {
        return -planes.pivot(chi).level * p.k_00 - planes.s * p.k_0x + planes.c * p.k_0y;
    };
    std::vector<SampledPoint> extra = moment_minima(curve, point_at);
    std::vector<SampledPoint> turns = axial_turns(curve, point_at, slope_of);
    extra.insert(extra.end(), turns.begin(), turns.end());
    insert_in_order(curve, std::move(extra));
    return {curve.points.begin() + 1, curve.points.end() - 1};
}

// Where the axial force jumps across one step of a sweep by more than
// kWideStep times the wider of its neighbouring steps (the neutral axis crossing
// a flange or a heavy layer of steel), that step is split into equal parts of the
// parameter, as many as the ratio (at most kMostParts), so that the chord across
// it does not stand for a stretch of the curve that no plane was sampled on.
constexpr double kWideStep = 2.0;
constexpr std::size_t kMostParts = 64;

template <class PointAt>
void refine_wide_steps(SampledCurve& curve, const PointAt& point_at) {
    const std::vector<DiagramPoint>& sampled = curve.points;
    const std::size_t count = sampled.size();
    if (count < 3) return;
    auto gap = [&](std::size_t i) { return std::fabs(sampled[i + 1].n - sampled[i].n); };
    std::vector<double> splits;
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
            splits.push_back(curve.parameters[i] + t * (curve.parameters[i + 1] - curve.parameters[i]));
        }
    }
    if (splits.empty()) return;
    const std::vector<std::optional<DiagramPoint>> added = ordered_sweep<std::optional<DiagramPoint>>(
        splits.size(), [&](std::size_t k) { return point_at(splits[k]); });
    std::vector<SampledPoint> extra;
    extra.reserve(splits.size());
    for (std::size_t k = 0; k < splits.size(); ++k) {
        if (added[k]) extra.push_back({splits[k], *added[k]});
    }
    insert_in_order(curve, std::move(extra));
}

// The planes of a sweep at `parameters`, where `sweep_point(parameter)` gives a
// point or none, and those of turning families, all in one pass of the worker
// pool: the sweep's curve and each family's curve, planes without a point left out.
struct SampledCurves {
    SampledCurve swept;
    std::vector<SampledCurve> turning;  // in the order of the families
};

template <class SweepPoint, class PointOf>
SampledCurves sampled_curves(std::span<const double> parameters, const SweepPoint& sweep_point,
                             std::initializer_list<const TurningPlanes*> families, const PointOf& point_of) {
    // The planes in order: the sweep's, then each family's.
    std::vector<std::pair<const TurningPlanes*, double>> planes;
    planes.reserve(parameters.size());
    for (double parameter : parameters) planes.emplace_back(nullptr, parameter);
    for (const TurningPlanes* family : families) {
        for (double chi : family->curvatures) planes.emplace_back(family, chi);
    }
    const std::vector<std::optional<DiagramPoint>> sampled = ordered_sweep<std::optional<DiagramPoint>>(
        planes.size(), [&](std::size_t j) -> std::optional<DiagramPoint> {
            const auto& [family, parameter] = planes[j];
            if (family) return point_of(family->plane(parameter));
            return sweep_point(parameter);
        });
    SampledCurves curves;
    curves.turning.resize(families.size());
    std::size_t j = 0;
    auto collect = [&](SampledCurve& curve, std::size_t count) {
        curve.parameters.reserve(count);
        curve.points.reserve(count);
        for (const std::size_t end = j + count; j < end; ++j) {
            if (!sampled[j]) continue;
            curve.parameters.push_back(planes[j].second);
            curve.points.push_back(*sampled[j]);
        }
    };
    collect(curves.swept, parameters.size());
    std::size_t k = 0;
    for (const TurningPlanes* family : families) collect(curves.turning[k++], family->curvatures.size());
    return curves;
}

// A chord of one family's curve in (N, moment in the theta sense).
struct Chord {
    double n0, m0, n1, m1;  // n0 <= n1
};

// The record of the two families of planes, each a curve of points in the order of
// its planes, from one end of the axial range to the other: at an axial force n
// the section carries, in the theta sense, the moments between the least and the
// largest of the curves' crossings with n (the planes of theta + pi, and the planes
// of theta, except along a fold of the axial force near the uniform planes, where
// one family crosses n twice). The forces of every point, sorted and thinned as
// `same_axial_force` says (the first kept), carry both edges of that range.
// Points with a NaN force or moment (an outline without area gives them) are left
// out, and the curve is joined across them.
MomentInteraction interaction_record(const std::vector<DiagramPoint>& theta_curve,
                                     const std::vector<DiagramPoint>& opposite_curve, double s, double c) {
    std::vector<Chord> chords;
    std::vector<double> forces;
    for (const std::vector<DiagramPoint>* curve : {&theta_curve, &opposite_curve}) {
        bool first = true;
        double n_before = 0.0, m_before = 0.0;
        for (const DiagramPoint& p : *curve) {
            if (std::isnan(p.n) || std::isnan(p.m)) continue;
            forces.push_back(p.n);
            const double m = dot(p, -c, s);
            if (first) {
                chords.push_back({p.n, m, p.n, m});
            } else if (n_before <= p.n) {
                chords.push_back({n_before, m_before, p.n, m});
            } else {
                chords.push_back({p.n, m, n_before, m_before});
            }
            first = false;
            n_before = p.n;
            m_before = m;
        }
    }
    std::sort(forces.begin(), forces.end());
    std::sort(chords.begin(), chords.end(), [](const Chord& a, const Chord& b) { return a.n0 < b.n0; });

    MomentInteraction diagram;
    diagram.n.reserve(forces.size());
    for (double n : forces) {
        if (diagram.n.empty() || !same_axial_force(diagram.n.back(), n)) diagram.n.push_back(n);
    }
    // A sweep in n over the chords, those that reach n kept in `open`.
    diagram.m.reserve(diagram.n.size());
    diagram.m_min.reserve(diagram.n.size());
    std::vector<const Chord*> open;
    std::size_t next = 0;
    for (double n : diagram.n) {
        for (; next < chords.size() && chords[next].n0 <= n; ++next) open.push_back(&chords[next]);
        std::erase_if(open, [n](const Chord* chord) { return chord->n1 < n; });
        double upper = -kInf, lower = kInf;
        for (const Chord* chord : open) {
            const double width = chord->n1 - chord->n0;
            if (width > 0.0) {
                const double m = chord->m0 + (n - chord->n0) / width * (chord->m1 - chord->m0);
                upper = std::max(upper, m);
                lower = std::min(lower, m);
            } else {  // both ends at n
                upper = std::max({upper, chord->m0, chord->m1});
                lower = std::min({lower, chord->m0, chord->m1});
            }
        }
        diagram.m.push_back(upper);
        diagram.m_min.push_back(lower);
    }
    return diagram;
}

// The strain of the uniform plane that closes the plastic surface on the tension
// side: the smallest usable strain of the bars and tendons that enforce one (the
// limit of the pivot-A test, which no plane of the tension side passes), else the
// largest yield strain of the bars, and 0 without bars (the concrete carries no
// tension: the diagram reaches n = 0).
double tension_end_strain(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains) {
    double u = kInf;
    for_each_pivot_a_element(section, 0.0, 1.0, prestrains,
                             [&](const UsableStrain& element) { u = std::min(u, element.limit()); });
    if (std::isfinite(u)) return u;
    double yield = 0.0;
    for (const Bar& bar : section.bars) yield = std::max(yield, bar.steel.eps_yd);
    return yield;
}

// Depths of the neutral axis below the shallowest of the sweep, d/50, towards the
// tension end: d/50 10^(-j/2) for j = 1 .. kShallowDepths, so that the curve is
// followed to within its last concrete force of the uniform plane.
constexpr std::size_t kShallowDepths = 6;

// The planes of the plastic surface by the depth x of their neutral axis below the
// top of the outline, bounded as ultimate bending bounds its planes: the concrete
// at -eps_cu at the top (pivot B), unless a bar or tendon then passes its usable
// strain (ultimate bending's pivot-A test), when the plane turns about an element at
// its limit, the neutral axis kept at x (pivot A): the one the test chooses, unless
// that plane takes another past its limit. Levels y' = c y - s x.
struct UltimateDepthPlanes {
    const ConcreteSection& section;
    std::span<const TendonPrestrain> prestrains;
    double s, c, top, eps_cu;
    bool pivot_a;  // whether any bar or tendon takes part in the test

    StrainPlane pivot_b(double x) const {
        return StrainPlane{(top - x) * eps_cu / x, s * eps_cu / x, -c * eps_cu / x};
    }
    std::optional<PivotAElement> governing(double x) const {
        if (!pivot_a) return std::nullopt;
        return pivot_a_element(section, s, c, prestrains, (top - x) * eps_cu / x, -eps_cu / x);
    }
    // The plane of curvature chi through `element` at its limit.
    StrainPlane through(const PivotAElement& element, double chi) const {
        return StrainPlane{element.eps0(chi), -s * chi, c * chi};
    }
    // The curvature of the plane through `element` at its limit with zero strain at
    // the level top - x.
    double curvature_at_depth(const PivotAElement& element, double x) const {
        return element.limit / (element.level - (top - x));
    }
    // Where the plane through the governing element takes another past its limit,
    // the plane through the element it takes furthest: the one that the planes of
    // this neutral axis reach first.
    StrainPlane plane(double x) const {
        const std::optional<PivotAElement> element = governing(x);
        if (!element) return pivot_b(x);
        const double chi = curvature_at_depth(*element, x);
        const double eps0 = element->eps0(chi);
        if (const std::optional<PivotAElement> passed = passed_element(section, s, c, prestrains, eps0, chi)) {
            return through(*passed, curvature_at_depth(*passed, x));
        }
        return through(*element, chi);
    }
};

// The depth between two sampled depths lo < hi where the governing element (or
// none) changes, by bisection to `width`: the first depth found on hi's side.
double governing_change(const UltimateDepthPlanes& planes, double lo, double hi, double width) {
    const std::optional<PivotAElement> below = planes.governing(lo);
    for (int step = 0; step < 200 && hi - lo > width; ++step) {
        const double mid = 0.5 * (lo + hi);
        if (planes.governing(mid) == below) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return hi;
}

// Where ultimate bending changes its governing element: the depth of the change,
// and about the axial force of its pivot-B plane, which chooses the element, the
// band that the step of the edge spans in the diagram.
struct ElementChange {
    double depth = 0.0;
    double n_below = 0.0;  // the planes of the deeper element end here
    double n_above = 0.0;  // those of the shallower element start here
};

// Where pivot A governs the sampled depths of `swept` (shallowest first), the
// planes that bound its curve as ultimate bending does, each at the depth where
// the governing element changes:
// - from none to an element (the deepest plane of pivot A), the plane where both
//   pivots meet, a kink of the curve;
// - from one element to another: ultimate bending turns the plane of an axial
//   force n about the element that governs its pivot-B plane, so at the force of
//   the pivot-B plane there the edge steps from the planes about one element to
//   those about the other, and the planes of either element past that force are
//   none of its planes. The diagram takes the step over a band of two merge
//   tolerances about that force, so that both of its planes keep their forces:
//   they go in `steps`, the change in `changes`.
template <class PointOf>
std::vector<SampledPoint> pivot_a_bounds(const SampledCurve& swept, const UltimateDepthPlanes& planes, double depth,
                                         const PointOf& point_of, std::vector<SampledPoint>& steps,
                                         std::vector<ElementChange>& changes) {
    std::vector<SampledPoint> kinks;
    if (!planes.pivot_a) return kinks;
    const std::vector<double>& depths = swept.parameters;
    std::optional<PivotAElement> above = depths.empty() ? std::nullopt : planes.governing(depths.front());
    for (std::size_t i = 0; i + 1 < depths.size(); ++i) {
        const std::optional<PivotAElement> below = planes.governing(depths[i + 1]);
        const std::optional<PivotAElement> shallower = std::exchange(above, below);
        if (shallower == below) continue;
        const double x = governing_change(planes, depths[i], depths[i + 1], 1e-12 * depth);
        if (!shallower || !below) {
            kinks.push_back({x, point_of(planes.plane(x))});
            continue;
        }
        const double n = point_of(planes.pivot_b(x)).n;
        const double half = (std::fabs(n) + 1.0) * 1e-6;  // past same_axial_force's reach
        const ElementChange change{x, n - half, n + half};
        const std::pair<PivotAElement, double> sides[] = {{*shallower, change.n_above}, {*below, change.n_below}};
        for (const auto& [governing, target] : sides) {
            auto residual = [&](const PivotAElement& element, double chi) {
                return point_of(planes.through(element, chi)).n - target;
            };
            if (const auto turned = pivot_a_plane(planes.section, planes.s, planes.c, planes.prestrains, governing,
                                                  planes.top, depth, planes.eps_cu, residual)) {
                steps.push_back({x, point_of(planes.through(turned->first, turned->second))});
            }
        }
        changes.push_back(change);
    }
    return kinks;
}

// Leaves out of `swept` the planes past a change of the governing element: those
// shallower than the change with a force below its band, and those deeper with a
// force above it.
void drop_beyond_changes(SampledCurve& swept, std::span<const ElementChange> changes) {
    if (changes.empty()) return;
    SampledCurve kept;
    for (std::size_t i = 0; i < swept.parameters.size(); ++i) {
        const double x = swept.parameters[i], n = swept.points[i].n;
        const bool beyond = std::any_of(changes.begin(), changes.end(), [&](const ElementChange& change) {
            return (x < change.depth && n < change.n_above) || (x > change.depth && n > change.n_below);
        });
        if (beyond) continue;
        kept.parameters.push_back(x);
        kept.points.push_back(swept.points[i]);
    }
    swept = std::move(kept);
}

// The plastic surface's curve for the orientation (s, c) = (sin theta, cos theta),
// from the tension end through the depth sweep (shallow depths first) and the fully
// compressed planes to the compression end, with the moment minima and the turns of
// the axial force between its samples. Where a bar or tendon governs the
// shallowest plane at pivot A, the planes with no concrete in compression lead
// from it to the tension end, the uniform plane at the smallest limit.
std::vector<DiagramPoint> plastic_surface_curve(const ConcreteSection& section, const SectionLayout& layout,
                                                std::span<const TendonPrestrain> prestrains, std::size_t count,
                                                double s, double c) {
    const StrainPair strains = law_strain_pair(section.concrete);
    const Levels levels = outline_levels(section, c, s);
    const double d = levels.top - levels.bottom;
    const UltimateDepthPlanes planes{section, prestrains, s, c, levels.top, strains.eps_cu,
                                     has_pivot_a_elements(section, prestrains)};

    // The point of a plane, its moment about the origin.
    auto point_of = [&](const StrainPlane& plane) {
        const SectionTangent t = layout_forces(layout, plane, prestrains);
        return diagram_point(t, t.s_y, t.s_x);
    };

    // One sweep: the neutral-axis depths x_i = d exp(-ln 50 (1 - i / (count - 1))),
    // from d/50 to d, led by the shallow depths towards the tension end; then the
    // fully compressed planes, and the planes towards a tension end of pivot A.
    std::vector<double> depths(kShallowDepths + count);
    for (std::size_t j = 0; j < kShallowDepths; ++j) {
        depths[j] = d / 50.0 * std::pow(10.0, -0.5 * static_cast<double>(kShallowDepths - j));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double fraction = static_cast<double>(i) / static_cast<double>(count - 1);
        depths[kShallowDepths + i] = d * std::exp(-3.912023005428146 * (1.0 - fraction));
    }
    // The element that governs the shallowest plane at pivot A, if any, closes the
    // curve on the tension side.
    const std::optional<PivotAElement> end_element = planes.governing(depths.front());
    auto depth_point = [&](double x) -> std::optional<DiagramPoint> { return point_of(planes.plane(x)); };
    const TurningPlanes compressed = fully_compressed_planes(section, prestrains, levels, strains, s, c, count);
    TurningPlanes tensioned;
    if (end_element) {
        // From zero strain at the top to the uniform plane at the smallest limit,
        // each plane through the element nearest its limit. The first plane is the
        // flattest of those with zero strain at the top through an element's limit.
        std::vector<PivotPlanes> limits;
        double chi_top = -kInf;
        for_each_pivot_a_element(section, s, c, prestrains, [&](const UsableStrain& element) {
            const double limit = element.limit();
            if (!std::isfinite(limit)) return;
            limits.push_back({element.level, limit, 0.0});
            if (element.level < levels.top) chi_top = std::max(chi_top, limit / (element.level - levels.top));
        });
        if (chi_top < 0.0 && std::isfinite(chi_top)) {
            for (PivotPlanes& limit : limits) limit.chi_bottom = chi_top;
            tensioned = turning_planes(section, prestrains, std::move(limits), s, c, count, false);
        }
    }
    SampledCurves sampled = sampled_curves(depths, depth_point, {&compressed, &tensioned}, point_of);
    SampledCurve& swept = sampled.swept;
    std::vector<SampledPoint> steps;
    std::vector<ElementChange> changes;
    insert_in_order(swept, pivot_a_bounds(swept, planes, d, point_of, steps, changes));
    insert_in_order(swept, moment_minima(swept, depth_point));
    drop_beyond_changes(swept, changes);
    insert_in_order(swept, std::move(steps));

    std::vector<DiagramPoint> curve;
    curve.push_back(point_of({tension_end_strain(section, prestrains), 0.0, 0.0}));
    const std::vector<DiagramPoint> towards_tension =
        turning_points(tensioned, std::move(sampled.turning[1]), point_of);
    curve.insert(curve.end(), towards_tension.rbegin(), towards_tension.rend());
    curve.insert(curve.end(), swept.points.begin(), swept.points.end());
    if (end_element) {
        // The planes about the end element whose concrete force is a rounding of the
        // end's force (all steel yielded, the neutral axis at the top or a hair below
        // it) add nothing, and the merge would keep one of them in place of the end.
        const double n_end = curve.front().n;
        const auto near_end = std::remove_if(curve.begin() + 1, curve.end(), [&](const DiagramPoint& p) {
            return p.n < n_end && same_axial_force(p.n, n_end);
        });
        curve.erase(near_end, curve.end());
    }
    const std::vector<DiagramPoint> inner = turning_points(compressed, std::move(sampled.turning[0]), point_of);
    curve.insert(curve.end(), inner.begin(), inner.end());
    curve.push_back(point_of({-strains.eps_c, 0.0, 0.0}));
    return curve;
}

// The bounded-strain curve for the orientation (s, c), its moments about the gross
// centroid `gross`: from the compression end through the fully compressed planes
// and the level sweep (refined where the axial force jumps) to the tension end,
// with the moment minima and the turns of the axial force between its samples.
std::vector<DiagramPoint> bounded_strain_curve(const ConcreteSection& section, const SectionLayout& layout,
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
        return diagram_point(t, t.s_y - gross.cy * t.n, t.s_x - gross.cx * t.n);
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
    const TurningPlanes compressed = fully_compressed_planes(section, {}, levels, strains, s, c, count);
    SampledCurves sampled = sampled_curves(sweep_levels, level_point, {&compressed}, point_of);
    SampledCurve& swept = sampled.swept;
    refine_wide_steps(swept, level_point);
    insert_in_order(swept, moment_minima(swept, level_point));

    std::vector<DiagramPoint> curve;
    curve.reserve(swept.points.size() + sampled.turning[0].points.size() + 2);
    curve.push_back(point_of({-strains.eps_c, 0.0, 0.0}));
    const std::vector<DiagramPoint> inner = turning_points(compressed, std::move(sampled.turning[0]), point_of);
    curve.insert(curve.end(), inner.rbegin(), inner.rend());
    curve.insert(curve.end(), swept.points.begin(), swept.points.end());
    // Without bars the concrete carries no tension: the uniform plane of no strain
    // closes the diagram at n = 0.
    curve.push_back(point_of({std::isfinite(smallest_eps_ud) ? smallest_eps_ud : 0.0, 0.0, 0.0}));
    return curve;
}

}  // namespace

// The planes of theta + pi are those of the orientation (-s, -c), so that both
// families are exact mirrors of each other.
MomentInteraction moment_interaction_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points,
                                             std::span<const TendonPrestrain> prestrains) {
    const std::size_t count = sample_count(n_points);
    const double s = std::sin(theta), c = std::cos(theta);
    const SectionLayout layout = section_layout(section);
    return interaction_record(plastic_surface_curve(section, layout, prestrains, count, s, c),
                              plastic_surface_curve(section, layout, prestrains, count, -s, -c), s, c);
}

MomentInteraction bounded_strain_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points) {
    const std::size_t count = sample_count(n_points);
    const double s = std::sin(theta), c = std::cos(theta);
    const ConcreteProperties gross = concrete_section_properties(section, false);
    const SectionLayout layout = section_layout(section);
    return interaction_record(bounded_strain_curve(section, layout, gross, count, s, c),
                              bounded_strain_curve(section, layout, gross, count, -s, -c), s, c);
}

}  // namespace korval
