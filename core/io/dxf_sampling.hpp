// Flattening of circles, arcs, polyline bulges and splines into points.
//
// Angles are in radians unless named _deg; `arc_segments` is the number of
// segments per full turn. Every sampler refuses to make more than `max_points`
// points (an ImportFailed error), so that counts taken from a file or an option
// never turn into an unbounded allocation.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"
#include "io/dxf_drawing.hpp"

namespace korval {

// The most points one drawing is flattened into: 2^27 points, 2 GiB of coordinates.
inline constexpr std::size_t max_dxf_points = std::size_t{1} << 27;

// max(arc_segments, 3) points counter-clockwise from angle 0, the first not repeated.
Result<Contour> dxf_circle_points(double cx, double cy, double radius, std::size_t arc_segments,
                                  std::size_t max_points = max_dxf_points);

// n + 1 points from the start angle to the end angle, counter-clockwise, both
// ends included: the end is moved up by one turn when below the start (angles
// are not otherwise normalised), n = ceil(arc_segments * sweep / 2 pi), at least 1.
Result<Contour> dxf_arc_points(double cx, double cy, double radius, double start_deg, double end_deg,
                               std::size_t arc_segments, std::size_t max_points = max_dxf_points);

// Appends to `out` the interior points of the polyline arc from (x0, y0) to
// (x1, y1) with the given bulge (endpoints excluded; none for a chord below
// 1e-12 or fewer than 2 segments). `max_points` bounds the size of `out`.
Status bulge_arc_points(double x0, double y0, double x1, double y1, double bulge, std::size_t arc_segments,
                        Contour& out, std::size_t max_points = max_dxf_points);

// The vertices of an LWPOLYLINE or POLYLINE with the arcs of their bulges; a
// closed one ends with its closing arc and does not repeat its first vertex.
Result<Contour> dxf_polyline_points(const DxfPolyline& polyline, std::size_t arc_segments,
                                    std::size_t max_points = max_dxf_points);

// A spline sampled by de Boor's algorithm when its control points and knots
// agree, else the curve through its fit points (dxf_fit_spline_points), else
// the polygon of its fit points or, with fewer than 2 of them, its control
// polygon; nothing when it has none of these. A rational spline (weights given
// for every control point, all positive and finite, not all equal) is evaluated
// with its weights.
Result<std::optional<Contour>> dxf_spline_points(const DxfSpline& spline, std::size_t arc_segments,
                                                 std::size_t max_points = max_dxf_points);

// The C2 cubic through the fit points (repeats dropped), parametrised by chord
// length. It is periodic when the spline is flagged closed or its last fit point
// is its first (within 1e-9 of how far the points spread), given 3 distinct points;
// otherwise it starts and ends in the written unit tangents, or with no
// curvature where none is written. Sampled with max(arc_segments, 4 per
// distinct fit point) segments shared among the spans by chord length, at least
// one each, every fit point being a sample; a closed curve ends on its first
// point again.
// Nothing (the fit points are then drawn as they are) for a coordinate or a
// length that is not finite, or for two points and no tangent: a straight line.
Result<std::optional<Contour>> dxf_fit_spline_points(const DxfSpline& spline, std::size_t arc_segments,
                                                     std::size_t max_points = max_dxf_points);

// The failure of a sampler that would exceed `limit` points.
EngineError dxf_too_many_points(std::string_view what, double needed, std::size_t limit);

// The point of parameter u of the spline of degree p with `knots` and `control`
// points (p + 1 <= control.size(), knots.size() == control.size() + p + 1).
Point de_boor_point(double u, std::size_t p, std::span<const double> knots, std::span<const Point> control);

}  // namespace korval
