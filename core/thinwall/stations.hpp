// Evenly spaced stations along a wall or a member, both ends included.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korval {

// max(requested, 2): a station at each end at least.
constexpr std::uint64_t station_count(std::uint64_t requested) { return std::max<std::uint64_t>(requested, 2); }

// The same for lists about to be allocated: a count whose list of doubles could never
// exist throws std::bad_alloc, so the caller sees exhausted memory, not an internal
// failure.
std::size_t allocated_station_count(std::uint64_t requested);

// Station `index` of `count` along `length`: index times length, then divided by
// count - 1, so the last station is the length to rounding.
inline double station_at(double length, std::uint64_t index, std::uint64_t count) {
    return static_cast<double>(index) * length / static_cast<double>(count - 1);
}

}  // namespace korval
