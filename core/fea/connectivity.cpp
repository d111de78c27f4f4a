/*
 * Counts groups of nodes linked through shared elements by merging each element's six nodes into
 * one set, then counting the nodes that remain their own parent.
 */
#include "connectivity.hpp"

#include <vector>

#include "panic.hpp"

namespace korval::fea {

std::size_t count_node_components(std::span<const Tri6> elements, std::size_t node_count) {
    std::vector<std::size_t> parent(node_count);
    for (std::size_t i = 0; i < node_count; ++i) parent[i] = i;
    auto find = [&](std::size_t node) {
        check_index(node, node_count);
        while (parent[node] != node) {
            // Path halving: each visited node skips to its grandparent, keeping later finds short.
            parent[node] = parent[parent[node]];
            node = parent[node];
        }
        return node;
    };
    for (const Tri6& element : elements) {
        const std::size_t h = find(element[0]);
        for (int k = 1; k < 6; ++k) {
            const std::size_t g = find(element[k]);
            if (g != h) parent[g] = h;
        }
    }
    std::size_t roots = 0;
    // Two disjoint elements over 14 nodes give 4: two sets of six plus two unused nodes.
    for (std::size_t i = 0; i < node_count; ++i) roots += parent[i] == i ? 1 : 0;
    return roots;
}

}  // namespace korval::fea
