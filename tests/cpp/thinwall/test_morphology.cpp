#include <cmath>
#include <limits>
#include <string>

#include "ktest.hpp"
#include "text.hpp"
#include "thinwall/morphology.hpp"

using namespace korval;

KTEST(message_lengths_have_three_decimals) {
    CHECK_EQ(plain_decimal(100.0, 3), std::string("100.000"));
    CHECK_EQ(plain_decimal(40.0, 3), std::string("40.000"));
    CHECK_EQ(plain_decimal(2.0 / 3.0, 3), std::string("0.667"));
    CHECK_EQ(plain_decimal(1e20, 3), std::string("100000000000000000000.000"));
    CHECK_EQ(plain_decimal(std::nan(""), 3), std::string("NaN"));
    CHECK_EQ(plain_decimal(-std::numeric_limits<double>::infinity(), 3), std::string("-inf"));
}

KTEST(contour_builder_merges_the_first_node_within_tolerance) {
    // The third wall starts 0.45 from node 1 and 0.15 from node 2, both within the
    // tolerance 0.5: it takes node 1, the first in list order.
    const std::vector<Point> contour{{0, 0},   {100, 0},      {100, 10}, {0, 10},      {100.6, 0},
                                     {200, 0}, {200, 10},     {100.6, 10}, {100.45, 0}, {100.45, 10}};
    Result<WallGraph> graph = wall_graph_from_contour(contour, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 5, 6, 9}}, 0.5);
    CHECK(graph.ok());
    CHECK_EQ(graph->nodes.size(), std::size_t(4));
    CHECK_EQ(graph->nodes[2].x, 100.6);
    CHECK_EQ(graph->walls[2].i, std::size_t(1));
    CHECK_EQ(graph->walls[2].j, std::size_t(3));
    CHECK(graph->wall_materials.empty());
}

KTEST(morphologie_free_ends_take_the_cap_midpoint) {
    // One wall: both noeuds are free ends, each node the middle of its cap on the
    // offset mid-line.
    const std::vector<Point> contour{{0, 0}, {100, 0}, {100, 6}, {0, 10}};
    Result<WallGraph> graph = wall_graph_from_morphologie(contour, {{0, 3}, {1, 2}}, {{0, 1}}, 0.0);
    CHECK(graph.ok());
    CHECK_NEAR(graph->nodes[0].x, 0.0, 1e-12);
    CHECK_NEAR(graph->nodes[0].y, 5.0, 1e-12);
    CHECK_NEAR(graph->nodes[1].x, 100.0, 1e-12);
    CHECK_NEAR(graph->nodes[1].y, 3.0, 1e-12);
    // Caps measured across the line of centres, which falls 2 mm over 100 mm.
    CHECK_NEAR(graph->walls[0].t_i, 1000.0 / std::sqrt(10004.0), 1e-12);
    CHECK_NEAR(graph->walls[0].t_j, 600.0 / std::sqrt(10004.0), 1e-12);
}
