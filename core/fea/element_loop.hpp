// The two loops over elements that run on the worker pool (OpenMP).
//
// Both give results that do not depend on the number of threads: work is split
// into fixed ranges, each range's results go to its own slots, and the slots are
// combined on the calling thread in element order. Per-element callables must not
// throw (an exception cannot leave an OpenMP region) and should not allocate:
// check inputs before the loop.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korval::fea {

// Elements handled per parallel step of `map_elements_in_order`: bounds the slot
// buffer (a few MB for the warping terms) whatever the mesh size.
inline constexpr std::size_t kElementBlock = 16384;

// Elements per partial sum of `fold_elements`; fixed, so the grouping of the sums
// is the same for any number of threads.
inline constexpr std::size_t kFoldChunk = 1024;

// For every element e: `compute(e, slot)` on the pool, then `consume(e, slot)` on
// the calling thread, strictly in element order. Slots are reused between blocks;
// `compute` must fill every part of the slot that `consume` reads.
template <class Slot, class Compute, class Consume>
void map_elements_in_order(std::size_t count, Compute&& compute, Consume&& consume) {
    std::vector<Slot> slots(std::min(count, kElementBlock));
    for (std::size_t begin = 0; begin < count; begin += kElementBlock) {
        const std::size_t size = std::min(count - begin, kElementBlock);
        const auto n = static_cast<std::ptrdiff_t>(size);
#pragma omp parallel for schedule(static)
        for (std::ptrdiff_t i = 0; i < n; ++i) compute(begin + static_cast<std::size_t>(i), slots[i]);
        for (std::size_t i = 0; i < size; ++i) consume(begin + i, slots[i]);
    }
}

// Sum over the elements: `add(e, partial)` adds element e into the partial sum of
// its chunk (chunks start from a value-initialised Sum and visit their elements in
// order); `combine(total, partial)` then adds the chunk sums in chunk order.
template <class Sum, class Add, class Combine>
Sum fold_elements(std::size_t count, Add&& add, Combine&& combine) {
    const std::size_t chunks = (count + kFoldChunk - 1) / kFoldChunk;
    std::vector<Sum> partial(chunks);
    const auto n = static_cast<std::ptrdiff_t>(chunks);
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t c = 0; c < n; ++c) {
        const std::size_t begin = static_cast<std::size_t>(c) * kFoldChunk;
        const std::size_t end = std::min(count, begin + kFoldChunk);
        Sum sum{};
        for (std::size_t e = begin; e < end; ++e) add(e, sum);
        partial[c] = sum;
    }
    Sum total{};
    for (const Sum& part : partial) combine(total, part);
    return total;
}

}  // namespace korval::fea
