// Non-uniform torsion of a prismatic thin-walled member (Vlasov, with Benscoter's
// reduction for closed cells).
//
// Units: x and length in mm; theta in rad; theta' and chi' in rad/mm; bimoment in
// N mm^2; torques in N mm; m_z in N mm/mm; a in 1/mm; moduli in MPa.
//
// The member equation E I_omega* chi'''' - G K chi'' = m_z is solved in closed form
// with the basis e1 = exp(-a x), e2 = exp(-a (length - x)): both stay at most 1 on
// [0, length], so a long member (large a length) neither overflows nor loses the
// constants to cancellation, as a cosh/sinh basis would.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis.hpp"
#include "error.hpp"
#include "geometry/material.hpp"
#include "graph.hpp"
#include "member_torsion.hpp"
#include "options.hpp"
#include "weighted_sectorial.hpp"

namespace korval {

// Loads of the member. An end torque acts only where that end is Free; with neither
// end Free a non-zero one is refused.
struct MemberLoads {
    double m_z = 0.0;           // constant distributed torque, N mm/mm
    double left_torque = 0.0;   // at x = 0, N mm
    double right_torque = 0.0;  // at x = length, N mm
};

// The cross-section constants the member solve reads. K, its closed part and Ic are
// those of the walls' own shear moduli relative to the reference G, I_omega* that of
// their elastic moduli relative to the reference E (member_torsion.hpp).
struct MemberSection {
    double k = 0.0;            // torsion constant K*, mm^4
    double k1 = 0.0;           // closed-cell part of K*, mm^4
    double ic = 0.0;           // polar moment of the wall areas about the pole of omega, mm^4
    double i_omega_eff = 0.0;  // I_omega* weighted by the walls' modular ratios, mm^6
    bool k_weighted = false;   // K* differs from the geometric analyze().k (walls of other G)
};

// The solved member: the four constants of the closed form and what evaluating it
// needs.
struct MemberWarping {
    double a = 0.0;            // decay parameter sqrt(k G K / (E I_omega*)), 1/mm
    double k = 1.0;            // Benscoter reduction factor
    double i_omega_eff = 0.0;  // mm^6, not multiplied by E
    double gk = 0.0;           // G K, N mm^2
    double ei = 0.0;           // E I_omega*, N mm^4
    double m_z = 0.0;
    double length = 0.0;
    std::array<double, 4> constants{};  // c0, c1, F, Gc
};

// The member's state at one abscissa.
struct MemberState {
    double theta = 0.0;
    double theta_prime = 0.0;
    double bimoment = 0.0;  // E I_omega* chi''
    double t3 = 0.0;        // warping torque -E I_omega* chi'''
    double chi_prime = 0.0;
};

// The member sampled at evenly spaced stations; every list has one entry per station.
struct WarpingField {
    double a = 0.0;
    double k = 1.0;
    double i_omega_eff = 0.0;
    std::vector<double> x;
    std::vector<double> theta;
    std::vector<double> theta_prime;
    std::vector<double> bimoment;
    std::vector<double> t3;
    std::vector<double> chi_prime;
};

// "Clamped", "Free" or "Forked", as messages show the end conditions.
std::string_view debug_end_condition(EndCondition condition);

// The boundary system under assembly: rows of four coefficients for (c0, c1, F, Gc).
struct BoundaryRows {
    double a = 0.0;
    double k = 1.0;
    double gk = 0.0;
    double m_z = 0.0;
    double length = 0.0;
    std::vector<double> matrix;  // row by row
    std::vector<double> rhs;
};

// Appends the two equations of the end at x_end; each row is divided, right-hand
// side included, by its largest absolute coefficient.
void push_end_condition_rows(BoundaryRows& rows, EndCondition condition, double x_end, double end_torque);

// Fails, in this order, on both ends Free and on a non-zero end torque with neither
// end Free, where it could act nowhere (both "unsupported operation: "), on a
// non-positive or non-finite G K, on an I_omega* of 0 (`no_warping_constant`), on a
// negative or non-finite E I_omega*, on a degenerate reduction factor (K not below
// Ic: the closed section does not warp) and on a singular boundary system (all
// "singular warping system: ").
Result<MemberWarping> solve_member(const MemberSection& section, const Material& material, double length,
                                   const MemberLoads& loads, EndCondition left, EndCondition right);

MemberState member_state_at(const MemberWarping& member, double x);

// The member at max(n_samples, 2) stations from 0 to length. A count beyond what
// memory can hold throws std::bad_alloc.
WarpingField sample_member_warping(const MemberWarping& member, std::uint64_t n_samples);

// "member warping: non-positive or non-finite G*K or E*I_omega": the member has no
// stiffness of a value against one of the two kinds of torsion (a material without a
// modulus).
EngineError no_torsional_stiffness();

// The constants of a wall graph's section for a member of the reference material. K*
// and its closed part are those of `member_torsion`. I_omega* is the section's i_omega
// times the walls' one modular ratio where they share one, and Ic the section's times
// their one shear ratio; else both are taken about the modulus-weighted shear centre
// (`weighted_sectorial`). I_omega* counts as 0 at or below `warping_constant_rounding`:
// such a section does not warp, and the member solve refuses it as it refuses an exact
// 0. A wall material whose modulus is not finite and positive (a void's 0, say) leaves
// I_omega* without a value (NaN), which the member solve refuses too: the weighted sums
// of the warping flows have no meaning.
MemberSection member_section(const WallGraph& graph, const ThinWallResults& results, const Material& reference);
// The same from the member's torsion and the section's `weighted_sectorial` built
// already, for a caller that goes on to its warping flows.
MemberSection member_section(const WallGraph& graph, const ThinWallResults& results, const Material& reference,
                             const MemberTorsion& torsion, const Result<WeightedSectorial>& sectorial);

// The member of a wall graph sampled at max(n_samples, 2) stations; fails as
// `solve_member`.
Result<WarpingField> solve_member_warping(const WallGraph& graph, const ThinWallResults& results,
                                          const Material& material, double length, const MemberLoads& loads,
                                          EndCondition left, EndCondition right, std::uint64_t n_samples);

}  // namespace korval
