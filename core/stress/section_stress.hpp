// Stress recovery of a solved single-material section: one element pass per load
// case over the stored warping solution, no new solve.
#pragma once

#include "element_stresses.hpp"
#include "section/solved_section.hpp"
#include "stress_constants.hpp"
#include "stress_fields.hpp"

namespace korval {

// Area and second moments of the exact moments, j of the warping results, the
// section's Poisson's ratio.
StressConstants section_stress_constants(const SolvedSection& section);

// The section's mesh, centred nodes and solution as read by the recovery.
StressMeshView section_stress_mesh(const SolvedSection& section);

// The 25 nodal fields of the load case (node order of section.mesh.nodes). Fails,
// before any element is visited, with the errors of check_stress_preconditions,
// and after with require_finite_field's.
// The interpreter lock may be released around it.
Result<StressField> section_stress(const SolvedSection& section, const LoadCase& load);

}  // namespace korval
