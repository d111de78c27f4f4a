#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ktest.hpp"
#include "thinwall/graph.hpp"

using namespace korval;

namespace {

std::string failure_of(std::vector<Point> nodes, std::vector<Wall> walls) {
    Result<WallGraph> graph = build_wall_graph(std::move(nodes), std::move(walls));
    return graph.ok() ? std::string() : graph.error().message();
}

WallGraph built(std::vector<Point> nodes, std::vector<Wall> walls) {
    Result<WallGraph> graph = build_wall_graph(std::move(nodes), std::move(walls));
    CHECK(graph.ok());
    return std::move(*graph);
}

const std::string kPrefix = "invalid wall graph: ";

}  // namespace

KTEST(wall_graph_build_failures_in_order) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<Point> three{{0, 0}, {100, 0}, {50, 50}};
    CHECK_EQ(failure_of({}, {}), kPrefix + "no walls");
    CHECK_EQ(failure_of(three, {}), kPrefix + "no walls");
    CHECK_EQ(failure_of(three, {{0, 1, 10, 10}}),
             kPrefix + "wall graph is disconnected: the theory requires one connected network");
    // The self-loop test comes before the thickness test; the range test before both.
    CHECK_EQ(failure_of(three, {{0, 0, 0, 5}}), kPrefix + "wall 0 is a self-loop (zero length)");
    CHECK_EQ(failure_of(three, {{0, 7, 0, 5}}), kPrefix + "wall 0 references node index out of range");
    for (double t : {0.0, -1.0, inf, nan}) {
        CHECK_EQ(failure_of(three, {{0, 1, 10, 10}, {1, 2, 10, t}}),
                 kPrefix + "wall 1 has non-positive or non-finite thickness");
        CHECK_EQ(failure_of(three, {{0, 1, t, 10}}), kPrefix + "wall 0 has non-positive or non-finite thickness");
    }
    CHECK(failure_of({{0, 0}, {1, 0}}, {{0, 1, 5e-324, 1}}).empty());  // a positive subnormal passes
    // Walls are tested in list order: wall 0 too short before wall 1's self-loop.
    CHECK_EQ(failure_of({{0, 0}, {0, 0}, {1, 0}}, {{0, 1, 1, 1}, {2, 2, 1, 1}}),
             kPrefix + "wall 0 has near-zero length");
    // The length limit is 2^-52 mm, absolute.
    CHECK_EQ(failure_of({{0, 0}, {0x1p-52, 0}}, {{0, 1, 1, 1}}), kPrefix + "wall 0 has near-zero length");
    CHECK(failure_of({{0, 0}, {1e-10, 0}}, {{0, 1, 1, 1}}).empty());
}

KTEST(wall_graph_materials_count) {
    WallGraph graph = built({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}});
    Result<WallGraph> wrong = attach_wall_materials(graph, {Material{}, std::nullopt});
    CHECK(!wrong.ok());
    CHECK_EQ(wrong.error().message(), kPrefix + "wall_materials has 2 entries but the graph has 3 walls");
    Result<WallGraph> right = attach_wall_materials(graph, {Material{"S355", 210000, 0.3, 355, 7.85e-6}, std::nullopt,
                                                            std::nullopt});
    CHECK(right.ok());
    CHECK_EQ(right->wall_materials.size(), std::size_t(3));
    CHECK_EQ(right->wall_materials[0]->name, std::string("S355"));
}

KTEST(wall_graph_connectivity) {
    WallGraph graph = built({{0, 0}, {1, 0}, {2, 0}}, {{0, 1, 1, 1}, {2, 1, 1, 1}});
    CHECK(wall_graph_is_connected(graph));
    graph.walls.pop_back();
    CHECK(!wall_graph_is_connected(graph));
    CHECK(!wall_graph_is_connected(WallGraph{}));
    // A long chain joined in reverse order still finds one root.
    std::vector<Point> nodes;
    std::vector<Wall> walls;
    for (std::size_t k = 0; k < 1000; ++k) nodes.push_back({double(k), 0});
    for (std::size_t k = 999; k > 0; --k) walls.push_back({k, k - 1, 1, 1});
    CHECK(wall_graph_is_connected(built(nodes, walls)));
}

