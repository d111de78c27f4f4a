/*
 * Poses uniform torsion on a copy of the graph centred on its wall-area centroid and scaled to
 * unit radius. It solves the cell system for the circulations, forms K and the unit-torque flows,
 * and scales the results back. The steps run in that order: scaled_torsion_problem, the dense cell
 * solve, then unscaled_torsion.
 */
#include "torsion.hpp"

#include <cmath>

#include "geometry/local_frame.hpp"
#include "linalg.hpp"

namespace korval {

namespace {

// The graph moved to `centre`, a point given relative to `reference`, and scaled by
// c, thicknesses with it. Nodes are taken to the reference first, which they reach
// exactly, so the offset of a graph far from the origin costs no digits.
WallGraph scaled_copy(const WallGraph& graph, Point reference, Point centre, double c) {
    WallGraph copy;
    copy.nodes.reserve(graph.nodes.size());
    for (Point p : graph.nodes) {
        const Point q = to_local(to_local(p, reference), centre);
        copy.nodes.push_back({q.x * c, q.y * c});
    }
    // Thicknesses are scaled with the nodes so every ratio of t to length is kept.
    copy.walls = graph.walls;
    for (Wall& wall : copy.walls) {
        wall.t_i *= c;
        wall.t_j *= c;
    }
    return copy;
}

}  // namespace

ScaledTorsionProblem scaled_torsion_problem(const WallGraph& graph, std::span<const double> shear_ratio) {
    const Point reference = wall_graph_reference(graph);
    const Point d = wall_area_centroid(graph, reference);
    double radius = 0.0;
    for (Point p : graph.nodes) {
        const Point q = to_local(to_local(p, reference), d);
        radius = std::fmax(radius, std::hypot(q.x, q.y));
    }
    ScaledTorsionProblem problem;
    // R is the largest distance from a node to the centroid; a graph whose nodes all lie on the
    // centroid gives R = 0 and keeps c = 1.
    problem.c = radius > 0.0 ? 1.0 / radius : 1.0;
    problem.scaled = scaled_copy(graph, reference, d, problem.c);
    const WallGraph& scaled = problem.scaled;
    const std::size_t m = scaled.walls.size();
    for (std::size_t w = 0; w < m; ++w) {
        const double term = wall_open_torsion_term(scaled, w);
        // When ratios are given, shear_ratio is indexed by wall, so it needs one entry per wall.
        problem.j_open += shear_ratio.empty() ? term : shear_ratio[w] * term;
    }
    const Point h = wall_area_centroid(scaled);
    problem.swept.resize(m);
    problem.ds_over_t.resize(m);
    for (std::size_t w = 0; w < m; ++w) {
        const Point a = scaled.nodes[scaled.walls[w].i], b = scaled.nodes[scaled.walls[w].j];
        // The cross product of the two end vectors about h, twice the signed area of the triangle
        // (h, a, b): h = (0, 0), a = (1, 0) and b = (0, 1) give 1.
        problem.swept[w] = (a.x - h.x) * (b.y - h.y) - (b.x - h.x) * (a.y - h.y);
        problem.ds_over_t[w] = wall_ds_over_t(scaled, w);
        if (!shear_ratio.empty()) problem.ds_over_t[w] /= shear_ratio[w];
    }
    return problem;
}

Result<UniformTorsion> unscaled_torsion(const ScaledTorsionProblem& problem, std::vector<double> flows,
                                        double k_scaled) {
    const double eta = -1.0 / k_scaled;
    if (eta == 0.0 || !std::isfinite(eta)) {
        return engine_error(EngineErrorKind::SingularWarpingSystem, "uniform torsion: degenerate twist (eta ~ 0)");
    }
    // Scaled lengths are c times the real ones, so flows per unit torque go back by c^2, areas by
    // 1/c^2 and torsion constants by 1/c^4: with R = 100 mm, c = 0.01 and a scaled K of 2 gives K
    // = 2e8 mm^4.
    const double c2 = problem.c * problem.c, c4 = c2 * c2;
    UniformTorsion torsion;
    torsion.phi = std::move(flows);
    for (double& flow : torsion.phi) flow *= c2;
    torsion.b_k.reserve(problem.swept.size());
    for (double swept : problem.swept) torsion.b_k.push_back(swept / c2);
    torsion.k0 = problem.j_open / c4;
    torsion.k1 = (k_scaled - problem.j_open) / c4;
    torsion.k = k_scaled / c4;
    return torsion;
}

Result<UniformTorsion> solve_uniform_torsion(const WallGraph& graph, const CellBasis& basis,
                                             std::span<const double> shear_ratio) {
    const ScaledTorsionProblem problem = scaled_torsion_problem(graph, shear_ratio);
    // H z = g with H = Z^T diag(ds/t) Z and g = Z^T (2A); then K = J_open + g.z and
    // the unit-torque flows are Z z / K.
    const std::vector<double> g = cell_load(basis, chain_sums(basis, problem.swept, true));
    Result<std::vector<double>> z =
        solve_dense_system(cell_matrix(basis, chain_sums(basis, problem.ds_over_t, false)), g, g.size());
    if (!z.ok()) return std::move(z.error());
    double k_scaled = problem.j_open;
    // K = J_open + g.z: the closed cells add the circulation work to the open walls' term.
    for (std::size_t a = 0; a < g.size(); ++a) k_scaled += g[a] * (*z)[a];
    std::vector<double> flows = cell_wall_flows(basis, *z);
    for (double& flow : flows) flow /= k_scaled;
    return unscaled_torsion(problem, std::move(flows), k_scaled);
}

Result<UniformTorsion> solve_uniform_torsion(const WallGraph& graph) {
    return solve_uniform_torsion(graph, cell_basis(graph));
}

}  // namespace korval
