/*
 * Builds the cycle basis in three passes that must run in order. First the walls are grouped into
 * chains between junctions. Then a breadth-first spanning tree gives each node a parent wall and a
 * depth. Last, each chord closes one cell, listed by chain with a direction. The other functions
 * work on that compressed layout: chain sums feed cell_matrix and cell_load, cell_wall_flows maps
 * circulations back to walls, and tree_flows gives the flows carried by the tree alone.
 */
#include "cells.hpp"

#include <cstdint>
#include <limits>

namespace korval {

namespace {

// Marks a wall with no chain yet, a node not yet reached, and node 0's missing parent wall.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Chains start at junctions: node 0 and every node whose degree is not 2. Every
// run of degree-2 nodes ends at junctions on both sides, since the graph is
// connected to node 0.
void assign_chains(const WallGraph& graph, const NodeAdjacency& adjacency, CellBasis& basis) {
    const std::size_t n = graph.nodes.size();
    // Counting node 0 as a junction gives a start even when every node has degree 2, as in a
    // single closed ring, which then becomes one chain leaving and returning to node 0.
    auto is_junction = [&](std::size_t k) { return k == 0 || adjacency.of(k).size() != 2; };
    basis.wall_chain.assign(graph.walls.size(), kNone);
    basis.wall_sign.assign(graph.walls.size(), 0.0);
    for (std::size_t v = 0; v < n; ++v) {
        if (!is_junction(v)) continue;
        for (std::size_t first : adjacency.of(v)) {
            // A chain is walked from the first of its end junctions reached; from the other end
            // its last wall is already assigned, so it is not counted twice.
            if (basis.wall_chain[first] != kNone) continue;
            const std::size_t chain = basis.chain_count++;
            std::size_t from = v, w = first;
            while (true) {
                const Wall& wall = graph.walls[w];
                basis.wall_chain[w] = chain;
                // The value is +1 when the walk leaves the wall at its i node.
                basis.wall_sign[w] = wall.i == from ? 1.0 : -1.0;
                const std::size_t to = other_node(wall, from);
                if (is_junction(to)) break;
                const std::span<const std::size_t> pair = adjacency.of(to);
                w = pair[0] == w ? pair[1] : pair[0];
                from = to;
            }
        }
    }
}

// Breadth-first from node 0; returns each node's depth in the tree.
std::vector<std::size_t> grow_tree(const WallGraph& graph, const NodeAdjacency& adjacency, CellBasis& basis) {
    const std::size_t n = graph.nodes.size();
    std::vector<std::size_t> depth(n, kNone);
    basis.parent_wall.assign(n, kNone);
    basis.tree_order.clear();
    basis.tree_order.reserve(n);
    basis.tree_order.push_back(0);
    depth[0] = 0;
    for (std::size_t head = 0; head < basis.tree_order.size(); ++head) {
        const std::size_t g = basis.tree_order[head];
        for (std::size_t w : adjacency.of(g)) {
            const std::size_t u = other_node(graph.walls[w], g);
            if (depth[u] != kNone) continue;
            depth[u] = depth[g] + 1;
            basis.parent_wall[u] = w;
            basis.tree_order.push_back(u);
        }
    }
    if (basis.tree_order.size() != n) panic("wall graph is not connected");
    return depth;
}

// One cell per chord, in wall order: the chord from i to j, then the tree path
// from j up to the common ancestor and down to i.
void close_cells(const WallGraph& graph, const std::vector<std::size_t>& depth, CellBasis& basis) {
    std::vector<bool> in_tree(graph.walls.size(), false);
    for (std::size_t k = 1; k < basis.tree_order.size(); ++k) in_tree[basis.parent_wall[basis.tree_order[k]]] = true;
    // stamp[chain] holds the last cell that recorded the chain, so a chain with several walls on
    // one cell's path is listed once. The first wall's sign serves for all of them, since the path
    // runs along the whole chain in one direction.
    std::vector<std::size_t> stamp(basis.chain_count, kNone);
    basis.cell_start.assign(1, 0);
    basis.cell_chains.clear();
    basis.cell_signs.clear();
    for (std::size_t e = 0; e < graph.walls.size(); ++e) {
        if (in_tree[e]) continue;
        const std::size_t cell = basis.cell_start.size() - 1;
        // `along` is +1 when the circulation runs in the wall's own direction.
        auto visit = [&](std::size_t w, double along) {
            const std::size_t chain = basis.wall_chain[w];
            if (stamp[chain] == cell) return;
            stamp[chain] = cell;
            basis.cell_chains.push_back(chain);
            basis.cell_signs.push_back(along * basis.wall_sign[w]);
        };
        visit(e, 1.0);
        // The chord runs from i to j, so the loop continues from j back to i: up climbs from j to
        // the common ancestor, and down traces the descent from it to i in reverse.
        std::size_t up = graph.walls[e].j, down = graph.walls[e].i;
        auto climb_up = [&] {  // traversed from child to parent
            const std::size_t w = basis.parent_wall[up];
            // A parent wall pointing from child to parent runs with the circulation on the way up.
            visit(w, graph.walls[w].i == up ? 1.0 : -1.0);
            up = other_node(graph.walls[w], up);
        };
        auto climb_down = [&] {  // traversed from parent to child
            const std::size_t w = basis.parent_wall[down];
            visit(w, graph.walls[w].j == down ? 1.0 : -1.0);
            down = other_node(graph.walls[w], down);
        };
        while (depth[up] > depth[down]) climb_up();
        while (depth[down] > depth[up]) climb_down();
        // Once both are at one depth they climb together; for a chord between two children of one
        // node, one step each meets the parent.
        while (up != down) {
            climb_up();
            climb_down();
        }
        basis.cell_start.push_back(basis.cell_chains.size());
    }
}

}  // namespace

CellBasis cell_basis(const WallGraph& graph) {
    CellBasis basis;
    const NodeAdjacency adjacency = node_adjacency(graph);
    assign_chains(graph, adjacency, basis);
    const std::vector<std::size_t> depth = grow_tree(graph, adjacency, basis);
    close_cells(graph, depth, basis);
    return basis;
}

std::vector<double> chain_sums(const CellBasis& basis, std::span<const double> per_wall, bool signed_sum) {
    if (per_wall.size() != basis.wall_chain.size()) panic("per-wall list size mismatch");
    std::vector<double> sums(basis.chain_count, 0.0);
    for (std::size_t w = 0; w < per_wall.size(); ++w) {
        // Signed, a wall running against its chain with value 3 adds -3; unsigned, it adds 3.
        sums[basis.wall_chain[w]] += signed_sum ? basis.wall_sign[w] * per_wall[w] : per_wall[w];
    }
    return sums;
}

std::vector<double> cell_matrix(const CellBasis& basis, std::span<const double> chain_weights) {
    const std::size_t cells = basis.cell_count();
    // The cells through each chain, in cell order.
    std::vector<std::size_t> start(basis.chain_count + 1, 0);
    // This is a counting sort: start[c] becomes the first slot of chain c in through and signs,
    // and next is each chain's write cursor.
    for (std::size_t chain : basis.cell_chains) ++start[chain + 1];
    for (std::size_t c = 0; c < basis.chain_count; ++c) start[c + 1] += start[c];
    std::vector<std::size_t> through(basis.cell_chains.size());
    std::vector<double> signs(basis.cell_chains.size());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t a = 0; a < cells; ++a) {
        for (std::size_t k = basis.cell_start[a]; k < basis.cell_start[a + 1]; ++k) {
            const std::size_t slot = next[basis.cell_chains[k]]++;
            through[slot] = a;
            signs[slot] = basis.cell_signs[k];
        }
    }
    std::vector<double> h(cells * cells, 0.0);
    for (std::size_t c = 0; c < basis.chain_count; ++c) {
        for (std::size_t p = start[c]; p < start[c + 1]; ++p) {
            // Each pair of cells through chain c gets the weight times both signs. Diagonal
            // entries take the full weight, and two cells running a chain of weight 5 in opposite
            // directions get -5 off the diagonal.
            const double row = chain_weights[c] * signs[p];
            for (std::size_t q = start[c]; q < start[c + 1]; ++q) h[through[p] * cells + through[q]] += row * signs[q];
        }
    }
    return h;
}

