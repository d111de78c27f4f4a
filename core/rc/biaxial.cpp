#include "biaxial.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "geometry/planar.hpp"
#include "ordered_sweep.hpp"
#include "ultimate.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A start closer to an edge than this fraction of the diagram's span is taken as on
// it: the ray towards that edge would meet it at a distance lost in rounding.
constexpr double kStartMargin = 1e-9;

struct Vertex {
    double m_x;
    double m_y;
};

// The line with m_x (Mx) or m_y (My) held at its value, read against the other
// component; the query is that other component.
struct HeldLine {
    AxisCrossing crossing;
    double query;
    // A crossing with a positive edge value.
    bool usable() const { return crossing.verdict != AxisVerdict::NoCrossing && crossing.edge > 0.0; }
};

HeldLine held_line(const BiaxialDiagram& diagram, double m_x, double m_y, FixedComponent fixed) {
    if (fixed == FixedComponent::Mx) return {diagram_fixed_axis_crossing(diagram, true, m_x, m_y), m_y};
    return {diagram_fixed_axis_crossing(diagram, false, m_y, m_x), m_x};
}

// Every vertex moved by (-dx, -dy): the diagram seen from the point (dx, dy).
void move_origin(BiaxialDiagram& diagram, double dx, double dy) {
    for (double& v : diagram.m_x) v -= dx;
    for (double& v : diagram.m_y) v -= dy;
}

Ring polygon_ring(const BiaxialDiagram& diagram) {
    Ring ring;
    ring.reserve(diagram.m_x.size() + 1);
    for (std::size_t i = 0; i < diagram.m_x.size(); ++i) ring.push_back({diagram.m_x[i], diagram.m_y[i]});
    if (!ring.empty()) ring.push_back(ring.front());
    return ring;
}

double span(const BiaxialDiagram& diagram) {
    const auto [x_lo, x_hi] = std::minmax_element(diagram.m_x.begin(), diagram.m_x.end());
    const auto [y_lo, y_hi] = std::minmax_element(diagram.m_y.begin(), diagram.m_y.end());
    return std::max(*x_hi - *x_lo, *y_hi - *y_lo);
}

bool strictly_inside(const BiaxialDiagram& diagram, const Ring& ring, Point p) {
    return diagram_point_inside(diagram, p.x, p.y) && distance_to_ring(p, ring) > kStartMargin * span(diagram);
}

// How far the queries' own start (the origin with N held, the zero of the free
// component on the held line otherwise) must move to lie strictly inside: not at
// all when it does; none when no point will do.
std::optional<Point> inner_start(const BiaxialDiagram& diagram, double m_x, double m_y, FixedComponent fixed) {
    if (fixed == FixedComponent::N) {
        const Ring ring = polygon_ring(diagram);
        if (strictly_inside(diagram, ring, {})) return Point{};
        // A convex polygon holds its centroid strictly; a section's diagram is convex
        // up to the tolerance of its solves.
        const Polygon polygon{ring, {}};
        const std::optional<Point> centroid = area_centroid(std::span(&polygon, 1));
        if (centroid && strictly_inside(diagram, ring, *centroid)) return centroid;
        return std::nullopt;
    }
    const AxisCrossing chord = held_line(diagram, m_x, m_y, fixed).crossing;
    if (chord.verdict == AxisVerdict::NoCrossing || !(chord.lo < chord.hi)) return std::nullopt;
    if (chord.lo < 0.0 && 0.0 < chord.hi) return Point{};
    const double middle = 0.5 * chord.lo + 0.5 * chord.hi;
    return fixed == FixedComponent::Mx ? Point{0.0, middle} : Point{middle, 0.0};
}

}  // namespace

BiaxialDiagram biaxial_diagram(const ConcreteSection& section, double n, std::uint64_t n_points,
                               std::span<const TendonPrestrain> prestrains) {
    const std::size_t count = std::max<std::uint64_t>(n_points, 8);
    std::vector<std::optional<Vertex>> vertices =
        ordered_sweep<std::optional<Vertex>>(count, [&](std::size_t i) -> std::optional<Vertex> {
            const double theta =
                static_cast<double>(i) * (2.0 * std::numbers::pi) / static_cast<double>(count) - std::numbers::pi;
            Result<UltimateResult> result = solve_ultimate_bending(section, theta, n, prestrains);
            if (!result.ok()) return std::nullopt;  // the angle is dropped with its error
            return Vertex{result->m_x, result->m_y};
        });
    BiaxialDiagram diagram;
    diagram.n = n;
    for (const std::optional<Vertex>& v : vertices) {
        if (!v) continue;
        diagram.m_x.push_back(v->m_x);
        diagram.m_y.push_back(v->m_y);
    }
    return diagram;
}

RayCapacity diagram_ray_capacity(const BiaxialDiagram& diagram, double a, double b) {
    const double c = std::hypot(a, b);
    const std::size_t count = diagram.m_x.size();
    if (count < 3 || c == 0.0) return {false, c};
    const double ux = a / c, uy = b / c;
    bool found = false;
    double nearest = kInf;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = i == 0 ? count - 1 : i - 1;
        const double px = diagram.m_x[r], py = diagram.m_y[r];
        const double ex = diagram.m_x[i] - px, ey = diagram.m_y[i] - py;
        const double f = ex * uy - ey * ux;
        if (std::fabs(f) < 1e-12) continue;  // parallel to the ray
        const double t = (py * ex - px * ey) / f;
        if (!(t > 0.0)) continue;
        const double s = (py * ux - px * uy) / f;
        if (s >= -1e-9 && s <= 1.000000001) {
            nearest = found ? std::min(nearest, t) : t;
            found = true;
        }
    }
    if (!found) return {false, c};
    return {true, nearest};
}

