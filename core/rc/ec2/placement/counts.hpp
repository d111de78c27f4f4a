// Bar counts from floating-point quotients, without wrap-around or undefined casts.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace korval {

inline constexpr std::uint64_t max_count = std::numeric_limits<std::uint64_t>::max();

// An integral value as a count: NaN and negatives give 0, values past the range
// the largest count.
inline std::uint64_t count_of(double integral) {
    if (!(integral > 0.0)) return 0;
    if (integral >= 18446744073709551616.0) return max_count;  // 2^64
    return static_cast<std::uint64_t>(integral);
}

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return b > max_count - a ? max_count : a + b; }

// ceil(a / b) for b > 0.
inline std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace korval
