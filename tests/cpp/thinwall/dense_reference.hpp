// The dense forms of the thin-wall solves, kept as the reference that the cell-space
// solves are tested against: the uniform torsion as one system over the nodes, the
// flow corrections as one saddle-point system over walls and nodes.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "linalg.hpp"
#include "thinwall/graph.hpp"
#include "thinwall/shear.hpp"
#include "thinwall/torsion.hpp"

namespace korval::reference {

// Minimum of sum f_w q_w^2 / 2 + J_open eta^2 / 2 under continuity at nodes 1..n-1
// and a unit torque, on the centred copy scaled to unit radius.
inline Result<UniformTorsion> dense_uniform_torsion(const WallGraph& graph) {
    const ScaledTorsionProblem problem = scaled_torsion_problem(graph);
    const WallGraph& scaled = problem.scaled;
    const std::size_t n = scaled.nodes.size(), m = scaled.walls.size(), columns = m + 1;
    const double j_open = problem.j_open;
    const std::vector<double>& swept = problem.swept;
    std::vector<double> weight(columns);
    for (std::size_t w = 0; w < m; ++w) weight[w] = 1.0 / problem.ds_over_t[w];
    weight[m] = 1.0 / j_open;
    const std::vector<double> incidence = node_wall_incidence(scaled);
    std::vector<double> constraints(n * columns, 0.0);
    for (std::size_t row = 0; row + 1 < n; ++row) {
        for (std::size_t w = 0; w < m; ++w) constraints[row * columns + w] = incidence[(row + 1) * m + w];
    }
    for (std::size_t w = 0; w < m; ++w) constraints[(n - 1) * columns + w] = swept[w];
    constraints[(n - 1) * columns + m] = -j_open;
    // M = C diag(W) C^T and x = -W C^T y, summed over the columns in order; the
    // zero entries of C are skipped (they add nothing).
    std::vector<std::vector<std::size_t>> nonzero(columns);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t k = 0; k < columns; ++k) {
            if (constraints[a * columns + k] != 0.0) nonzero[k].push_back(a);
        }
    }
    std::vector<double> system(n * n, 0.0), rhs(n, 0.0);
    for (std::size_t k = 0; k < columns; ++k) {
        for (std::size_t a : nonzero[k]) {
            for (std::size_t b : nonzero[k]) {
                system[a * n + b] += constraints[a * columns + k] * weight[k] * constraints[b * columns + k];
            }
        }
    }
    rhs[n - 1] = -1.0;
    Result<std::vector<double>> y = solve_dense_system(std::move(system), std::move(rhs), n);
    if (!y.ok()) return std::move(y.error());
    std::vector<double> x(columns);
    for (std::size_t k = 0; k < columns; ++k) {
        double sum = 0.0;
        for (std::size_t a : nonzero[k]) sum += constraints[a * columns + k] * (*y)[a];
        x[k] = -weight[k] * sum;
    }
    const double eta = x[m];
    x.resize(m);
    return unscaled_torsion(problem, std::move(x), -1.0 / eta);
}

// The saddle-point system of order walls + nodes - 1: ds/t on the diagonal and the
// reduced incidence B beside it, B c = N below.
inline Result<std::vector<double>> dense_flow_corrections(const WallGraph& graph, const FirstMomentCase& moments) {
    const std::size_t walls = graph.walls.size(), rows = graph.nodes.size() - 1, order = walls + rows;
    const std::vector<double> incidence = node_wall_incidence(graph);
    std::vector<double> system(order * order, 0.0), rhs(order, 0.0);
    for (std::size_t w = 0; w < walls; ++w) {
        system[w * order + w] = wall_ds_over_t(graph, w);
        for (std::size_t k = 0; k < rows; ++k) {
            const double entry = incidence[(k + 1) * walls + w];
            system[w * order + walls + k] = entry;
            system[(walls + k) * order + w] = entry;
        }
        rhs[w] = -moments.flow_integrals[w];
    }
    for (std::size_t k = 0; k < rows; ++k) rhs[walls + k] = moments.nodal_sums[k + 1];
    Result<std::vector<double>> solution = solve_dense_system(std::move(system), std::move(rhs), order);
    if (!solution.ok()) return std::move(solution.error());
    solution->resize(walls);
    return solution;
}

// Both first-moment cases, y then x, as the engine forms them.
struct DenseCorrections {
    std::vector<double> corr_y;
    std::vector<double> corr_x;
};
inline Result<DenseCorrections> dense_shear_corrections(const WallGraph& graph) {
    const std::vector<ShearWallRow> table = shear_wall_table(graph, wall_graph_properties(graph));
    Result<std::vector<double>> y = dense_flow_corrections(graph, first_moment_case(graph, table, true));
    if (!y.ok()) return std::move(y.error());
    Result<std::vector<double>> x = dense_flow_corrections(graph, first_moment_case(graph, table, false));
    if (!x.ok()) return std::move(x.error());
    return DenseCorrections{std::move(*y), std::move(*x)};
}

}  // namespace korval::reference
