#include "torsion.hpp"

#include <algorithm>
#include <cmath>

#include "linalg.hpp"

namespace korval {

namespace {

// The graph moved to `centre` and scaled by c, thicknesses with it.
WallGraph scaled_copy(const WallGraph& graph, Point centre, double c) {
    WallGraph copy;
    copy.nodes.reserve(graph.nodes.size());
    for (Point p : graph.nodes) copy.nodes.push_back({(p.x - centre.x) * c, (p.y - centre.y) * c});
    copy.walls = graph.walls;
    for (Wall& wall : copy.walls) {
        wall.t_i *= c;
        wall.t_j *= c;
    }
    return copy;
}

}  // namespace

Result<UniformTorsion> solve_uniform_torsion(const WallGraph& graph, const CellBasis& basis) {
    const Point d = wall_area_centroid(graph);
    double radius = 0.0;
    for (Point p : graph.nodes) radius = std::fmax(radius, std::hypot(p.x - d.x, p.y - d.y));
    const double c = radius > 0.0 ? 1.0 / radius : 1.0;
    const WallGraph scaled = scaled_copy(graph, d, c);
    const std::size_t m = scaled.walls.size();

    double j_open = 0.0;
    for (std::size_t w = 0; w < m; ++w) j_open += wall_open_torsion_term(scaled, w);

    const Point h = wall_area_centroid(scaled);
    std::vector<double> swept(m), ds_over_t(m);
    for (std::size_t w = 0; w < m; ++w) {
        const Point a = scaled.nodes[scaled.walls[w].i], b = scaled.nodes[scaled.walls[w].j];
        swept[w] = (a.x - h.x) * (b.y - h.y) - (b.x - h.x) * (a.y - h.y);
        ds_over_t[w] = wall_ds_over_t(scaled, w);
    }

    // H z = g with H = Z^T diag(ds/t) Z and g = Z^T (2A); then K = J_open + g.z and
    // the unit-torque flows are Z z / K.
    const std::vector<double> g = cell_load(basis, chain_sums(basis, swept, true));
    Result<std::vector<double>> z =
        solve_dense_system(cell_matrix(basis, chain_sums(basis, ds_over_t, false)), g, g.size());
    if (!z.ok()) return std::move(z.error());
    double k_scaled = j_open;
    for (std::size_t a = 0; a < g.size(); ++a) k_scaled += g[a] * (*z)[a];
    const double eta = -1.0 / k_scaled;
    if (eta == 0.0 || !std::isfinite(eta)) {
        return engine_error(EngineErrorKind::SingularWarpingSystem, "uniform torsion: degenerate twist (eta ~ 0)");
    }

    UniformTorsion torsion;
    torsion.phi = cell_wall_flows(basis, *z);
    const double c2 = c * c, c4 = c2 * c2;
    for (double& flow : torsion.phi) flow = flow / k_scaled * c2;
    torsion.b_k.resize(m);
    for (std::size_t w = 0; w < m; ++w) torsion.b_k[w] = swept[w] / c2;
    torsion.k0 = j_open / c4;
    torsion.k1 = (k_scaled - j_open) / c4;
    torsion.k = k_scaled / c4;
    return torsion;
}

Result<UniformTorsion> solve_uniform_torsion(const WallGraph& graph) {
    return solve_uniform_torsion(graph, cell_basis(graph));
}

}  // namespace korval
