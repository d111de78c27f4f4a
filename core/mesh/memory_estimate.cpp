/*
 * Refuses a mesh size before any refinement when its analysis would not fit in physical memory.
 * The vertex cap is turned into an element estimate, then multiplied by the measured bytes per
 * element, and the product is compared with installed memory read through sysconf.
 */
#include "memory_estimate.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "error.hpp"
#include "text.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace korval {

std::uint64_t estimated_element_count(std::uint64_t vertex_cap) { return vertex_cap / 2; }

std::uint64_t physical_memory_bytes() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && page_size > 0) {
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
    }
#endif
    // Without the sysconf page counts, or when either is unreadable, the largest value lets the
    // check refuse only a need above about 1.8e19 bytes.
    return std::numeric_limits<std::uint64_t>::max();
}

void check_mesh_memory(std::uint64_t vertex_cap) {
    const std::uint64_t elements = estimated_element_count(vertex_cap);
    // Computed in double so the product cannot wrap; e.g. a cap of 4,000,000 gives 2,000,000
    // elements and 5.4e9 bytes.
    const double needed = static_cast<double>(elements) * kAnalysisBytesPerElement;
    const double available = static_cast<double>(physical_memory_bytes());
    if (needed <= available) return;
    constexpr double bytes_per_gib = 1073741824.0;
    // GiB to one decimal place, e.g. 5.4e9 bytes becomes 5.0.
    auto gib = [&](double bytes) { return plain_decimal(std::round(bytes / bytes_per_gib * 10.0) / 10.0); };
    throw MemoryExhausted("a mesh of about " + std::to_string(elements) + " elements would need about " +
                          gib(needed) + " GiB, more than the " + gib(available) +
                          " GiB of physical memory; coarsen the mesh size");
}

}  // namespace korval