AxisCrossing diagram_fixed_axis_crossing(const BiaxialDiagram& diagram, bool on_m_x, double fixed, double query) {
    const std::size_t count = diagram.m_x.size();
    if (count < 3) return {};
    const std::vector<double>& line = on_m_x ? diagram.m_x : diagram.m_y;
    const std::vector<double>& read = on_m_x ? diagram.m_y : diagram.m_x;
    bool crossed = false;
    double lo = kInf, hi = -kInf;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = i == 0 ? count - 1 : i - 1;
        // A vertex on the line is found by both edges that meet there.
        if (!((line[i] - fixed) * (line[r] - fixed) <= 0.0 && std::fabs(line[i] - line[r]) > 1e-12)) continue;
        const double value = read[r] + (read[i] - read[r]) * (fixed - line[r]) / (line[i] - line[r]);
        lo = crossed ? std::min(lo, value) : value;
        hi = crossed ? std::max(hi, value) : value;
        crossed = true;
    }
    if (!crossed) return {};
    const bool inside = lo - 1e-9 <= query && query <= hi + 1e-9;
    return {inside ? AxisVerdict::Inside : AxisVerdict::Outside, query >= 0.0 ? hi : -lo, lo, hi};
}

bool diagram_point_inside(const BiaxialDiagram& diagram, double m_x, double m_y) {
    const std::size_t count = diagram.m_x.size();
    if (count < 3) return false;
    bool inside = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = i == 0 ? count - 1 : i - 1;
        const double xi = diagram.m_x[i], yi = diagram.m_y[i], xr = diagram.m_x[r], yr = diagram.m_y[r];
        if ((m_y < yi) == (m_y < yr)) continue;
        const double crossing = xi + (xr - xi) * (m_y - yi) / (yr - yi);
        if (crossing > m_x) inside = !inside;
    }
    return inside;
}

double diagram_delta_m(const BiaxialDiagram& diagram, double m_x, double m_y) {
    const double magnitude = std::hypot(m_x, m_y);
    const RayCapacity ray = diagram_ray_capacity(diagram, m_x, m_y);
    if (ray.found) return ray.distance > 0.0 ? magnitude - ray.distance : kInf;
    if (magnitude != 0.0) return kInf;
    // The origin: its margin is the capacity along +m_x.
    const RayCapacity along_x = diagram_ray_capacity(diagram, 1.0, 0.0);
    return along_x.found ? -along_x.distance : -0.0;
}

double diagram_utilization(const BiaxialDiagram& diagram, double m_x, double m_y) {
    const double magnitude = std::hypot(m_x, m_y);
    if (magnitude == 0.0) return 0.0;
    const RayCapacity ray = diagram_ray_capacity(diagram, m_x, m_y);
    return ray.found && ray.distance > 0.0 ? magnitude / ray.distance : kInf;
}

double diagram_delta_m_fixed(const BiaxialDiagram& diagram, double m_x, double m_y, FixedComponent fixed) {
    if (fixed == FixedComponent::N) return diagram_delta_m(diagram, m_x, m_y);
    const HeldLine line = held_line(diagram, m_x, m_y, fixed);
    if (!line.usable()) return kInf;
    return std::fabs(line.query) - line.crossing.edge;
}

double diagram_utilization_fixed(const BiaxialDiagram& diagram, double m_x, double m_y, FixedComponent fixed) {
    if (fixed == FixedComponent::N) return diagram_utilization(diagram, m_x, m_y);
    const HeldLine line = held_line(diagram, m_x, m_y, fixed);
    if (!line.usable()) return kInf;
    const double ratio = std::fabs(line.query) / line.crossing.edge;
    return line.crossing.verdict == AxisVerdict::Inside ? std::min(ratio, 1.0) : std::max(ratio, 1.0);
}

DiagramMeasure diagram_measure_from_inside(BiaxialDiagram diagram, double m_x, double m_y, FixedComponent fixed,
                                           double from_m_x, double from_m_y) {
    if (diagram.m_x.size() < 3) return {kInf, kInf};
    const bool inside = diagram_point_inside(diagram, m_x, m_y);
    move_origin(diagram, from_m_x, from_m_y);
    double c_x = m_x - from_m_x, c_y = m_y - from_m_y;
    const std::optional<Point> start = inner_start(diagram, c_x, c_y, fixed);
    if (!start) return {kInf, kInf};
    if (start->x != 0.0 || start->y != 0.0) {
        move_origin(diagram, start->x, start->y);
        c_x -= start->x;
        c_y -= start->y;
    }
    // From inside, the ray leaves a convex polygon once: the ratio and the even-odd
    // test disagree only by rounding at the edge, or where the sampling left a dent.
    const double ratio = diagram_utilization_fixed(diagram, c_x, c_y, fixed);
    return {inside ? std::min(ratio, 1.0) : std::max(ratio, 1.0), diagram_delta_m_fixed(diagram, c_x, c_y, fixed)};
}

}  // namespace korval
