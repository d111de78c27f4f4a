// The shear that non-uniform torsion causes along the walls at one member station,
// from equilibrium. Along the member the warping normal stress changes, and the flow
// that balances it, q = T_w S_omega(s) / I_omega, carries the warping torque T_w; the
// rest of the torque, G K theta', is carried by the Saint-Venant flows.
//
// S_omega is the first moment of the normalised sectorial coordinate taken from the
// free edges, with the compatibility of every closed cell: the construction of the
// bending flows (shear.hpp) with omega in place of x' or y'. With wall materials the
// moment is weighted by the walls' modular ratios, as I_omega* of the member is,
// omega is taken about the modulus-weighted shear centre, and the cells' compatibility
// weighs each wall's compliance ds / (G_w t) by its own shear modulus.
//
// Units: flows in N/mm, stresses in MPa, positive from a wall's start node i to its
// end node j. Torques are counter-clockwise positive, as `mzz` of shear_stress.hpp:
// the flows of a positive torque have a counter-clockwise moment about the shear
// centre.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis.hpp"
#include "error.hpp"
#include "graph.hpp"
#include "shear.hpp"
#include "shear_stress.hpp"
#include "warping.hpp"
#include "weighted_sectorial.hpp"

namespace korval {

// The sectorial coordinate of the member (weighted_sectorial.hpp) and the constant
// flow that the nodes and the cells add to its weighted first moment on each wall.
struct SectorialShearFlows : WeightedSectorial {
    std::vector<double> corrections;  // per wall, mm^4
};

// The sectorial flows of a section of `results` in a member of the reference
// material, about the pole of `weighted_sectorial`, whose failure they share; or the
// failure of the cell solve of `solve_cell_flow_corrections`.
Result<SectorialShearFlows> solve_sectorial_flows(const WallGraph& graph, const ThinWallResults& results,
                                                  const Material& reference);
// The same from that coordinate, or its failure, built already.
Result<SectorialShearFlows> solve_sectorial_flows(const WallGraph& graph, Result<WeightedSectorial> sectorial);

// The flow of a unit warping torque at s on wall w, 1/mm^2: -(c_w + Q(s)) / I_omega,
// Q the weighted first moment of omega t from the wall's start, with the sign that
// makes the flows carry +1 about the shear centre.
double unit_warping_flow_at(const WallGraph& graph, const SectorialShearFlows& flows, std::size_t w, double s);

// Shear stress of non-uniform torsion along every wall at station `station` of
// station_count(n_member) (the caller checks the index): the warping shear
// T_w q_unit / t, with `total` also the Saint-Venant flow of G K theta' in the cells,
// G K theta' phi / t (nothing at the mid-fibre of open walls, whose phi is 0).
// `sectorial` is the section's `weighted_sectorial` at the member's reference
// modulus, the one its `member_section` was taken from; the flows fail as
// `solve_sectorial_flows`. max(n_wall, 2) stations per wall. Only the one member
// station is evaluated, so n_member costs nothing.
Result<std::vector<WallStress>> sample_warping_shear(const MemberWarping& member, std::uint64_t station,
                                                     std::uint64_t n_member, const WallGraph& graph,
                                                     const MemberTorsion& torsion,
                                                     Result<WeightedSectorial> sectorial, std::uint64_t n_wall,
                                                     bool total);

}  // namespace korval
