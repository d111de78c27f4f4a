// Prestress states: what the tendons of a section are tensioned to, kept apart
// from the section and passed to each analysis. Tensions in MPa, tension positive.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "concrete_section.hpp"
#include "error.hpp"

namespace korval {

struct PrestressState {
    std::optional<double> xi_1;                      // readers take 1.0 when unset
    std::vector<std::pair<double, double>> entries;  // (tension, rho) of tendon i
};

PrestressState uniform_prestress(std::uint64_t n_tendons, double tension, double rho);
// Grows the entries to tendon + 1 when needed (new entries (0, 0)), then sets one.
void set_prestress(PrestressState& state, std::uint64_t tendon, double tension, double rho);
double state_xi_1(const PrestressState& state);
// Entry i's tension or rho; 0.0 past the end.
double state_tension(const PrestressState& state, std::uint64_t i);
double state_rho(const PrestressState& state, std::uint64_t i);
// Every tension times r; rho and xi_1 kept.
PrestressState scaled_prestress(const PrestressState& state, double r);

// The per-tendon form of a state that the section solvers consume.
struct TendonPrestrain {
    double eps_p0 = 0.0;  // strain of the effective tension through the strand law
    double rho = 0.0;     // overstress participation
    double xi_1 = 1.0;    // overstress weight
};

// A tendon at total strain `eps` (plane strain plus eps_p0): the prestress
// s0 = sigma_p(eps_p0) and the overstress rho xi_1 (sigma_p(eps) - s0), in MPa.
struct TendonStressTerms {
    double prestress = 0.0;
    double overstress = 0.0;
};
inline TendonStressTerms tendon_stress_terms(const StrandMaterial& strand, const TendonPrestrain& pre, double eps) {
    const double s0 = strand_law_stress(strand, pre.eps_p0);
    return {s0, pre.rho * pre.xi_1 * (strand_law_stress(strand, eps) - s0)};
}

// A state meets a section entry for entry, one per tendon: fails naming both counts
// when they differ, where a missing entry would silently read as an untensioned
// tendon and a surplus one would be ignored. No tension may pass its tendon's f_pk:
// the strand would break, and the strand law would silently cap it at its plateau.
Status require_state_for_section(const ConcreteSection& section, const PrestressState& state);

// One record per tendon of the section; a tendon past the state's entries takes
// tension 0 and rho 1 when bonded, 0 when unbonded.
std::vector<TendonPrestrain> tendon_prestrains(const ConcreteSection& section, const PrestressState& state);

// (n, m_x, m_y): the tendon forces at zero section strain about the origin, over
// the tendons that have a prestrain.
std::array<double, 3> isostatic_prestress_action(const ConcreteSection& section,
                                                 std::span<const TendonPrestrain> prestrains);

// The rule setting the long-term concrete modulus of prestressed stress states.
struct Reconciliation {
    std::uint8_t rule = 1;     // 0 weighted law, 1 return to state 0
    std::uint8_t variant = 1;  // return to state 0: 1 "identique", 0 "instantane"
    double pond = 0.0;         // weighted law: short-term fraction
};

// The default of analyses given no reconciliation: return to state 0, "identique".
inline constexpr Reconciliation kDefaultReconciliation{1, 1, 0.0};

Reconciliation weighted_law(double pond);
Reconciliation return_to_zero(ReturnVariant variant);

// The concrete modulus under the rule for the creep coefficient phi.
double reconciled_modulus(const Reconciliation& rule, double e_cm, double phi);

// Total prestress action split into its isostatic part and the hyperstatic
// remainder, each (n, m_x, m_y) about the origin in the sign of the tendons' pull
// (tension positive, as isostatic_prestress_action): the action of the hyperstatic
// part on the section is minus `hyperstatic`.
struct PrestressDecomposition {
    std::array<double, 3> total{};
    std::array<double, 3> isostatic{};
    std::array<double, 3> hyperstatic{};
};

PrestressDecomposition decompose_total_prestress(const ConcreteSection& section, const PrestressState& state,
                                                 std::array<double, 3> total);

// min(1, sqrt(xi phi_s / phi_p)); a result that is not a number gives 1.
double xi_1_weight(double xi, double phi_s, double phi_p);
// The bond-strength ratio of EN 1992-1-1 Table 6.2; NaN where the table has no
// value (smooth bars and wires, pre-tensioned).
double xi_bond_ratio(TendonBondKind kind, bool pre_tensioned, bool high_strength);

}  // namespace korval
