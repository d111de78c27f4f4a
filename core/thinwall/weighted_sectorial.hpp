// The sectorial coordinate of a member whose walls carry different moduli: about the
// modulus-weighted shear centre, zero-mean over the walls weighted by their modular
// ratios. The warping stresses E_w omega chi'' then carry no axial force and no
// bending moment, the flows that balance their change along the member no net force,
// and the member's warping constant I_omega* is the weighted integral of omega^2 t
// about that pole. Walls of one modulus keep the section's own omega, about its
// shear centre.
//
// Units: omega in mm^2, first moments in mm^4, I_omega* in mm^6, Ic in mm^4.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis.hpp"
#include "error.hpp"
#include "graph.hpp"
#include "member_torsion.hpp"
#include "shear.hpp"

namespace korval {

// Along wall w, omega(s) = omega_start + (swept / L) s - closed_term F(s), F the
// integral of ds / t.
struct WeightedSectorial {
    std::vector<ShearWallRow> wall_table;
    std::vector<double> omega_start;  // per wall, mm^2
    std::vector<double> swept;        // per wall: 2A about the pole, mm^2
    std::vector<double> closed_term;  // per wall: K phi, mm^2
    std::vector<double> ratio;        // per wall: modular ratio E_w / E
    std::vector<double> shear_ratio;  // per wall: G_w / G
    double i_omega = 0.0;             // the weighted integral of omega^2 t ds, mm^6
    // Wall areas times their shear ratios times the squared distances from the pole to
    // their lines, mm^4: `ic` of the section about the pole of omega, weighted as K*
    // is for Benscoter's reduction.
    double ic = 0.0;
};

// E_w / e for a wall with a material of its own, 1 for the others.
double wall_modular_ratio(const WallGraph& graph, std::size_t w, double e);

// Whether the walls' modular ratios for a member of reference modulus e differ.
bool mixed_moduli(const WallGraph& graph, double e);

// The sum of each wall's i_omega_k times its modular ratio (i_omega without wall
// materials): I_omega* where the moduli leave the shear centre in place, all walls
// of one modulus or none of their own.
double weighted_warping_constant(const WallGraph& graph, const ThinWallResults& results, double e);

// The rounding of a warping constant of the section in a member of reference modulus
// e, mm^6: 1e-12 of its wall area weighted by the walls' modular ratios times the
// square of the largest sectorial coordinate its walls could sweep, the distance from
// the shear centre to the farthest node times the total wall length. Where every wall
// passes through the shear centre (an angle, a tee) omega is 0 and I_omega comes out
// as rounding of either sign, some 1e-30 of that scale.
double warping_constant_rounding(const WallGraph& graph, const ThinWallResults& results, double e);

// How a member that does not warp rotates: "theta' = T / (G K) with K = analyze().k",
// or, where the walls' shear moduli weight its torsion constant (`weighted`), with that
// constant K* (mm^4) itself, which analyze() does not give.
std::string saint_venant_rotation(double k_member, bool weighted);

// "member warping: the section has no warping constant ...": I_omega* is 0 or
// rounding, and Saint-Venant torsion carries the whole torque, at the rotation above.
EngineError no_warping_constant(double k_member, bool weighted);

// Whether the walls' moduli, E or G, differ: the member then warps about a pole of
// its own.
bool walls_differ(const WallGraph& graph, double e, const MemberTorsion& torsion);

// The sectorial coordinate of a section of `results` in a member of reference modulus
// e whose Saint-Venant torsion is `torsion`. Fails with `no_warping_constant` where
// the walls differ (`walls_differ`) and I_omega* about the weighted pole is rounding
// (`warping_constant_rounding`), or the walls of any stiffness to speak of lie on one
// line, where the pole would be rounding: they pass through it, and do not warp.
Result<WeightedSectorial> weighted_sectorial(const WallGraph& graph, const ThinWallResults& results, double e,
                                             const MemberTorsion& torsion);

// The first moment of omega t weighted by the wall's modular ratio, from wall w's
// start to s (and over the whole wall), mm^4: omega's linear part in closed form, less
// K phi times the moment of F.
double weighted_sectorial_moment(const WallGraph& graph, const WeightedSectorial& sectorial, std::size_t w,
                                 double s);
double weighted_sectorial_moment_total(const WallGraph& graph, const WeightedSectorial& sectorial, std::size_t w);

}  // namespace korval
