// The biaxial diagram: at a fixed axial force, the ultimate moment capacity traced
// as a closed polygon in the (m_x, m_y) plane, one ultimate-bending solve per
// neutral-axis angle, and the queries that measure a moment pair against it along
// the ray from the origin or along a line with one component held.
//
// Moments in N mm about the section's origin: m_x = integral sigma y,
// m_y = integral sigma x. Justification (the design checks) builds and queries the
// diagram through these routines.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "concrete_section.hpp"
#include "options.hpp"
#include "prestress.hpp"

namespace korval {

// Vertex i is (m_x[i], m_y[i]); the last joins the first. Any number of vertices,
// none included.
struct BiaxialDiagram {
    std::vector<double> m_x;
    std::vector<double> m_y;
    double n = 0.0;  // the axial force it was built at (N)
};

// max(n_points, 8) angles theta_i = i 2 pi / count - pi on the worker pool; an
// angle whose ultimate-bending solve fails gives no vertex. Never fails.
BiaxialDiagram biaxial_diagram(const ConcreteSection& section, double n, std::uint64_t n_points,
                               std::span<const TendonPrestrain> prestrains);

// The distance from the origin along the ray through (a, b) to the nearest edge
// crossing. Not found (fewer than three vertices, (a, b) = (0, 0), no crossing):
// `found` false and `distance` hypot(a, b).
struct RayCapacity {
    bool found = false;
    double distance = 0.0;
};
RayCapacity diagram_ray_capacity(const BiaxialDiagram& diagram, double a, double b);

// The crossings of the line m_x = fixed (`on_m_x` true, read in m_y) or m_y = fixed
// (false, read in m_x) with the polygon, against the query value of the other
// component. `edge` is minus the smallest crossing for a negative (or NaN) query,
// else the largest; it means nothing when there is no crossing, nor do `lo` and
// `hi`, the smallest and the largest crossing.
enum class AxisVerdict : std::uint8_t { Outside = 0, Inside = 1, NoCrossing = 2 };
struct AxisCrossing {
    AxisVerdict verdict = AxisVerdict::NoCrossing;
    double edge = 0.0;
    double lo = 0.0;
    double hi = 0.0;
};
AxisCrossing diagram_fixed_axis_crossing(const BiaxialDiagram& diagram, bool on_m_x, double fixed, double query);

// Even-odd test with a ray towards +m_x; false with fewer than three vertices.
bool diagram_point_inside(const BiaxialDiagram& diagram, double m_x, double m_y);
// Along the ray: |M| - |M_edge|, +inf without a positive edge distance; at the
// origin, minus the capacity along +m_x (-0.0 when that ray meets nothing).
double diagram_delta_m(const BiaxialDiagram& diagram, double m_x, double m_y);
// Along the ray: |M| / |M_edge|; 0 at the origin, +inf without a positive edge
// distance.
double diagram_utilization(const BiaxialDiagram& diagram, double m_x, double m_y);
// With one component held (N: as along the ray): |query| - edge, +inf without a
// crossing or a positive edge. Not clamped by the inside test.
double diagram_delta_m_fixed(const BiaxialDiagram& diagram, double m_x, double m_y, FixedComponent fixed);
// With one component held: |query| / edge, clamped to <= 1 inside and >= 1 outside
// so that it agrees with the inside test; +inf without a crossing or a positive edge.
double diagram_utilization_fixed(const BiaxialDiagram& diagram, double m_x, double m_y, FixedComponent fixed);

// The ratio and margin of (m_x, m_y), with `fixed` held, measured from a point
// strictly inside the diagram, so that a point outside never gets a ratio below 1
// nor a point inside one above 1 (whether the point is inside is the even-odd
// test above). The queries above measure from the origin (N) or from the zero of
// the free component on the held line (Mx, My); here that start is first moved
// to `from`, and when `from` is not strictly inside, further: to the polygon's
// area centroid (N), or to the middle of the held line's chord (Mx, My).
// Strictly inside: inside by the even-odd test and off every edge by more than
// rounding. +inf both when there is no such point (fewer than three vertices,
// zero area, a held line that misses the polygon or only touches it).
struct DiagramMeasure {
    double ratio = 0.0;
    double delta_m = 0.0;
};
DiagramMeasure diagram_measure_from_inside(BiaxialDiagram diagram, double m_x, double m_y, FixedComponent fixed,
                                           double from_m_x, double from_m_y);

}  // namespace korval