std::vector<double> cell_load(const CellBasis& basis, std::span<const double> chain_values) {
    std::vector<double> load(basis.cell_count(), 0.0);
    for (std::size_t a = 0; a < load.size(); ++a) {
        for (std::size_t k = basis.cell_start[a]; k < basis.cell_start[a + 1]; ++k) {
            load[a] += basis.cell_signs[k] * chain_values[basis.cell_chains[k]];
        }
    }
    return load;
}

std::vector<double> cell_wall_flows(const CellBasis& basis, std::span<const double> circulations) {
    if (circulations.size() != basis.cell_count()) panic("circulation list size mismatch");
    std::vector<double> chain_flow(basis.chain_count, 0.0);
    for (std::size_t a = 0; a < circulations.size(); ++a) {
        for (std::size_t k = basis.cell_start[a]; k < basis.cell_start[a + 1]; ++k) {
            // A chain shared by two cells carries the sum of both circulations, each with its
            // sign.
            chain_flow[basis.cell_chains[k]] += basis.cell_signs[k] * circulations[a];
        }
    }
    std::vector<double> flows(basis.wall_chain.size());
    for (std::size_t w = 0; w < flows.size(); ++w) flows[w] = basis.wall_sign[w] * chain_flow[basis.wall_chain[w]];
    return flows;
}

std::vector<double> tree_flows(const WallGraph& graph, const CellBasis& basis, std::span<const double> nodal) {
    if (nodal.size() != graph.nodes.size()) panic("nodal list size mismatch");
    std::vector<double> residual(nodal.begin(), nodal.end());
    std::vector<double> flows(graph.walls.size(), 0.0);
    // Reverse breadth-first order finishes every child before its parent; k stops above 0, so node
    // 0's residual takes the remainder and is never used.
    for (std::size_t k = basis.tree_order.size(); k-- > 1;) {
        const std::size_t node = basis.tree_order[k];
        const std::size_t w = basis.parent_wall[node];
        const Wall& wall = graph.walls[w];
        // The wall leaves `node` (+1) or enters it (-1); the rest of the node's
        // equation is already in its residual.
        flows[w] = wall.i == node ? residual[node] : -residual[node];
        const std::size_t parent = other_node(wall, node);
        // The wall's term in the parent's equation moves into its residual: a leaf L with value 2
        // and wall i = L gives flow 2, and its parent at j gains +2.
        residual[parent] -= (wall.i == parent ? flows[w] : -flows[w]);
    }
    return flows;
}

}  // namespace korval
