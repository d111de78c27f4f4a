// Saint-Venant torsion of a member whose walls carry materials of their own: each
// wall twists at its own shear modulus G_w = E_w / (2 (1 + nu_w)), the reference
// material's for a wall without one. The open walls' terms count times G_w / G and
// the cells' flows follow the compliance ds / (G_w t) round each cell. The constants
// are relative to the reference G, as I_omega* is to the reference E: the member's
// torsional stiffness is G K*. (`ThinWallResults::k` stays the geometric constant.)
//
// Units: K* in mm^4, flows of a unit torque in 1/mm^2.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis.hpp"
#include "geometry/material.hpp"
#include "graph.hpp"

namespace korval {

struct MemberTorsion {
    std::vector<double> shear_ratio;  // per wall: G_w / G
    std::vector<double> phi;          // per wall: flow under a unit torque, positive from i to j
    double k = 0.0;                   // K*, mm^4
    double k1 = 0.0;                  // the closed cells' part of K*, mm^4
    bool mixed = false;               // the walls' shear ratios differ
};

// G_w / G for a wall with a material of its own, 1 for the others.
double wall_shear_ratio(const WallGraph& graph, std::size_t w, const Material& reference);

// The member's torsion for the reference material. Walls of one shear ratio g (1 for
// walls of the reference's modulus or of none) keep the section's flows and take g
// times its K and K1, bit for bit; walls of different ratios are solved afresh. A
// ratio that is not finite and positive, or a solve that fails, leaves K* without a
// value (NaN), which the member solve refuses as a torsion without stiffness.
MemberTorsion member_torsion(const WallGraph& graph, const ThinWallResults& results, const Material& reference);

}  // namespace korval
