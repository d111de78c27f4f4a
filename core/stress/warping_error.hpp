// The error estimate that drives the adaptive analysis: gradient recovery of the
// warping function (Zienkiewicz-Zhu). Each element's gradient at its centroid is
// compared with the mean of the area-weighted nodal averages of those gradients.
#pragma once

#include <span>
#include <vector>

#include "geometry/point.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// One indicator per element, in element order: |g_e - m_e| sqrt(a_e), where g_e
// is the element's gradient of `omega` at its centroid, a_e its area there, and
// m_e the plain mean of the recovered gradients at its six nodes. `centred` are
// the node coordinates the solve used; node indices must be in range.
std::vector<double> warping_error_indicators(std::span<const Tri6> elements, std::span<const Point> centred,
                                             std::span<const double> omega);

// Appends the corner centroid (global frame, from `nodes`) of every element whose
// indicator reaches half the largest one (NaN indicators ignored); nothing when
// the largest is 0.
void append_refinement_points(std::span<const Tri6> elements, std::span<const Point> nodes,
                              std::span<const double> indicators, std::vector<Point>& points);

}  // namespace korval
