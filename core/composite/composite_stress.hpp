// Stresses of a solved composite section under a load case, per material: each
// region gets its own nodal field, averaged over that region's elements only, so
// a node on an interface carries a different stress in each region's field.
//
// The constants are modulus-weighted and each element's stresses are scaled by
// its own modulus, so the values are the stresses in each material (MPa, tension
// positive): an axial force n alone gives n E_r / ea in region r.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "composite_analysis.hpp"
#include "stress/nodal_stresses.hpp"
#include "stress/point_stress.hpp"
#include "stress/stress_fields.hpp"

namespace korval {

// The stress at a sampled point, tagged with the region of the element found.
struct CompositePointStress {
    std::string material;      // the region's material name
    std::uint64_t region = 0;  // region index
    PointStress stress;        // x, y: the point as given, global frame
};

// A torque needs a usable ej ("singular warping system: torsion stress: ej ~ 0"),
// a shear force a finite, non-zero delta_s ("... shear stress: delta_s ~ 0").
Status check_composite_stress_preconditions(const StressConstants& constants, const LoadCase& load);

// The mesh and solution of the section as the stress recovery reads them.
StressMeshView composite_stress_mesh(const CompositeSolvedSection& section);

// The pool pass: every element's stresses, with its own modulus as factor and its
// own Poisson's ratio, handed to `consume(e, const ElementStresses&)` on the
// calling thread in element order.
template <class Consume>
void parallel_composite_element_stresses(const CompositeSolvedSection& section, const StressConstants& constants,
                                         const LoadCase& load, Consume&& consume) {
    for_each_element_stresses(composite_stress_mesh(section), section.element_moduli,
                              section.element_poissons_ratios, constants, load, consume);
}

// Per region, in region order: (material name, the 25 nodal fields over every
// node of the mesh, 0.0 at nodes no element of the region uses). Fails with the
// preconditions' errors before any element is visited, and with
// require_finite_field's when a region's stresses are not finite. The interpreter
// lock may be released around it.
Result<std::vector<std::pair<std::string, StressField>>> composite_section_stress(
    const CompositeSolvedSection& section, const LoadCase& load);

// One record per point, in point order; the preconditions are checked first, even
// for no points. A point on an interface takes the region of the lowest-numbered
// element containing it. The first point outside the mesh, or whose stresses are
// not finite, ends the call with the sampler's error. The interpreter lock may be
// released around it.
Result<std::vector<CompositePointStress>> composite_stress_at_points(const CompositeSolvedSection& section,
                                                                     const LoadCase& load,
                                                                     std::span<const Point> points);

// One point through a sampler made over the section (composite_point_sampler).
Result<CompositePointStress> locate_composite_point_stress(Point global, const CompositeSolvedSection& section,
                                                           const PointStressSampler& sampler);

// A sampler of the section's mesh with its per-element moduli and ratios; the
// section must outlive it.
PointStressSampler composite_point_sampler(const CompositeSolvedSection& section, const LoadCase& load);

}  // namespace korval
