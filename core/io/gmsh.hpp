// Import of Gmsh meshes: `.msh` files of format version 2, ASCII, holding three-node
// (type 2) or six-node (type 9) triangles, as Tri6 meshes.
//
// Only the `$MeshFormat`, `$Nodes` and `$Elements` blocks are read; every other line
// outside them is passed over. Coordinates are taken as mm and z is dropped. Each
// element's region is the rank of its first tag (its physical group; 0 without tags)
// among the distinct tags of the file, in ascending order. Orientation is kept as
// written, and nodes that no element uses are kept. Every node's coordinates must be
// finite numbers within the exact range of geometry, and all nodes together no
// wider than it (geometry/exact_range.hpp): "node <id>: " or "mesh nodes: " and
// what is wrong otherwise.
//
// Every failure is an "import error: " except the builders' "empty mesh: ".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"
#include "seeded_index_map.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// Reads the file whole and imports it. A file that cannot be read fails with
// "Gmsh read failed: " and the system's reason; a binary file (of any version)
// with "binary .msh is unsupported; export as version 2 ASCII"; any other file
// that is not UTF-8 with "Gmsh read failed: stream did not contain valid UTF-8".
Result<Mesh> read_gmsh_file(const std::string& path);

// Imports a file held in memory: any bytes, checked for UTF-8 as above.
Result<Mesh> read_gmsh(std::string_view text);

// The node ids met so far and the node-list index of each. Files number their nodes
// 1..N in order, which needs no table; the first id that breaks that run moves every
// id into a hash map. Both give the same answers.
class GmshNodeIds {
public:
    // Maps `id` to `index`, replacing an earlier mapping of the same id.
    void add(std::int64_t id, std::uint64_t index);
    std::optional<std::uint64_t> find(std::int64_t id) const;

private:
    bool dense_ = true;
    std::uint64_t dense_count_ = 0;  // while dense: index k holds id k + 1, for k below this
    SeededIndexMap<std::int64_t> sparse_;
};

// The count on the line after a block header (`line` is none at the end of the
// file): an unsigned integer once trimmed, else "missing/!count after " + header.
Result<std::uint64_t> parse_block_count(std::optional<std::string_view> line, std::string_view header);

// The node-list index of one node token of an element line: "bad node id in
// element" when it is not a signed integer, "element references undefined node " +
// id when no node has that id.
Result<std::uint64_t> resolve_node_ref(std::string_view token, const GmshNodeIds& ids);

using Tri3 = std::array<std::uint64_t, 3>;

// Mid-side node of each edge met so far, keyed by its two corner indices.
using EdgeNodeMap = SeededIndexMap<NodePair>;

// The mid-side node of the edge a-b (either order): on first use the midpoint of the
// two nodes is appended to `nodes` and recorded. Both indices must be in `nodes`.
std::uint64_t edge_midpoint_node(std::uint64_t a, std::uint64_t b, std::vector<Point>& nodes, EdgeNodeMap& edges);

// Lifts three-node triangles to Tri6: the mid-side nodes follow the given nodes in
// order of first use, one per distinct edge. `n_corner_nodes` is the number of given
// nodes, used or not. Fails with "empty mesh: no triangles in imported mesh", or an
// import error for an index beyond the given nodes.
Result<Mesh> mesh_from_imported_t3(std::vector<Point> nodes, std::span<const Tri3> triangles,
                                   std::vector<std::uint64_t> regions);

// Takes six-node triangles as given (their node order is the Tri6 order), nodes
// unchanged; `n_corner_nodes` is the number of distinct corner indices. Fails as the
// three-node builder does.
Result<Mesh> mesh_from_imported_t6(std::vector<Point> nodes, std::vector<Tri6> elements,
                                   std::vector<std::uint64_t> regions);

}  // namespace korval
