/*
 * Builds one linear row per wall about the centroid, forms the open first moments Q(s) of the y'
 * and x' fields, and solves per-wall constant corrections so that c + Q(s) meets the nodal
 * equations and cell compatibility. solve_bending_flows runs the y-moment and x-moment cases over
 * one shared ds/t list and cell basis. solve_shear_flows and solve_thin_wall add the unit-torque
 * flows, in opposite orders. wall_shear_flow_at rebuilds (q_y, q_x) at any s, and
 * shear_areas_and_centre integrates the unit-shear flows into shear areas and the shear centre.
 */
#include "shear.hpp"

#include <cmath>

#include "linalg.hpp"

namespace korval {

// The closed form of the integral from 0 to s of (c0 + dc u/L)(t_i + dt u/L) du. For c0 = 1, dc =
// 0, t_i = 2, dt = 0 and s = 3 it gives 1 * 2 * 3 = 6.
double open_moment(const ShearWallRow& row, double c0, double dc, double s) {
    const double l = row.length;
    return c0 * row.t_i * s + (c0 * row.dt + dc * row.t_i) * s * s / (2.0 * l) +
           dc * row.dt * s * s * s / (3.0 * l * l);
}

// open_moment at s = L with the powers of L cancelled.
double open_moment_total(const ShearWallRow& row, double c0, double dc) {
    return row.length * (c0 * row.t_i + (c0 * row.dt + dc * row.t_i) / 2.0 + dc * row.dt / 3.0);
}

std::vector<ShearWallRow> shear_wall_table(const WallGraph& graph, const WallGraphProperties& properties) {
    std::vector<ShearWallRow> table(graph.walls.size());
    for (std::size_t w = 0; w < table.size(); ++w) {
        const Wall& wall = graph.walls[w];
        const Point a = graph.nodes[wall.i], b = graph.nodes[wall.j];
        // Only the start node is shifted to the centroid; dx and dy are differences of raw
        // coordinates, which the shift would not change.
        const Point start = properties.from_centroid(a);
        ShearWallRow& row = table[w];
        row.x0 = start.x;
        row.y0 = start.y;
        row.dx = b.x - a.x;
        row.dy = b.y - a.y;
        row.t_i = wall.t_i;
        row.dt = wall.t_j - wall.t_i;
        row.length = std::hypot(row.dx, row.dy);
    }
    return table;
}

FirstMomentCase first_moment_case(const WallGraph& graph, const std::vector<ShearWallRow>& table, bool y_moment) {
    auto field = [&](std::size_t w) {
        const ShearWallRow& row = table[w];
        return y_moment ? std::pair{row.y0, row.dy} : std::pair{row.x0, row.dx};
    };
    return open_moment_case(
        graph, table,
        [&](std::size_t w, double s) {
            const auto [c0, dc] = field(w);
            return open_moment(table[w], c0, dc, s);
        },
        [&](std::size_t w) {
            const auto [c0, dc] = field(w);
            return open_moment_total(table[w], c0, dc);
        });
}

Result<std::vector<double>> solve_cell_flow_corrections(const WallGraph& graph, const CellBasis& basis,
                                                        const std::vector<double>& ds_over_t,
                                                        const std::vector<double>& flow_integrals,
                                                        const std::vector<double>& nodal_sums) {
    std::vector<double> corrections = tree_flows(graph, basis, nodal_sums);
    std::vector<double> gradient(corrections.size());
    // F c0 + G wall by wall: ds/t times the tree flow plus the integral of Q / t, the
    // compatibility gap each wall adds.
    for (std::size_t w = 0; w < gradient.size(); ++w) gradient[w] = ds_over_t[w] * corrections[w] + flow_integrals[w];
    std::vector<double> load = cell_load(basis, chain_sums(basis, gradient, true));
    // Negated so the solve gives H z = -Z^T (F c0 + G).
    for (double& value : load) value = -value;
    const std::size_t cells = load.size();
    Result<std::vector<double>> z =
        solve_dense_system(cell_matrix(basis, chain_sums(basis, ds_over_t, false)), std::move(load), cells);
    if (!z.ok()) return std::move(z.error());
    const std::vector<double> circulation = cell_wall_flows(basis, *z);
    // The per-wall flows of the cell circulations z are added to the tree flows to give the final
    // constants.
    for (std::size_t w = 0; w < corrections.size(); ++w) corrections[w] += circulation[w];
    return corrections;
}

Result<ThinWallShearFlows> solve_bending_flows(const WallGraph& graph, const CellBasis& basis) {
    const WallGraphProperties properties = wall_graph_properties(graph);
    const std::size_t m = graph.walls.size();
    ThinWallShearFlows flows;
    flows.wall_table = shear_wall_table(graph, properties);
    std::vector<double> ds_over_t(m);
    for (std::size_t w = 0; w < m; ++w) ds_over_t[w] = wall_ds_over_t(graph, w);
    const FirstMomentCase y_case = first_moment_case(graph, flows.wall_table, true);
    const FirstMomentCase x_case = first_moment_case(graph, flows.wall_table, false);
    Result<std::vector<double>> corr_y =
        solve_cell_flow_corrections(graph, basis, ds_over_t, y_case.flow_integrals, y_case.nodal_sums);
    // The y-moment case is solved first; its error returns before the x-moment case is tried.
    if (!corr_y.ok()) return std::move(corr_y.error());
    Result<std::vector<double>> corr_x =
        solve_cell_flow_corrections(graph, basis, ds_over_t, x_case.flow_integrals, x_case.nodal_sums);
    if (!corr_x.ok()) return std::move(corr_x.error());
    flows.corr_y = std::move(*corr_y);
    flows.corr_x = std::move(*corr_x);
    flows.lever_arm.resize(m);
    for (std::size_t w = 0; w < m; ++w) {
        // The swept area over the wall's length, the lever arm that shear_areas_and_centre
        // multiplies by each wall's resultant.
        flows.lever_arm[w] = wall_swept_area(graph, properties, w, {}) / flows.wall_table[w].length;
    }
    flows.ixx = properties.ixx;
    flows.iyy = properties.iyy;
    flows.ixy = properties.ixy;
    flows.det = flows.iyy * flows.ixx - flows.ixy * flows.ixy;
    return flows;
}

Result<ThinWallShearFlows> solve_shear_flows(const WallGraph& graph) {
    const CellBasis basis = cell_basis(graph);
    Result<ThinWallShearFlows> flows = solve_bending_flows(graph, basis);
    // The basis is built once and shared by the bending and torsion solves; a bending error wins
    // over a torsion one.
    if (!flows.ok()) return flows;
    Result<UniformTorsion> torsion = solve_uniform_torsion(graph, basis);
    if (!torsion.ok()) return std::move(torsion.error());
    flows->phi = std::move(torsion->phi);
    return flows;
}

Result<ThinWallSolution> solve_thin_wall(const WallGraph& graph) {
    const CellBasis basis = cell_basis(graph);
    Result<UniformTorsion> torsion = solve_uniform_torsion(graph, basis);
    if (!torsion.ok()) return std::move(torsion.error());
    Result<ThinWallShearFlows> flows = solve_bending_flows(graph, basis);
    if (!flows.ok()) return std::move(flows.error());
    flows->phi = torsion->phi;
    const ShearAreasAndCentre areas = shear_areas_and_centre(*flows);
    return ThinWallSolution{std::move(*torsion), std::move(*flows), areas};
}

std::pair<double, double> wall_shear_flow_at(const ThinWallShearFlows& flows, std::size_t w, double s) {
    check_index(w, flows.wall_table.size());
    const ShearWallRow& row = flows.wall_table[w];
    // Each flow is its constant correction plus the open first moment up to s, so at s = 0 it is
    // the correction alone.
    return {flows.corr_y[w] + open_moment(row, row.y0, row.dy, s), flows.corr_x[w] + open_moment(row, row.x0, row.dx, s)};
}

ShearAreasAndCentre shear_areas_and_centre(const ThinWallShearFlows& flows) {
    double s_xx = 0.0, s_yy = 0.0, s_xy = 0.0, m_x = 0.0, m_y = 0.0;
    for (std::size_t w = 0; w < flows.wall_table.size(); ++w) {
        const ShearWallRow& row = flows.wall_table[w];
        double resultant_x = 0.0, resultant_y = 0.0;
        for (std::size_t k = 0; k < kGaussStations.size(); ++k) {
            const double s = kGaussStations[k] * row.length, weight = kGaussWeights[k] * row.length;
            const auto [q_y, q_x] = wall_shear_flow_at(flows, w, s);
            // Flows of a unit shear force Vx and Vy from the two unit solutions, through the
            // inverse of the inertia tensor.
            const double q_vx = (flows.ixy * q_y - flows.ixx * q_x) / flows.det;
            const double q_vy = (flows.ixy * q_x - flows.iyy * q_y) / flows.det;
            const double t = row.thickness_at(s);
            // Gauss sums of q^2 / t over every wall, the complementary energy of the unit-shear
            // flows; each shear area is the reciprocal of its sum.
            s_xx += weight * q_vx * q_vx / t;
            s_yy += weight * q_vy * q_vy / t;
            s_xy += weight * q_vx * q_vy / t;
            resultant_x += weight * q_vx;
            resultant_y += weight * q_vy;
        }
        // Each wall's resultant times its lever arm gives its moment about the centroid: a lever
        // arm of 10 with resultant_y 1 adds 10 to m_y.
        m_x += flows.lever_arm[w] * resultant_x;
        m_y += flows.lever_arm[w] * resultant_y;
    }
    // x_s = m_y and y_s = -m_x; a zero sum, as s_xy can be, gives an infinite area.
    return ShearAreasAndCentre{1.0 / s_xx, 1.0 / s_yy, 1.0 / s_xy, m_y, -m_x};
}

}  // namespace korval
