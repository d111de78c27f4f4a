/*
 * Recovers a single-material section's nodal stress fields for one load case from its stored
 * moments, torsion constant and warping solution: constants first, then the preconditions, the
 * element averages derived into the 25 fields, and a final refusal if any value is not finite.
 */
#include "section_stress.hpp"

namespace korval {

StressConstants section_stress_constants(const SolvedSection& section) {
    return stress_constants(section.moments, section.warping.j, section.poissons_ratio);
}

StressMeshView section_stress_mesh(const SolvedSection& section) {
    return StressMeshView{section.mesh.elements, section.centred_nodes, section.solution.omega,
                          section.solution.psi, section.solution.phi};
}

Result<StressField> section_stress(const SolvedSection& section, const LoadCase& load) {
    const StressConstants constants = section_stress_constants(section);
    // Checked before the element pass, so a torque or shear with an unusable constant fails
    // without visiting any element.
    if (Status ready = check_stress_preconditions(constants, load); !ready.ok()) return std::move(ready).error();
    StressField field = derive_stress_fields(
        average_nodal_stresses_homogeneous(section_stress_mesh(section), constants, load));
    if (Status finite = require_finite_field(field, load); !finite.ok()) return std::move(finite).error();
    return field;
}

}  // namespace korval
