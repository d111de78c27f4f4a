// Connected components of a mesh's nodes, joined through shared elements.
#pragma once

#include <cstddef>
#include <span>

#include "mesh/mesh.hpp"

namespace korval::fea {

// Union-find with path halving: each element joins the roots of its nodes to the
// root of its first corner. A node used by no element is a component of its own.
// Node indices must be below `node_count` (internal failure otherwise).
std::size_t count_node_components(std::span<const Tri6> elements, std::size_t node_count);

}  // namespace korval::fea
