// Evenly spaced stations along a wall or a member, both ends included.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korval {

// max(requested, 2). A count whose list of doubles could never be allocated throws
// std::bad_alloc, so the caller sees an exhausted memory, not an internal failure.
std::size_t station_count(std::uint64_t requested);

// Station `index` of `count` along `length`: index times length, then divided by
// count - 1, so the last station is the length to rounding.
inline double station_at(double length, std::size_t index, std::size_t count) {
    return static_cast<double>(index) * length / static_cast<double>(count - 1);
}

}  // namespace korval
