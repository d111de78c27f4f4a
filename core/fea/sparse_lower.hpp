// Symmetric sparse matrices kept as their lower triangle in compressed columns, and
// the coupling pattern of a Tri6 mesh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "mesh/mesh.hpp"

namespace korval::fea {

// Entries (r, c) with r >= c. Column c holds rows row[column_start[c]] up to
// row[column_start[c + 1]] (exclusive), sorted ascending, each with its value.
// Signed 64-bit indices, as the sparse solver takes them.
struct LowerCscMatrix {
    std::size_t size = 0;
    std::vector<std::int64_t> column_start;  // size + 1 entries
    std::vector<std::int64_t> row;
    std::vector<double> value;
};

// The lower triangle of the node coupling of `elements` (two nodes are coupled when
// an element holds both), every diagonal entry included, values all zero.
// `fixed_node` keeps only its diagonal: it is coupled to nothing, as a node whose
// value is prescribed. Node indices must be below `size` (internal failure).
LowerCscMatrix tri6_lower_pattern(std::span<const Tri6> elements, std::size_t size, std::size_t fixed_node);

// Position of entry (r, c), r >= c, in `row` and `value`; -1 when not stored.
std::int64_t lower_entry_position(const LowerCscMatrix& matrix, std::uint64_t r, std::uint64_t c);

}  // namespace korval::fea