KTEST(wall_integrals_closed_forms) {
    // The tapered wall of 12 mm, t 1 -> 3.
    WallGraph tapered = built({{0, 0}, {12, 0}}, {{0, 1, 1, 3}});
    CHECK_NEAR(wall_area(tapered, 0), 24.0, 1e-13);
    CHECK_NEAR(wall_ds_over_t(tapered, 0), 6.591673732008658, 1e-14);
    CHECK_NEAR(wall_open_torsion_term(tapered, 0), 40.0, 1e-12);
    const WallGraphProperties p = wall_graph_properties(tapered);
    CHECK_NEAR(p.area, 24.0, 1e-13);
    CHECK_NEAR(p.cx, 7.0, 1e-13);
    CHECK_EQ(p.cy, 0.0);
    CHECK_EQ(p.ixx, 0.0);
    CHECK_NEAR(p.iyy, 264.0, 1e-9);  // integral of (x - 7)^2 (1 + x / 6) dx over [0, 12]
    const Point centre = wall_area_centroid(tapered);
    CHECK_EQ(centre.x, 6.0);
    CHECK_EQ(centre.y, 0.0);
    // A constant wall t = 2, L = 10.
    WallGraph constant = built({{0, 0}, {6, 8}}, {{0, 1, 2, 2}});
    CHECK_NEAR(wall_ds_over_t(constant, 0), 5.0, 1e-15);
    CHECK_NEAR(wall_open_torsion_term(constant, 0), 80.0 / 3.0, 1e-13);
    CHECK_NEAR(wall_area(constant, 0), 20.0, 1e-14);
    // Thicknesses one ulp apart count as constant and use t_i; a relative 1e-10
    // apart do not.
    const double t = 2.0, next = std::nextafter(2.0, 3.0);
    WallGraph ulp = built({{0, 0}, {10, 0}}, {{0, 1, t, next}});
    CHECK(has_constant_thickness(ulp.walls[0]));
    CHECK_EQ(wall_ds_over_t(ulp, 0), 5.0);
    CHECK(!has_constant_thickness(Wall{0, 1, 2.0, 2.0 * (1 + 1e-10)}));
}

KTEST(wall_integrals_near_constant_thickness) {
    // A 10 mm wall of 20 mm at t_i = 2, t_j = 2 (1 + x): against the series in x,
    // ds / t = (L / t_i)(1 - x/2 + x^2/3 - ...) and the open term
    // (L t_i^3 / 12)(4 + 6x + 4x^2 + x^3), from 1 ulp (constant) to x = 1e-5.
    for (double x : {0x1p-52, 0x1p-51, 3 * 0x1p-52, 1e-15, 1e-12, 1e-9, -1e-9, 1e-5, -1e-5}) {
        const double t_j = 2.0 * (1.0 + x);
        const double taper = (t_j - 2.0) / 2.0;  // x as rounded into t_j
        WallGraph wall = built({{0, 0}, {20, 0}}, {{0, 1, 2.0, t_j}});
        const double ds_over_t = 10.0 * (1.0 - taper / 2.0 + taper * taper / 3.0);
        CHECK_NEAR(wall_ds_over_t(wall, 0), ds_over_t, 1e-15 * ds_over_t);
        const double open = (20.0 * 8.0 / 12.0) * (4.0 + 6.0 * taper + 4.0 * taper * taper);
        CHECK_NEAR(wall_open_torsion_term(wall, 0), open, 1e-15 * open);
        // Half-way along: y = x / 2.
        const double y = taper / 2.0;
        const double half = 5.0 * (1.0 - y / 2.0 + y * y / 3.0);
        CHECK_NEAR(wall_ds_over_t_to(wall.walls[0], 20.0, 10.0), half, 1e-15 * half);
        CHECK_EQ(wall_ds_over_t_to(wall.walls[0], 20.0, 20.0), wall_ds_over_t(wall, 0));
        CHECK_EQ(wall_ds_over_t_to(wall.walls[0], 20.0, 0.0), 0.0);
    }
}

