#include "stations.hpp"

#include <algorithm>
#include <new>
#include <vector>

namespace korval {

std::size_t station_count(std::uint64_t requested) {
    const std::uint64_t count = std::max<std::uint64_t>(requested, 2);
    if (count > std::vector<double>().max_size()) throw std::bad_alloc();
    return static_cast<std::size_t>(count);
}

}  // namespace korval
