// Stress states: the stresses of a concrete section under a given action. Each
// state solves plane-section equilibrium on a working section (the section
// itself, or a copy whose concretes follow a linear service law) and samples the
// converged plane at the bars, the tendons and the concrete vertices.
//
// Stresses in MPa (tension positive), forces in N, coordinates in mm. Actions
// are in the analysis order [n, m_y, m_x] about the section's origin.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "error.hpp"
#include "prestress.hpp"
#include "resultants.hpp"

namespace korval {

struct BarStress {
    double x = 0.0, y = 0.0;
    double strain = 0.0;
    double stress = 0.0;  // 0 for an unconfined bar in compression
};

struct TendonStress {
    double x = 0.0, y = 0.0;
    double strain = 0.0;      // plane strain at the tendon plus its prestrain
    double stress = 0.0;      // prestress plus overstress
    double force = 0.0;       // area x direction cosine x stress
    double overstress = 0.0;  // rho xi_1 (sigma_p(strain) - prestress)
};

struct StressState {
    std::array<double, 3> actions{};  // resultants of the plane, [n, m_y, m_x]
    StrainPlane plane;
    double concrete_stress_min = 0.0;  // over the outline and region vertices
    double concrete_stress_max = 0.0;
    std::vector<BarStress> bars;        // one per bar, in bar order
    std::vector<TendonStress> tendons;  // one per prestrain; none without prestress
};

// Copies whose base concrete and region concretes follow `law` (break strains
// rebuilt); the creep form then replaces each of those e_cm by reconciled_modulus.
ConcreteSection clone_with_concrete_law(const ConcreteSection& section, ConcreteLaw law);
ConcreteSection clone_with_creep_law(const ConcreteSection& section, ConcreteLaw law,
                                     const Reconciliation& reconciliation, double phi);

// The state of a known plane. Concrete is sampled at the outline's vertices with
// the base law and at each region's vertices with the region's law; a NaN stress
// is skipped, and with nothing sampled both extremes are 0. Never fails.
StressState plane_point_stresses(const ConcreteSection& section, const StrainPlane& plane,
                                 std::span<const TendonPrestrain> prestrains);

// Equilibrium from the zero plane on `working` for `target`, then its point
// stresses: the one path behind every state below. Under a law without tension
// a failure of the solve adds "; the cracked section cannot carry the action
// (n, m_x, m_y) = (...)" to the solver's own detail.
Result<StressState> equilibrium_state(const ConcreteSection& working, std::array<double, 3> target,
                                      std::span<const TendonPrestrain> prestrains);

// Linear service law without tension (cracked) or with it (uncracked); tendons
// take no part.
Result<StressState> elastic_cracked_state(const ConcreteSection& section, std::array<double, 3> target);
Result<StressState> elastic_uncracked_state(const ConcreteSection& section, std::array<double, 3> target);

// The same with the tendons of `state` and the concretes at the long-term
// modulus of `reconciliation` and the creep coefficient `phi`, which must be
// finite and above -1.
Result<StressState> elastic_cracked_state_prestressed(const ConcreteSection& section, std::array<double, 3> target,
                                                      const PrestressState& state,
                                                      const Reconciliation& reconciliation, double phi);
Result<StressState> elastic_uncracked_state_prestressed(const ConcreteSection& section,
                                                        std::array<double, 3> target, const PrestressState& state,
                                                        const Reconciliation& reconciliation, double phi);

// The section's own laws with the tendons of `state`.
Result<StressState> nonlinear_state_prestressed(const ConcreteSection& section, std::array<double, 3> target,
                                                const PrestressState& state);

}  // namespace korval
