// The search for one common factor of a set of bar areas: doubling brackets the
// least factor that is not short of the target, bisection narrows it. The
// single-target sizer measures a capacity against a moment with it; the zone sizer
// scales its zones with it until every target is carried.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace korval {

inline constexpr int kScaleDoublings = 40;  // factors 1, 2, ..., 2^40

// What one factor gives: short of the target or not, and whether it meets the
// target closely enough to end the bisection there.
struct ScaleTrial {
    bool short_of_target = false;
    bool met = false;
};

struct ScaleFound {
    double scale = 0.0;
    std::uint64_t bisection_steps = 0;  // index of the last bisection step
};

// Doubling tries the powers of two above `lo`, up to 2^`doublings`, and stops at
// the first that is not short (`met` is not read there); nothing when the last is
// still short.
// Bisection between `lo` and that power then ends on a midpoint that is `met`, or
// on the upper end once the interval is within `interval_tolerance` max(hi, 1) or
// after `max_steps` steps: the upper end is never short.
template <class Trial>
std::optional<ScaleFound> search_scale(double lo, double interval_tolerance, std::uint64_t max_steps,
                                       Trial&& trial, int doublings = kScaleDoublings) {
    double hi = 1.0;
    bool bracketed = false;
    for (int k = 0; k <= doublings && !bracketed; ++k) {
        hi = std::ldexp(1.0, k);
        if (hi > lo) bracketed = !trial(hi).short_of_target;
    }
    if (!bracketed) return std::nullopt;
    for (std::uint64_t step = 0;; ++step) {
        const double mid = (lo + hi) * 0.5;
        const ScaleTrial at = trial(mid);
        if (at.met) return ScaleFound{mid, step};
        if (at.short_of_target) {
            lo = mid;
        } else {
            hi = mid;
        }
        if (hi - lo <= std::fmax(hi, 1.0) * interval_tolerance || step + 1 >= max_steps) {
            return ScaleFound{hi, step};
        }
    }
}

}  // namespace korval
