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

struct SampledPoint {
    std::size_t element = 0;  // the element the point was found in
    PointStress stress;       // x, y: the point as given
};

// Samples points of one solved mesh for one load case, single- or multi-material:
// each point is moved by `centroid` into the frame of mesh.centred, found in the
// lowest-numbered element containing it, and evaluated with that element's factor
// and Poisson's ratio. The mesh's lists and the per-element lists must outlive the
// sampler; a mesh failing check_stress_mesh, or lists shorter than the element
// list, are internal failures.
class PointStressSampler {
public:
    PointStressSampler(const StressMeshView& mesh, Point centroid, std::span<const double> factors,
                       std::span<const double> poissons_ratios, const StressConstants& constants,
                       const LoadCase& load);

    // point_outside_error when no element contains the point; non_finite_stress_error
    // when its stresses are not finite.
    Result<SampledPoint> sample(Point global) const;

private:
    StressMeshView mesh_;
    ElementLocator locator_;
    Point centroid_;
    std::span<const double> factors_;
    std::span<const double> poissons_ratios_;
    StressConstants constants_;
    LoadCase load_;
};

// One PointStress per point, in point order. The preconditions are checked first,
// even for no points; the first point outside every element, or whose stresses are
// not finite, ends the call with the sampler's error. The interpreter lock may be
// released around it.
Result<std::vector<PointStress>> stress_at_points(const SolvedSection& section, const LoadCase& load,
                                                  std::span<const Point> points);

}  // namespace korval
