// Classes of the capacity diagrams of a concrete section: MomentInteraction,
// BiaxialDiagram and MomentCurvature, and the ConcreteSection methods that build
// them (listed in the ConcreteSection table).
#pragma once

#include "concrete_section_classes.hpp"
#include "frame/bind.hpp"
#include "rc/biaxial.hpp"
#include "rc/interaction.hpp"
#include "rc/moment_curvature.hpp"

namespace korval::py {

KORVAL_RECORD(MomentCurvature, moment_curvature_class, false);
KORVAL_RECORD(MomentInteraction, moment_interaction_class, false);
KORVAL_RECORD(BiaxialDiagram, biaxial_diagram_class, false);

// `reconciliation` is checked for its type only: no diagram depends on it.
Result<MomentCurvature> section_moment_curvature(const ConcreteSection& self, Finite theta, Finite n,
                                                 std::uint64_t steps, const PrestressState* prestress,
                                                 const Reconciliation*);
Result<MomentInteraction> section_moment_interaction(const ConcreteSection& self, Finite theta,
                                                     std::uint64_t n_points, const PrestressState* prestress,
                                                     const Reconciliation*);
Result<MomentInteraction> section_bounded_strain_interaction(const ConcreteSection& self, Finite theta,
                                                             std::uint64_t n_points);
Result<BiaxialDiagram> section_biaxial(const ConcreteSection& self, Finite n, std::uint64_t n_points,
                                       const PrestressState* prestress, const Reconciliation*);

}  // namespace korval::py
