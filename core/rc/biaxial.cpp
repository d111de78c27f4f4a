#include "biaxial.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "ordered_sweep.hpp"
#include "ultimate.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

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
    return {inside ? AxisVerdict::Inside : AxisVerdict::Outside, query >= 0.0 ? hi : -lo};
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

}  // namespace korval