KTEST(wall_moment_of_ds_over_t_from_any_taper) {
    // The integral of F t ds from 0 to s, F = integral of ds / t: s^2 / 2 on a constant
    // wall; on a 20 mm wall with t_i = 2, t_j = 2 (1 + x), at s = 20 it is
    // 400 g(x) / x^2 with g(x) the integral of v ln v over [1, 1 + x], taken here in long
    // double from its closed form (x >= 1e-3) or from its series.
    CHECK_EQ(wall_ds_over_t_moment_to(Wall{0, 1, 2.0, 2.0}, 20.0, 6.0), 18.0);
    CHECK_EQ(wall_ds_over_t_moment_to(Wall{0, 1, 2.0, std::nextafter(2.0, 3.0)}, 20.0, 6.0), 18.0);
    for (double x : {1e-15, 1e-9, -1e-6, 1e-3, -0.1, 0.12, 0.124, 0.126, 0.13, 0.5, 2.0, -0.6}) {
        const double t_j = 2.0 * (1.0 + x);
        const long double taper = (static_cast<long double>(t_j) - 2.0L) / 2.0L;
        long double ratio = 0.5L + taper / 6.0L - taper * taper / 24.0L + taper * taper * taper / 60.0L;
        if (std::fabs(x) >= 1e-3) {
            const long double v = 1.0L + taper;
            ratio = (v * v * std::log(v) / 2.0L - taper * (2.0L + taper) / 4.0L) / (taper * taper);
        }
        const double expected = static_cast<double>(400.0L * ratio);
        CHECK_NEAR(wall_ds_over_t_moment_to(Wall{0, 1, 2.0, t_j}, 20.0, 20.0), expected, 4e-15 * expected);
        CHECK_EQ(wall_ds_over_t_moment_to(Wall{0, 1, 2.0, t_j}, 20.0, 0.0), 0.0);
    }
}

KTEST(wall_graph_properties_of_an_angle) {
    // Legs of 100 along x and y from the corner, t = 10: area 2000, centroid (25, 25),
    // ixx = iyy = 10 * 100^3 / 3 - 2000 * 25^2, ixy = -2000 * 25^2.
    WallGraph angle = built({{0, 0}, {100, 0}, {0, 100}}, {{1, 0, 10, 10}, {0, 2, 10, 10}});
    const WallGraphProperties p = wall_graph_properties(angle);
    CHECK_NEAR(p.area, 2000.0, 1e-10);
    CHECK_NEAR(p.cx, 25.0, 1e-12);
    CHECK_NEAR(p.cy, 25.0, 1e-12);
    CHECK_NEAR(p.ixx, 10.0 * 1e6 / 3.0 - 2000.0 * 625.0, 1e-6);
    CHECK_NEAR(p.iyy, p.ixx, 1e-6);
    CHECK_NEAR(p.ixy, -2000.0 * 625.0, 1e-6);
}

KTEST(wall_graph_incidence_of_a_triangle) {
    WallGraph chain = built({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 1, 1}, {1, 2, 1, 1}, {2, 0, 1, 1}});
    const std::vector<double> expected{1, 0, -1, -1, 1, 0, 0, -1, 1};
    CHECK(node_wall_incidence(chain) == expected);
}

KTEST(wall_graph_adjacency_lists_walls_in_order) {
    WallGraph star = built({{0, 0}, {1, 0}, {0, 1}, {-1, 0}}, {{2, 0, 1, 1}, {0, 1, 1, 1}, {3, 0, 1, 1}});
    const NodeAdjacency adjacency = node_adjacency(star);
    const std::span<const std::size_t> at_centre = adjacency.of(0);
    CHECK_EQ(at_centre.size(), std::size_t(3));
    CHECK_EQ(at_centre[0], std::size_t(0));
    CHECK_EQ(at_centre[2], std::size_t(2));
    CHECK_EQ(adjacency.of(3).size(), std::size_t(1));
}
