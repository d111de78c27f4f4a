#include "warping_shear.hpp"

#include <utility>

#include "cells.hpp"
#include "stations.hpp"

namespace korval {

namespace {

// The weighted first moment of omega t from the wall's start to s, mm^4: omega's
// linear part in closed form, less K phi times the moment of F.
double sectorial_moment(const WallGraph& graph, const SectorialShearFlows& flows, std::size_t w, double s) {
    const ShearWallRow& row = flows.wall_table[w];
    double moment = open_moment(row, flows.omega_start[w], flows.swept[w], s);
    if (flows.closed_term[w] != 0.0) {
        moment -= flows.closed_term[w] * wall_ds_over_t_moment_to(graph.walls[w], row.length, s);
    }
    return flows.ratio[w] * moment;
}

// The same over the whole wall.
double sectorial_moment_total(const WallGraph& graph, const SectorialShearFlows& flows, std::size_t w) {
    const ShearWallRow& row = flows.wall_table[w];
    double moment = open_moment_total(row, flows.omega_start[w], flows.swept[w]);
    if (flows.closed_term[w] != 0.0) {
        moment -= flows.closed_term[w] * wall_ds_over_t_moment_to(graph.walls[w], row.length, row.length);
    }
    return flows.ratio[w] * moment;
}

}  // namespace

Result<SectorialShearFlows> solve_sectorial_flows(const WallGraph& graph, const ThinWallResults& results,
                                                  double e) {
    const WallGraphProperties properties = wall_graph_properties(graph);
    const Point pole{results.shear_centre[0], results.shear_centre[1]};
    const std::size_t m = graph.walls.size();
    SectorialShearFlows flows;
    flows.wall_table = shear_wall_table(graph, properties);
    flows.omega_start.resize(m);
    flows.swept.resize(m);
    flows.closed_term.resize(m);
    flows.ratio.resize(m);
    std::vector<double> ds_over_t(m);
    for (std::size_t w = 0; w < m; ++w) {
        flows.omega_start[w] = results.omega.at(graph.walls[w].i);
        flows.swept[w] = wall_swept_area(graph, properties, w, pole);
        flows.closed_term[w] = results.k * results.phi.at(w);
        flows.ratio[w] = wall_modular_ratio(graph, w, e);
        ds_over_t[w] = wall_ds_over_t(graph, w);
    }
    // The weighted mean of omega, moved out so that the weighted moments close to zero
    // over the section and the nodal equations stay consistent.
    double moment = 0.0, weighted_area = 0.0;
    for (std::size_t w = 0; w < m; ++w) {
        moment += sectorial_moment_total(graph, flows, w);
        weighted_area += flows.ratio[w] * wall_area(graph, w);
    }
    const double mean = moment / weighted_area;
    for (double& value : flows.omega_start) value -= mean;
    flows.i_omega = member_section(graph, results, e).i_omega_eff - mean * mean * weighted_area;

    const FirstMomentCase sectorial = open_moment_case(
        graph, flows.wall_table, [&](std::size_t w, double s) { return sectorial_moment(graph, flows, w, s); },
        [&](std::size_t w) { return sectorial_moment_total(graph, flows, w); });
    Result<std::vector<double>> corrections = solve_cell_flow_corrections(
        graph, cell_basis(graph), ds_over_t, sectorial.flow_integrals, sectorial.nodal_sums);
    if (!corrections.ok()) return std::move(corrections.error());
    flows.corrections = std::move(*corrections);
    return flows;
}

double unit_warping_flow_at(const WallGraph& graph, const SectorialShearFlows& flows, std::size_t w, double s) {
    check_index(w, flows.wall_table.size());
    return -(flows.corrections[w] + sectorial_moment(graph, flows, w, s)) / flows.i_omega;
}

Result<std::vector<WallStress>> sample_warping_shear(const MemberWarping& member, std::uint64_t station,
                                                     std::uint64_t n_member, const WallGraph& graph,
                                                     const ThinWallResults& results, const Material& material,
                                                     std::uint64_t n_wall, bool total) {
    const MemberState state =
        member_state_at(member, station_at(member.length, station, station_count(n_member)));
    Result<SectorialShearFlows> flows = solve_sectorial_flows(graph, results, material.elastic_modulus);
    if (!flows.ok()) return std::move(flows.error());
    // G K theta' + T_w is the torque at the station: the Saint-Venant flows carry the rest.
    const double saint_venant = member.gk * state.theta_prime;
    return sample_walls(flows->wall_table, n_wall, [&](std::size_t w, double s) {
        double q = state.t3 * unit_warping_flow_at(graph, *flows, w, s);
        if (total) q += saint_venant * results.phi.at(w);
        return q / flows->wall_table[w].thickness_at(s);
    });
}

}  // namespace korval
