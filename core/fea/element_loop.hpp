// The two loops over elements that run on the worker pool.
//
// Both give results that do not depend on the number of threads: work is split
// into fixed ranges, each range's results go to its own slots, and the slots are
// combined on the calling thread in element order. Per-element callables must not
// throw (an exception cannot leave a worker thread) and should not allocate:
// check inputs before the loop.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "worker_pool.hpp"

namespace korval::fea {

// Elements handled per parallel step of `map_elements_in_order`: bounds the slot
// buffer (a few MB for the warping terms) whatever the mesh size.
inline constexpr std::size_t kElementBlock = 16384;

// Elements a worker claims at a time: enough to make the claim's cost negligible,
// few enough that a descheduled worker holds up little of the block.
inline constexpr std::size_t kElementGrain = 128;

// Elements per partial sum of `fold_elements`; fixed, so the grouping of the sums
// is the same for any number of threads.
inline constexpr std::size_t kFoldChunk = 1024;

// For every element e: `compute(e, slot)` on the pool, then `consume(e, slot)` on
// the calling thread, strictly in element order. Slots are reused between blocks;
// `compute` must fill every part of the slot that `consume` reads. Workers claim
// `grain` elements at a time (1 for jobs as long as a whole section evaluation).
template <class Slot, class Compute, class Consume>
void map_elements_in_order(std::size_t count, Compute&& compute, Consume&& consume,
                           std::size_t grain = kElementGrain) {
    std::vector<Slot> slots(std::min(count, kElementBlock));
    for (std::size_t begin = 0; begin < count; begin += kElementBlock) {
        const std::size_t size = std::min(count - begin, kElementBlock);
        parallel_chunks(size, grain, [&](std::size_t first, std::size_t end, std::size_t) {
            for (std::size_t i = first; i < end; ++i) compute(begin + i, slots[i]);
        });
        for (std::size_t i = 0; i < size; ++i) consume(begin + i, slots[i]);
    }
}

// Sum over the elements: `add(e, partial)` adds element e into the partial sum of
// its chunk (chunks start from a value-initialised Sum and visit their elements in
// order); `combine(total, partial)` then adds the chunk sums in chunk order.
template <class Sum, class Add, class Combine>
Sum fold_elements(std::size_t count, Add&& add, Combine&& combine) {
    std::vector<Sum> partial(chunk_count(count, kFoldChunk));
    parallel_chunks(count, kFoldChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
        Sum sum{};
        for (std::size_t e = begin; e < end; ++e) add(e, sum);
        partial[begin / kFoldChunk] = sum;
    });
    Sum total{};
    for (const Sum& part : partial) combine(total, part);
    return total;
}

}  // namespace korval::fea
