#include "warping_shear.hpp"

#include <algorithm>
#include <optional>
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

// Whether the walls carry more than one modulus.
bool mixed_moduli(const SectorialShearFlows& flows) {
    return std::any_of(flows.ratio.begin(), flows.ratio.end(), [&](double r) { return r != flows.ratio.front(); });
}

// Moves omega to the modulus-weighted shear centre: the pole about which omega has no
// product with x or y over the walls weighted by their modular ratios. The warping
// stresses then carry no bending moment, and the flows that balance their change
// along the member no net force. About a pole moved by d, omega gains the linear
// field d_y x - d_x y (and a constant, which the mean removes): each wall's 2A gains
// d_y dx - d_x dy. Returns the change of the weighted integral of (omega - mean)^2 t,
// d_y I_wx - d_x I_wy, never positive: that pole minimises it. Sums by the five-point
// rule, exact where omega is linear along the walls. Nothing where the weighted
// moments lie on one line: the walls of any stiffness to speak of are one strip,
// which does not warp, and the pole would be rounding.
std::optional<double> move_to_weighted_shear_centre(const WallGraph& graph, SectorialShearFlows& flows) {
    double area = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0, so = 0.0, sox = 0.0, soy = 0.0;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        const ShearWallRow& row = flows.wall_table[w];
        for (std::size_t k = 0; k < kGaussStations.size(); ++k) {
            const double s = kGaussStations[k] * row.length, u = kGaussStations[k];
            const double weight = flows.ratio[w] * kGaussWeights[k] * row.length * row.thickness_at(s);
            const double x = row.x0 + row.dx * u, y = row.y0 + row.dy * u;
            const double omega = flows.omega_start[w] + flows.swept[w] * u -
                                 flows.closed_term[w] * wall_ds_over_t_to(graph.walls[w], row.length, s);
            area += weight;
            sx += weight * x;
            sy += weight * y;
            sxx += weight * x * x;
            syy += weight * y * y;
            sxy += weight * x * y;
            so += weight * omega;
            sox += weight * omega * x;
            soy += weight * omega * y;
        }
    }
    const double cx = sx / area, cy = sy / area;
    const double ixx = syy - sy * cy, iyy = sxx - sx * cx, ixy = sxy - sx * cy;
    const double i_wx = sox - so * cx, i_wy = soy - so * cy;
    if (moments_on_one_line(ixx, iyy, ixy)) return std::nullopt;
    const double det = ixx * iyy - ixy * ixy;
    const double shift_x = (iyy * i_wy - ixy * i_wx) / det;
    const double shift_y = (ixy * i_wy - ixx * i_wx) / det;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        const ShearWallRow& row = flows.wall_table[w];
        flows.omega_start[w] += shift_y * row.x0 - shift_x * row.y0;
        flows.swept[w] += shift_y * row.dx - shift_x * row.dy;
    }
    return shift_y * i_wx - shift_x * i_wy;
}

// The weighted mean of omega, moved out so that the weighted moments close to zero
// over the section and the nodal equations stay consistent; returns the mean.
double remove_weighted_mean(const WallGraph& graph, SectorialShearFlows& flows, double weighted_area) {
    double moment = 0.0;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) moment += sectorial_moment_total(graph, flows, w);
    const double mean = moment / weighted_area;
    for (double& value : flows.omega_start) value -= mean;
    return mean;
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
    double weighted_area = 0.0;
    for (std::size_t w = 0; w < m; ++w) {
        flows.omega_start[w] = results.omega.at(graph.walls[w].i);
        flows.swept[w] = wall_swept_area(graph, properties, w, pole);
        flows.closed_term[w] = results.k * results.phi.at(w);
        flows.ratio[w] = wall_modular_ratio(graph, w, e);
        ds_over_t[w] = wall_ds_over_t(graph, w);
        weighted_area += flows.ratio[w] * wall_area(graph, w);
    }
    // Omega about the geometric shear centre, less its weighted mean, then moved to the
    // weighted pole and its mean removed again.
    const double mean = remove_weighted_mean(graph, flows, weighted_area);
    flows.i_omega = weighted_warping_constant(graph, results, e) - mean * mean * weighted_area;
    if (mixed_moduli(flows)) {
        // About the weighted pole I_omega* can be rounding where the member's (about the
        // geometric one) is not: the walls of any stiffness to speak of pass through it.
        const std::optional<double> drop = move_to_weighted_shear_centre(graph, flows);
        if (!drop) return no_torsional_stiffness();
        flows.i_omega += *drop;
        if (!(flows.i_omega > warping_constant_rounding(graph, results, e))) return no_torsional_stiffness();
        remove_weighted_mean(graph, flows, weighted_area);
    }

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
