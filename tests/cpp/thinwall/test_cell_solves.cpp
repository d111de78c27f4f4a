// The cell-space solves against the dense forms of the same minimisations.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dense_reference.hpp"
#include "ktest.hpp"
#include "thinwall/analysis.hpp"
#include "thinwall/cells.hpp"

using namespace korval;

namespace {

// A random tree grown from node 0 plus a few chords; some walls tapered, some
// reversed, some crossing others without a shared node.
WallGraph random_graph(std::mt19937_64& rng, std::size_t n_nodes, std::size_t n_chords) {
    std::uniform_real_distribution<double> coordinate(-200.0, 200.0), thickness(2.0, 20.0), coin(0.0, 1.0);
    std::vector<Point> nodes;
    for (std::size_t k = 0; k < n_nodes; ++k) nodes.push_back({coordinate(rng), coordinate(rng)});
    std::vector<Wall> walls;
    auto add = [&](std::size_t a, std::size_t b) {
        const double t = thickness(rng);
        const double t_end = coin(rng) < 0.5 ? t : thickness(rng);
        if (coin(rng) < 0.5) std::swap(a, b);
        walls.push_back({a, b, t, t_end});
    };
    for (std::size_t k = 1; k < n_nodes; ++k) add(std::uniform_int_distribution<std::size_t>(0, k - 1)(rng), k);
    for (std::size_t c = 0; c < n_chords; ++c) {
        std::uniform_int_distribution<std::size_t> pick(0, n_nodes - 1);
        std::size_t a = pick(rng), b = pick(rng);
        if (a == b) b = (a + 1) % n_nodes;
        add(a, b);
    }
    std::shuffle(walls.begin(), walls.end(), rng);
    Result<WallGraph> graph = build_wall_graph(std::move(nodes), std::move(walls));
    CHECK(graph.ok());
    return std::move(*graph);
}

double squared_radius(const WallGraph& graph) {
    const Point centre = wall_area_centroid(graph);
    double r2 = 0.0;
    for (Point p : graph.nodes) r2 = std::max(r2, (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y));
    return r2;
}

double largest_magnitude(const std::vector<double>& values) {
    double largest = 0.0;
    for (double v : values) largest = std::max(largest, std::fabs(v));
    return largest;
}

// Each entry within 1e-10 of the list's largest magnitude.
void check_lists_agree(const std::vector<double>& a, const std::vector<double>& b, double floor = 0.0) {
    CHECK_EQ(a.size(), b.size());
    const double tol = 1e-10 * std::max({largest_magnitude(a), largest_magnitude(b), floor});
    for (std::size_t k = 0; k < a.size(); ++k) CHECK_NEAR(a[k], b[k], tol);
}

}  // namespace

KTEST(cell_solves_match_the_dense_forms_on_random_graphs) {
    std::mt19937_64 rng(20261212);
    for (int trial = 0; trial < 60; ++trial) {
        const std::size_t n_nodes = 2 + trial % 23, n_chords = trial % 7;
        const WallGraph graph = random_graph(rng, n_nodes, n_chords);
        Result<UniformTorsion> cells = solve_uniform_torsion(graph);
        Result<UniformTorsion> dense = reference::dense_uniform_torsion(graph);
        CHECK(cells.ok() && dense.ok());
        CHECK_NEAR(cells->k, dense->k, 1e-10 * dense->k);
        CHECK_NEAR(cells->k0, dense->k0, 1e-10 * dense->k);
        CHECK_NEAR(cells->k1, dense->k1, 1e-10 * dense->k);
        // Lists that are zero to rounding (phi of a tree, b_k of walls through the
        // centre, corrections of walls through the centroid) are compared at the
        // section's own scale: b_k ~ R^2, phi ~ 1 / R^2.
        const double r2 = squared_radius(graph);
        check_lists_agree(cells->phi, dense->phi, 1.0 / r2);
        check_lists_agree(cells->b_k, dense->b_k, r2);

        Result<ThinWallShearFlows> flows = solve_shear_flows(graph);
        Result<reference::DenseCorrections> reference = reference::dense_shear_corrections(graph);
        CHECK(flows.ok() && reference.ok());
        // First moments ~ area * R, zero to rounding where a wall passes the centroid.
        const double moment = wall_graph_properties(graph).area * std::sqrt(r2);
        check_lists_agree(flows->corr_y, reference->corr_y, moment);
        check_lists_agree(flows->corr_x, reference->corr_x, moment);
    }
}

