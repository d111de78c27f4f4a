// The warping shear flows of a unit warping torque: the I-section's closed form, and
// the balance at the nodes and free edges of random sections with cells and tapers.
#include <cmath>
#include <random>
#include <vector>

#include "ktest.hpp"
#include "thinwall/analysis.hpp"
#include "thinwall/warping_shear.hpp"

using namespace korval;

namespace {

WallGraph graph_of(std::vector<Point> nodes, std::vector<Wall> walls) {
    Result<WallGraph> graph = build_wall_graph(std::move(nodes), std::move(walls));
    CHECK(graph.ok());
    return std::move(*graph);
}

SectorialShearFlows flows_of(const WallGraph& graph) {
    Result<ThinWallResults> results = analyze_thin_wall(graph);
    CHECK(results.ok());
    const Material steel{"steel", 210000.0, 0.3, 355.0, 0.0};
    Result<SectorialShearFlows> flows = solve_sectorial_flows(graph, *results, steel);
    CHECK(flows.ok());
    return std::move(*flows);
}

}  // namespace

KTEST(warping_shear_i_section_flange_carries_three_halves_over_b_h) {
    // Flanges 100 wide from their tips to the web, 200 apart, all walls 10 thick.
    const WallGraph graph = graph_of({{0.0, 100.0}, {50.0, 100.0}, {-50.0, 100.0}, {0.0, -100.0}, {50.0, -100.0},
                                      {-50.0, -100.0}},
                                     {{1, 0, 10.0, 10.0}, {2, 0, 10.0, 10.0}, {0, 3, 10.0, 10.0},
                                      {4, 3, 10.0, 10.0}, {5, 3, 10.0, 10.0}});
    const SectorialShearFlows flows = flows_of(graph);
    const double peak = 1.5 / (100.0 * 200.0);
    CHECK_NEAR(flows.i_omega, 10.0 * 1e6 * 4e4 / 24.0, 1e-14 * 1.7e10);
    for (std::size_t w : {0u, 1u, 3u, 4u}) {
        CHECK_NEAR(unit_warping_flow_at(graph, flows, w, 0.0), 0.0, 1e-15 * peak);
        CHECK_NEAR(std::fabs(unit_warping_flow_at(graph, flows, w, 50.0)), peak, 1e-13 * peak);
        // A parabola from the tip: three quarters of the peak half-way.
        CHECK_NEAR(std::fabs(unit_warping_flow_at(graph, flows, w, 25.0)), 0.75 * peak, 1e-13 * peak);
    }
    // The two flange halves meet the web with opposite flows: none goes down the web.
    for (double s : {0.0, 100.0, 200.0}) CHECK_NEAR(unit_warping_flow_at(graph, flows, 2, s), 0.0, 1e-13 * peak);
}

KTEST(warping_shear_balances_every_node_and_vanishes_at_free_edges) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coordinate(-200.0, 200.0), thickness(4.0, 16.0), coin(0.0, 1.0);
    for (int trial = 0; trial < 20; ++trial) {
        const std::size_t n = 7;
        std::vector<Point> nodes;
        for (std::size_t k = 0; k < n; ++k) nodes.push_back({coordinate(rng), coordinate(rng)});
        std::vector<Wall> walls;
        auto add = [&](std::size_t a, std::size_t b) {
            const double t = thickness(rng);
            walls.push_back({a, b, t, coin(rng) < 0.5 ? t : thickness(rng)});
        };
        for (std::size_t k = 1; k < n; ++k) add(std::uniform_int_distribution<std::size_t>(0, k - 1)(rng), k);
        add(1, 4);
        add(2, 6);
        const WallGraph graph = graph_of(nodes, walls);
        const SectorialShearFlows flows = flows_of(graph);
        std::vector<double> balance(n, 0.0), scale(n, 0.0);
        std::vector<int> degree(n, 0);
        for (std::size_t w = 0; w < graph.walls.size(); ++w) {
            const Wall& wall = graph.walls[w];
            const double leaving = unit_warping_flow_at(graph, flows, w, 0.0);
            const double arriving = unit_warping_flow_at(graph, flows, w, wall_length(graph, w));
            balance[wall.i] += leaving;
            balance[wall.j] -= arriving;
            scale[wall.i] = std::fmax(scale[wall.i], std::fabs(leaving));
            scale[wall.j] = std::fmax(scale[wall.j], std::fabs(arriving));
            ++degree[wall.i];
            ++degree[wall.j];
        }
        double largest = 0.0;
        for (double value : scale) largest = std::fmax(largest, value);
        CHECK(largest > 0.0);
        for (std::size_t k = 0; k < n; ++k) {
            // At a free edge the balance is the wall's own end flow.
            CHECK(std::fabs(balance[k]) <= 1e-10 * largest);
            if (degree[k] == 1) CHECK(scale[k] <= 1e-10 * largest);
        }
    }
}
