// Stresses of a load case at arbitrary points of a solved section: the element
// that contains each point is found, its stresses evaluated at its six nodes, and
// the node totals interpolated with the element's quadratic shape functions.
#pragma once

#include <span>
#include <vector>

#include "element_locator.hpp"
#include "element_stresses.hpp"
#include "section/solved_section.hpp"

namespace korval {

// Combined stress at one point (MPa); x, y as given by the caller (mm, global).
struct PointStress {
    double x = 0.0;
    double y = 0.0;
    double sig_zz = 0.0;
    double sig_zx = 0.0;
    double sig_zy = 0.0;
    double sig_zxy = 0.0;
    double sig_11 = 0.0;
    double sig_33 = 0.0;
    double sig_vm = 0.0;
};

// The totals of the element's six nodes interpolated at `at`; x and y are left 0.
PointStress interpolate_point_stress(const ElementStresses& stresses, const Barycentric& at);

// "point outside section domain: point (<x>, <y>) is outside the section mesh",
// the global coordinates as given, in plain decimal.
EngineError point_outside_error(Point global);

// One PointStress per point, in point order. The preconditions are checked first,
// even for no points; the first point outside every element ends the call with
// point_outside_error. The interpreter lock may be released around it.
Result<std::vector<PointStress>> stress_at_points(const SolvedSection& section, const LoadCase& load,
                                                  std::span<const Point> points);

}  // namespace korval
