/*
 * Turns the member's sectorial coordinate into warping shear flows and, at one member station,
 * wall stresses. The first `solve_sectorial_flows` overload builds the torsion and the weighted
 * coordinate at the reference elastic modulus, then calls the second. The second takes each wall's
 * open first moment of omega and solves one constant correction per wall, so that nodes balance
 * and every closed cell stays compatible. `sample_warping_shear` evaluates the member state,
 * solves the flows, then scales the unit flow by T_w at each wall station.
 */
#include "warping_shear.hpp"

#include <utility>

#include "cells.hpp"
#include "stations.hpp"

namespace korval {

Result<SectorialShearFlows> solve_sectorial_flows(const WallGraph& graph, const ThinWallResults& results,
                                                  const Material& reference) {
    return solve_sectorial_flows(graph, weighted_sectorial(graph, results, reference.elastic_modulus,
                                                           member_torsion(graph, results, reference)));
}

Result<SectorialShearFlows> solve_sectorial_flows(const WallGraph& graph, Result<WeightedSectorial> sectorial) {
    if (!sectorial.ok()) return std::move(sectorial.error());
    SectorialShearFlows flows{std::move(*sectorial), {}};
    const std::size_t m = graph.walls.size();
    // The cells' compatibility: the integral of q / (G_w t) round each cell, relative to G.
    std::vector<double> ds_over_t(m);
    // Dividing by G_w / G makes each wall's compliance relative to the reference G: a wall with
    // twice G counts half its ds / t.
    for (std::size_t w = 0; w < m; ++w) ds_over_t[w] = wall_ds_over_t(graph, w) / flows.shear_ratio[w];
    FirstMomentCase moments = open_moment_case(
        graph, flows.wall_table,
        [&](std::size_t w, double s) { return weighted_sectorial_moment(graph, flows, w, s); },
        [&](std::size_t w) { return weighted_sectorial_moment_total(graph, flows, w); });
    // The open flows' integrals are scaled the same way, so both sides of each cell's
    // compatibility use one compliance.
    for (std::size_t w = 0; w < m; ++w) moments.flow_integrals[w] /= flows.shear_ratio[w];
    Result<std::vector<double>> corrections =
        solve_cell_flow_corrections(graph, cell_basis(graph), ds_over_t, moments.flow_integrals, moments.nodal_sums);
    if (!corrections.ok()) return std::move(corrections.error());
    flows.corrections = std::move(*corrections);
    return flows;
}

double unit_warping_flow_at(const WallGraph& graph, const SectorialShearFlows& flows, std::size_t w, double s) {
    check_index(w, flows.wall_table.size());
    return -(flows.corrections[w] + weighted_sectorial_moment(graph, flows, w, s)) / flows.i_omega;
}

Result<std::vector<WallStress>> sample_warping_shear(const MemberWarping& member, std::uint64_t station,
                                                     std::uint64_t n_member, const WallGraph& graph,
                                                     const MemberTorsion& torsion,
                                                     Result<WeightedSectorial> sectorial, std::uint64_t n_wall,
                                                     bool total) {
    // The station's abscissa comes from its index among station_count(n_member) stations; only
    // this one state is computed.
    const MemberState state =
        member_state_at(member, station_at(member.length, station, station_count(n_member)));
    Result<SectorialShearFlows> flows = solve_sectorial_flows(graph, std::move(sectorial));
    if (!flows.ok()) return std::move(flows.error());
    // G K* theta' + T_w is the torque at the station: the Saint-Venant flows carry the rest.
    const double saint_venant = member.gk * state.theta_prime;
    return sample_walls(flows->wall_table, n_wall, [&](std::size_t w, double s) {
        double q = state.t3 * unit_warping_flow_at(graph, *flows, w, s);
        if (total) q += saint_venant * torsion.phi.at(w);
        // Dividing the flow (N/mm) by the thickness at s gives the stress in MPa.
        return q / flows->wall_table[w].thickness_at(s);
    });
}

}  // namespace korval
