// The cycle space of a wall graph, where the torsion and shear-flow minimisations
// are solved: one unknown per closed cell instead of one per node and wall.
//
// A spanning tree is grown breadth-first from node 0 over the adjacency lists; each
// wall outside it (a chord) closes one cell, the chord followed by the tree path
// back to its start. Flows in a cell are constant along every chain of degree-2
// nodes, so cells are stored and assembled per chain, not per wall.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "graph.hpp"

namespace korval {

struct CellBasis {
    // Chains: maximal runs of walls through nodes of degree 2. Each wall belongs to
    // one chain and runs along it (+1) or against it (-1).
    std::vector<std::size_t> wall_chain;
    std::vector<double> wall_sign;
    std::size_t chain_count = 0;

    // The spanning tree: nodes in breadth-first order (node 0 first) and the wall
    // that joins each node to its parent (none for node 0).
    std::vector<std::size_t> tree_order;
    std::vector<std::size_t> parent_wall;

    // Cell a holds chains cell_chains[cell_start[a] .. cell_start[a + 1]), each with
    // the direction (+1 or -1) of a unit circulation of the cell along the chain.
    std::vector<std::size_t> cell_start;
    std::vector<std::size_t> cell_chains;
    std::vector<double> cell_signs;

    std::size_t cell_count() const { return cell_start.size() - 1; }
};

CellBasis cell_basis(const WallGraph& graph);

// Per chain, the sum over its walls of wall_sign * value (signed, for quantities
// that follow the wall's direction) or of value alone (unsigned, for weights).
std::vector<double> chain_sums(const CellBasis& basis, std::span<const double> per_wall, bool signed_sum);

// H = Z^T diag(weights) Z over the cells, row by row; `chain_weights` from the
// unsigned chain sums of the per-wall weights.
std::vector<double> cell_matrix(const CellBasis& basis, std::span<const double> chain_weights);

// Z^T v: per cell, the sum over its chains of sign * (signed chain sum of v).
std::vector<double> cell_load(const CellBasis& basis, std::span<const double> chain_values);

// Z z: the flow of every wall, in the wall's own direction, from cell circulations.
std::vector<double> cell_wall_flows(const CellBasis& basis, std::span<const double> circulations);

// A solution of the nodal equations B c = N (B the incidence without node 0's row)
// carried by the tree alone, chords at zero: fixed from the leaves to the root.
// `nodal` holds one value per node; node 0's entry is not read.
std::vector<double> tree_flows(const WallGraph& graph, const CellBasis& basis, std::span<const double> nodal);

}  // namespace korval