KTEST(cell_basis_counts_one_cell_per_chord_and_chains_through_degree_two_nodes) {
    // A square tube with each side split in three: one cell, one chain (node 0 is
    // its only junction), every wall along it with its own sign.
    std::vector<Point> nodes;
    std::vector<Wall> walls;
    for (int k = 0; k < 12; ++k) {
        const int side = k / 3, step = k % 3;
        const double u = step * 100.0 / 3.0;
        const Point corners[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        const Point a = corners[side], b = corners[(side + 1) % 4];
        nodes.push_back({a.x + (b.x - a.x) * u / 100.0, a.y + (b.y - a.y) * u / 100.0});
    }
    for (std::size_t k = 0; k < 12; ++k) {
        if (k % 2 == 0) walls.push_back({k, (k + 1) % 12, 10, 10});
        else walls.push_back({(k + 1) % 12, k, 10, 10});
    }
    Result<WallGraph> graph = build_wall_graph(nodes, walls);
    CHECK(graph.ok());
    const CellBasis basis = cell_basis(*graph);
    CHECK_EQ(basis.cell_count(), std::size_t(1));
    CHECK_EQ(basis.chain_count, std::size_t(1));
    for (std::size_t k = 0; k < 12; ++k) CHECK_EQ(basis.wall_sign[k], k % 2 == 0 ? 1.0 : -1.0);
    // The split tube is the Bredt tube: k1 = 4 A^2 / (sum of ds/t) = 1e7.
    Result<UniformTorsion> torsion = solve_uniform_torsion(*graph);
    CHECK(torsion.ok());
    CHECK_NEAR(torsion->k1, 1.0e7, 1e-3);
    for (std::size_t k = 0; k < 12; ++k) CHECK_NEAR(std::fabs(torsion->phi[k]), 4.9342105263157894e-05, 1e-15);
}

KTEST(tree_flows_satisfy_the_nodal_equations) {
    std::mt19937_64 rng(7);
    const WallGraph graph = random_graph(rng, 40, 5);
    const CellBasis basis = cell_basis(graph);
    std::vector<double> nodal(graph.nodes.size());
    for (std::size_t k = 1; k < nodal.size(); ++k) nodal[k] = std::sin(double(k));
    const std::vector<double> flows = tree_flows(graph, basis, nodal);
    std::vector<double> balance(graph.nodes.size(), 0.0);
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        balance[graph.walls[w].i] += flows[w];
        balance[graph.walls[w].j] -= flows[w];
    }
    for (std::size_t k = 1; k < nodal.size(); ++k) CHECK_NEAR(balance[k], nodal[k], 1e-12);
    // The cell flows leave every node balanced.
    const std::vector<double> circulation(basis.cell_count(), 1.0);
    const std::vector<double> cell_flows = cell_wall_flows(basis, circulation);
    std::vector<double> net(graph.nodes.size(), 0.0);
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        net[graph.walls[w].i] += cell_flows[w];
        net[graph.walls[w].j] -= cell_flows[w];
    }
    for (double value : net) CHECK_EQ(value, 0.0);
}

KTEST(vanishing_torsion_constant_is_a_degenerate_twist) {
    // t^3 underflows to 0: K = J_open = 0 for an open section.
    Result<WallGraph> graph = build_wall_graph({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 1e-120, 1e-120}, {1, 2, 1e-120, 1e-120}});
    CHECK(graph.ok());
    Result<UniformTorsion> torsion = solve_uniform_torsion(*graph);
    CHECK(!torsion.ok());
    CHECK_EQ(torsion.error().message(),
             std::string("singular warping system: uniform torsion: degenerate twist (eta ~ 0)"));
    Result<ThinWallResults> results = analyze_thin_wall(*graph);
    CHECK(!results.ok());
    CHECK_EQ(results.error().message(), torsion.error().message());
}
