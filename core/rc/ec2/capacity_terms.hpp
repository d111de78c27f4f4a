// How a check combines the capacity terms (resistances and limits) behind its
// verdict. A verdict's `ok` compares each demand with its capacity, and a comparison
// with NaN fails; but std::fmin returns the other operand when one is NaN, so a
// capacity taken as the smaller of two terms would pass over an unknown term, which
// might be the one that governs, and report a pass.
#pragma once

#include <cmath>
#include <limits>

namespace korval {

// The smaller of two capacities; NaN when either is.
inline double smaller_capacity(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return std::fmin(a, b);
}

}  // namespace korval
