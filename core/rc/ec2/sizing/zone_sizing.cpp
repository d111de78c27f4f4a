#include "zone_sizing.hpp"

#include <chrono>
#include <cmath>
#include <limits>

#include "carried_targets.hpp"
#include "geometry/measures.hpp"
#include "linalg.hpp"
#include "panic.hpp"
#include "rc/section_properties.hpp"
#include "rc/ultimate_concrete.hpp"
#include "sizing_frame.hpp"
#include "sizing_planes.hpp"
#include "target_checks.hpp"
#include "uncarried_target.hpp"
#include "zone_stress.hpp"
#include "zones.hpp"

namespace korval {

namespace {

EngineError unsupported(std::string detail) {
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

constexpr int kProbeSolves = 31;           // start area times 1, 2, ..., 2^30
constexpr double kStrainUnit = 0.001;      // the program's rows are written in this unit
constexpr double kShortestStep = 0.001;    // line search: steps 1, 1/2, ..., 1/512
constexpr double kPointTolerance = 1e-6;   // mm, control points closer in x and y count once
constexpr double kRegularisation = 1e-7;   // of the sensitivity matrix's diagonal

class Stopwatch {
public:
    double lap() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - start_).count();
        start_ = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The outline vertex with the smallest key (the first on ties; NaN keys passed over
// unless every key is NaN).
template <class Key>
Point extreme_vertex(const Contour& outline, Key key) {
    Point best = outline.front();
    for (const Point& p : outline) {
        if (key(p) < key(best) || std::isnan(key(best))) best = p;
    }
    return best;
}

// Each zone's own points, else its bar positions; the outline's leftmost, rightmost,
// lowest and highest vertices; the gross centroid. A point already listed within
// the tolerance in both coordinates is not repeated.
std::vector<Point> control_points(const ConcreteSection& section, std::span<const SizedZone> zones,
                                  const ConcreteProperties& gross) {
    std::vector<Point> points;
    auto add = [&](Point p) {
        for (const Point& q : points) {
            if (std::fabs(q.x - p.x) < kPointTolerance && std::fabs(q.y - p.y) < kPointTolerance) return;
        }
        points.push_back(p);
    };
    for (const SizedZone& sized : zones) {
        if (!sized.zone->control_points.empty()) {
            for (const Point& p : sized.zone->control_points) add(p);
        } else {
            for (std::uint64_t index : sized.zone->bars) add(Point{section.bars[index].x, section.bars[index].y});
        }
    }
    if (!section.outer.empty()) {
        add(extreme_vertex(section.outer, [](Point p) { return p.x; }));
        add(extreme_vertex(section.outer, [](Point p) { return -p.x; }));
        add(extreme_vertex(section.outer, [](Point p) { return p.y; }));
        add(extreme_vertex(section.outer, [](Point p) { return -p.y; }));
    }
    add(Point{gross.cx, gross.cy});
    return points;
}

// The constants of one call.
struct Setting {
    ConcreteProperties gross;
    double modulus;      // E = max(E_cm, 1), MPa
    double length;       // g, mm
    double area_scale;   // A_s, mm^2
    double start_area;   // A_0, mm^2
};

Setting setting_of(const ConcreteSection& section, std::span<const SizingTarget> targets,
                   std::span<const SizedZone> zones) {
    Setting s;
    s.gross = concrete_section_properties(section, false);
    s.modulus = std::fmax(section.concrete.e_cm, 1.0);
    s.length = 1.0;
    if (!section.outer.empty()) {
        const Bounds box = bounds_of(section.outer);
        s.length = std::fmax(std::fmax(box.xmax - box.xmin, box.ymax - box.ymin), 1.0);
    }
    double action = 0.0;
    for (const SizingTarget& target : targets) {
        const auto& [n, m_y, m_x] = target.action;
        action = std::fmax(action, std::fabs(n) * s.length + std::hypot(m_y, m_x));
    }
    action = std::fmax(action, 1.0);
    const double f_yd = section.bars[zones.front().zone->bars.front()].steel.f_yd;
    s.area_scale = std::fmax(action / (s.length * f_yd), 1.0);
    s.start_area = std::fmax(action / (0.25 * s.length * f_yd), 1.0);
    return s;
}

// The plane of the gross concrete, linear elastic, under each target.
std::vector<StrainPlane> elastic_planes(std::span<const SizingTarget> targets, const Setting& s) {
    auto curvature = [&](double moment, double second_moment) {
        return second_moment == 0.0 || std::isnan(second_moment) ? 0.0 : moment / (s.modulus * second_moment);
    };
    std::vector<StrainPlane> planes;
    for (const SizingTarget& target : targets) {
        const auto& [n, m_y, m_x] = target.action;
        planes.push_back(StrainPlane{n / (s.modulus * std::fmax(std::fabs(s.gross.area), 1.0)),
                                     curvature(m_y, s.gross.i_yy), curvature(m_x, s.gross.i_xx)});
    }
    return planes;
}

// The program of one iteration: for each target and control point, the strain
// linearised in the zone areas (u_z = A_z / A_s) held within the band, in units
// of 0.001, by a pair of rows with a slack column each. Fails only when a
// sensitivity system is singular.
Status write_program(const ConcreteSection& work, std::span<const SizingTarget> targets,
                     std::span<const StrainPlane> planes, std::span<const SizedZone> zones,
                     std::span<const double> areas, std::span<const Point> points, const SizingOptions& options,
                     const Setting& s, std::span<const TendonPrestrain> prestrains, LinearProgram& program) {
    const std::size_t zone_count = zones.size(), pairs = targets.size() * points.size();
    program = LinearProgram{};
    program.columns = zone_count + 2 * pairs;
    program.costs.assign(program.columns, 0.0);
    for (std::size_t z = 0; z < zone_count; ++z) program.costs[z] = 1.0;
    const double r0 = kRegularisation * std::fmax(std::fabs(s.gross.area) * s.modulus, 1.0);
    const double rx = kRegularisation * std::fmax(std::fabs(s.gross.i_yy) * s.modulus, 1.0);
    const double ry = kRegularisation * std::fmax(std::fabs(s.gross.i_xx) * s.modulus, 1.0);
    std::vector<std::array<double, 3>> shift(zone_count);  // plane change per unit area of each zone
    std::vector<double> coefficient(zone_count);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const StrainPlane& plane = planes[t];
        const SectionTangent k = section_forces_with_tendons(work, plane, prestrains);
        for (std::size_t z = 0; z < zone_count; ++z) {
            const std::array<double, 3> column = zone_mean_bar_stress(work, zones[z].zone->bars, plane);
            Result<std::vector<double>> d = solve_dense_system(
                {k.k_00 + r0, k.k_0x, k.k_0y, k.k_0x, k.k_xx + rx, k.k_xy, k.k_0y, k.k_xy, k.k_yy + ry},
                {column.begin(), column.end()}, 3);
            if (!d.ok()) return std::move(d.error());
            shift[z] = {(*d)[0], (*d)[1], (*d)[2]};
        }
        for (std::size_t c = 0; c < points.size(); ++c) {
            const Point p = points[c];
            const double e = (plane.eps0 + plane.chi_x * p.x) + plane.chi_y * p.y;
            double linear = 0.0;  // the part of e that the current areas account for
            for (std::size_t z = 0; z < zone_count; ++z) {
                const double sensitivity = -((shift[z][0] + shift[z][1] * p.x) + shift[z][2] * p.y);
                linear += sensitivity * areas[z];
                coefficient[z] = sensitivity * s.area_scale / kStrainUnit;
            }
            const std::size_t pair = t * points.size() + c;
            for (std::size_t z = 0; z < zone_count; ++z) program.push_entry(z, coefficient[z]);
            program.push_entry(zone_count + 2 * pair, 1.0);
            program.end_row((options.eps_max - (e - linear)) / kStrainUnit);
            for (std::size_t z = 0; z < zone_count; ++z) program.push_entry(z, coefficient[z]);
            program.push_entry(zone_count + 2 * pair + 1, -1.0);
            program.end_row((options.eps_min - (e - linear)) / kStrainUnit);
        }
    }
    return success();
}

}  // namespace

SizingOptions eurocode_sizing_options(const ConcreteSection& section) {
    double eps_max = -std::numeric_limits<double>::infinity();
    for (const Bar& bar : section.bars) eps_max = std::fmax(eps_max, bar.steel.eps_ud);
    SizingOptions options;
    options.eps_min = -section.concrete.eps_cu2;
    options.eps_max = std::isfinite(eps_max) ? eps_max : 0.045;
    return options;
}

namespace {

// The zone areas of a run and the iterations it started.
struct ZoneAreas {
    std::vector<double> areas;
    std::uint64_t iterations = 0;
};

Result<ZoneAreas> sized_zone_areas(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                   std::span<const SizedZone> zones, const SizingOptions& options,
                                   std::span<const TendonPrestrain> prestrains, ZoneSizingTrace* trace);

// Each zone's largest area over the targets sized one at a time: a start that
// carries each target on its own, where the program finds no areas for all of
// them together (its linearisation about planes far apart can leave it with none).
Result<std::vector<double>> largest_single_target_areas(const ConcreteSection& section,
                                                        std::span<const SizingTarget> targets,
                                                        std::span<const SizedZone> zones,
                                                        const SizingOptions& options,
                                                        std::span<const TendonPrestrain> prestrains) {
    std::vector<double> largest(zones.size(), 0.0);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        Result<ZoneAreas> alone = sized_zone_areas(section, targets.subspan(t, 1), zones, options, prestrains, nullptr);
        if (!alone.ok()) return std::move(alone.error());
        for (std::size_t z = 0; z < zones.size(); ++z) largest[z] = std::fmax(largest[z], alone->areas[z]);
    }
    return largest;
}

// The iterations, then the check-and-scale; `work` is left with the areas found.
Result<ZoneAreas> sized_zone_areas(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                   std::span<const SizedZone> zones, const SizingOptions& options,
                                   std::span<const TendonPrestrain> prestrains, ConcreteSection& work,
                                   ZoneSizingTrace* trace) {
    Stopwatch clock;
    const Setting s = setting_of(section, targets, zones);
    const std::vector<Point> points = control_points(section, zones, s.gross);
    auto solve_planes = [&](std::span<StrainPlane> planes) {
        return solve_sizing_planes(work, targets, planes, s.gross.area, s.length, prestrains).has_value();
    };

    // Probe: double every zone until each target has a plane.
    std::vector<double> areas(zones.size(), s.start_area);
    std::vector<StrainPlane> planes = elastic_planes(targets, s);
    bool carried = false;
    for (int solve = 0; solve < kProbeSolves && !carried; ++solve) {
        if (solve > 0) {
            for (double& area : areas) area *= 2.0;
        }
        apply_zone_areas(work.bars, zones, areas);
        carried = solve_planes(planes);
    }
    if (!carried) {
        return uncarried_zone_targets(section, targets, zones);
    }
    if (trace != nullptr) trace->probe_seconds = clock.lap();

    LinearProgram program;
    std::uint64_t iterations = 0;
    while (iterations < options.max_iter) {
        ++iterations;
        // The areas and planes of the last accepted solve: their residuals pass again.
        apply_zone_areas(work.bars, zones, areas);
        if (!solve_planes(planes)) panic("s_cur is feasible by construction");
        double plane_seconds = trace != nullptr ? clock.lap() : 0.0;

        Status written = write_program(work, targets, planes, zones, areas, points, options, s, prestrains, program);
        if (!written.ok()) return std::move(written.error());
        if (trace != nullptr) trace->sensitivity_seconds.push_back(clock.lap());
        const std::optional<std::vector<double>> solution = solve_linear_program(program);
        if (trace != nullptr) {
            trace->program_seconds.push_back(clock.lap());
            if (trace->keep_programs) trace->programs.push_back(program);
        }
        if (!solution) {
            if (targets.size() < 2) {
                return unsupported("section non-dimensionnable: no reinforcement keeps the strains within limits");
            }
            Result<std::vector<double>> start = largest_single_target_areas(section, targets, zones, options, prestrains);
            if (!start.ok()) return std::move(start.error());
            areas = std::move(*start);
            apply_zone_areas(work.bars, zones, areas);
            break;
        }
        const std::vector<double> aim =
            damp_zone_areas(s.area_scale, std::span(*solution).first(zones.size()), areas);

        // Line search: the longest step towards the aim for which every target has a plane.
        std::vector<double> trial(zones.size());
        std::vector<StrainPlane> trial_planes;
        bool taken = false;
        for (double step = 1.0; step > kShortestStep && !taken; step *= 0.5) {
            for (std::size_t z = 0; z < zones.size(); ++z) trial[z] = areas[z] + step * (aim[z] - areas[z]);
            apply_zone_areas(work.bars, zones, trial);
            trial_planes = planes;
            taken = solve_planes(trial_planes);
        }
        if (trace != nullptr) trace->plane_seconds.push_back(plane_seconds + clock.lap());
        if (!taken) {
            apply_zone_areas(work.bars, zones, areas);
            break;
        }
        double change = 0.0;
        for (std::size_t z = 0; z < zones.size(); ++z) {
            change = std::fmax(change, std::fabs(trial[z] - areas[z]) / std::fmax(std::fabs(areas[z]), s.area_scale));
        }
        planes = std::move(trial_planes);
        areas = trial;
        if (change < options.tol) break;
    }

    // The iterations hold the strains at the control points only, and may stop short
    // of their answer (the cap, a failed line search): the areas must carry every
    // target, else every zone is scaled by one common factor until they do.
    if (trace != nullptr) clock.lap();
    const std::optional<double> factor = carrying_factor(work, targets, zones, areas, prestrains);
    if (trace != nullptr) {
        trace->check_seconds = clock.lap();
        trace->factor = factor.value_or(0.0);
    }
    if (!factor) {
        return uncarried_zone_targets(section, targets, zones);
    }
    return ZoneAreas{std::move(areas), iterations};
}

Result<ZoneAreas> sized_zone_areas(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                   std::span<const SizedZone> zones, const SizingOptions& options,
                                   std::span<const TendonPrestrain> prestrains, ZoneSizingTrace* trace) {
    ConcreteSection work = section;
    return sized_zone_areas(section, targets, zones, options, prestrains, work, trace);
}

}  // namespace

Result<ZoneSizingResult> size_reinforcement_zones_core(const ConcreteSection& section,
                                                       std::span<const SizingTarget> targets,
                                                       const SizingOptions& options,
                                                       std::span<const TendonPrestrain> prestrains,
                                                       ZoneSizingTrace* trace) {
    if (targets.empty()) return unsupported("size_reinforcement_zones needs at least one sollicitation");
    Status checked = require_finite_targets(targets);
    if (checked.ok()) checked = require_zone_bars(section);
    if (checked.ok()) checked = require_ultimate_concrete(section);
    if (!checked.ok()) return std::move(checked.error());
    // Everything from here works on the section drawn about its gross centroid, with
    // the targets' moments taken about it: the areas do not depend on where the
    // section is drawn. Zones and bars keep their indices, tendons their prestrains.
    const CentredSizing centred = centred_sizing(section, targets);
    const std::vector<SizedZone> zones = sized_zones(centred.section);
    if (zones.empty()) return unsupported("size_reinforcement_zones needs at least one dimensionable zone");
    checked = require_finite_targets(centred.targets);  // a lever arm can overflow
    if (!checked.ok()) return std::move(checked.error());
    ConcreteSection work = centred.section;
    Result<ZoneAreas> sized =
        sized_zone_areas(centred.section, centred.targets, zones, options, prestrains, work, trace);
    if (!sized.ok()) return std::move(sized.error());

    ZoneSizingResult result;
    result.per_zone = zone_area_totals(zones, work.bars, options.crack_control_min_area);
    for (const auto& entry : result.per_zone) result.total += entry.second;
    result.iterations = sized->iterations;
    return result;
}

}  // namespace korval
