/*
 * Clamps the request to at least two stations, and throws std::bad_alloc when a list of doubles
 * that long could never exist, before narrowing the count to size_t.
 */
#include "stations.hpp"

#include <new>
#include <vector>

namespace korval {

std::size_t allocated_station_count(std::uint64_t requested) {
    const std::uint64_t count = station_count(requested);
    if (count > std::vector<double>().max_size()) throw std::bad_alloc();
    return static_cast<std::size_t>(count);
}

}  // namespace korval
