/*
 * Builds the lower-triangle coupling pattern of a Tri6 mesh in compressed columns, and finds
 * entries in it. A counting sort first lists the elements around each node. Each column then
 * gathers, on the worker pool, the nodes of those elements that lie below its diagonal: once to
 * count them, and, after a prefix sum turns the counts into offsets, once more to write them.
 * Columns do not depend on each other, so the result is the same for any number of threads.
 */
#include "sparse_lower.hpp"

#include <algorithm>

#include "panic.hpp"
#include "worker_pool.hpp"

namespace korval::fea {

namespace {

// Elements around each node, in element order (an element repeating a node is
// listed twice; the duplicates vanish when rows are made unique).
struct NodeIncidence {
    std::vector<std::size_t> start;  // size + 1 entries
    std::vector<std::size_t> element;
};

// Counting sort: each node's count lands one slot ahead in start, a prefix sum turns the counts
// into offsets, and a second pass writes each element at its node's next free place. For one
// element on nodes 0 to 5 with size 6, start becomes [0, 1, 2, 3, 4, 5, 6].
NodeIncidence node_incidence(std::span<const Tri6> elements, std::size_t size) {
    NodeIncidence incidence;
    incidence.start.assign(size + 1, 0);
    for (const Tri6& e : elements) {
        for (std::uint64_t node : e) {
            // Every index is checked in this first pass, before the second pass uses it to write.
            check_index(node, size);
            ++incidence.start[node + 1];
        }
    }
    for (std::size_t i = 0; i < size; ++i) incidence.start[i + 1] += incidence.start[i];
    incidence.element.resize(incidence.start[size]);
    std::vector<std::size_t> next(incidence.start.begin(), incidence.start.end() - 1);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        for (std::uint64_t node : elements[e]) incidence.element[next[node]++] = e;
    }
    return incidence;
}

// Columns a worker claims at a time.
constexpr std::size_t kColumnGrain = 4096;

}  // namespace

LowerCscMatrix tri6_lower_pattern(std::span<const Tri6> elements, std::size_t size, std::size_t fixed_node) {
    const NodeIncidence incidence = node_incidence(elements, size);

    // Scratch per thread, sized before the parallel loops so nothing is allocated
    // inside them: a column gathers at most six rows from each incident element.
    std::size_t widest = 1;
    for (std::size_t c = 0; c < size; ++c) {
        // The +1 is room for the diagonal: a node in three elements needs 6 * 3 + 1 = 19 rows
        // before duplicates are removed.
        widest = std::max(widest, 6 * (incidence.start[c + 1] - incidence.start[c]) + 1);
    }
    std::vector<std::vector<std::int64_t>> scratch(worker_count(), std::vector<std::int64_t>(widest));

    // Sorted, unique rows of column c into `rows`; returns their count.
    auto gather_column = [&](std::size_t c, std::int64_t* rows) -> std::size_t {
        std::size_t count = 0;
        rows[count++] = static_cast<std::int64_t>(c);
        // The fixed node's column keeps only its diagonal, and the row test below keeps the fixed
        // node out of every other column.
        if (c == fixed_node) return count;
        for (std::size_t i = incidence.start[c]; i < incidence.start[c + 1]; ++i) {
            for (std::uint64_t r : elements[incidence.element[i]]) {
                // Rows strictly below the diagonal, since c was already added first; a neighbour
                // shared by several elements is pushed once per element and removed by the unique
                // below.
                if (r > c && r != fixed_node) rows[count++] = static_cast<std::int64_t>(r);
            }
        }
        std::sort(rows, rows + count);
        return static_cast<std::size_t>(std::unique(rows, rows + count) - rows);
    };

    LowerCscMatrix matrix;
    matrix.size = size;
    matrix.column_start.assign(size + 1, 0);
    parallel_chunks(size, kColumnGrain, [&](std::size_t begin, std::size_t end, std::size_t worker) {
        std::int64_t* rows = scratch[worker].data();
        for (std::size_t c = begin; c < end; ++c) {
            // Counts are stored one slot ahead, so the prefix sum below turns them into start
            // offsets.
            matrix.column_start[c + 1] = static_cast<std::int64_t>(gather_column(c, rows));
        }
    });
    for (std::size_t c = 0; c < size; ++c) matrix.column_start[c + 1] += matrix.column_start[c];
    matrix.row.resize(static_cast<std::size_t>(matrix.column_start[size]));
    matrix.value.assign(matrix.row.size(), 0.0);
    // The second pass repeats the same gather, now writing at the offsets the first pass fixed.
    parallel_chunks(size, kColumnGrain, [&](std::size_t begin, std::size_t end, std::size_t worker) {
        std::int64_t* rows = scratch[worker].data();
        for (std::size_t c = begin; c < end; ++c) {
            const std::size_t count = gather_column(c, rows);
            std::copy(rows, rows + count, matrix.row.begin() + matrix.column_start[c]);
        }
    });
    return matrix;
}

std::int64_t lower_entry_position(const LowerCscMatrix& matrix, std::uint64_t r, std::uint64_t c) {
    // A row above the column is never stored; a row past the last stored one is not found by the
    // search and also gives -1.
    if (c >= matrix.size || r < c) return -1;
    const auto begin = matrix.row.begin() + matrix.column_start[c];
    const auto end = matrix.row.begin() + matrix.column_start[c + 1];
    const auto found = std::lower_bound(begin, end, static_cast<std::int64_t>(r));
    return found != end && *found == static_cast<std::int64_t>(r) ? found - matrix.row.begin() : -1;
}

}  // namespace korval::fea
