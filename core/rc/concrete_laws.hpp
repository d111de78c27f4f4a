// The stress-strain laws of a concrete: the single definition that the section
// integrator, the stress states and the design checks evaluate.
//
// Strain and stress are tension positive. Both evaluations are pure functions of
// the record and the strain: they branch on the law tag, never allocate and never
// fail. No law is cut at its ultimate strain; past it the last branch continues,
// except Sargin, whose stress is held at its value at eps_cu1. A not-a-number
// strain gives a not-a-number stress and tangent under every law.
#pragma once

#include "concrete_material.hpp"

namespace korval {

// Stress (MPa) of the active law at `eps`.
double concrete_law_stress(const ConcreteMaterial& material, double eps);

// dsigma/deps (MPa) of the branch the stress uses; at a corner the side is fixed
// per law (law 0 takes the initial slope at 0 and 0 from -eps_c2 on, law 5 takes
// e_cm at 0). The block's jump has no tangent: law 1 gives 0 everywhere.
double concrete_law_tangent(const ConcreteMaterial& material, double eps);

// Replaces the break strains by those of the current law and fields:
//   0 [-eps_cu2, -eps_c2, 0]   1 [-eps_cu2, -(1 - lambda) eps_cu2, 0]
//   2 [-eps_cu1, -eps_c1, 0]   3 [-eps_cu3, -eps_c3, 0]
//   4, 5 [0]                   6 the curve's interior break-points (none without one)
// The list is not sorted: overridden strains may leave eps_c2 beyond eps_cu2.
void rebuild_concrete_law(ConcreteMaterial& material);

// The strain magnitudes (eps_c, eps_cu) that bound the active law: the strain of a
// wholly compressed section and the crushing strain. Sargin eps_c1/eps_cu1,
// bilinear eps_c3/eps_cu3, the user curve eps_cu2 twice, every other law
// eps_c2/eps_cu2.
struct StrainPair {
    double eps_c = 0.0;
    double eps_cu = 0.0;
};
StrainPair law_strain_pair(const ConcreteMaterial& material);

}  // namespace korval
