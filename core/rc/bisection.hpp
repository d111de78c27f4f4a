// Bisection of a residual on a bracket, shared by the ultimate-bending pivots and
// the refinement of the interaction diagrams.
#pragma once

#include <cmath>

namespace korval {

// Bisection on [lo, hi], whose residuals differ in sign (or one is 0), keeping the
// residual `f_lo` of `lo`'s end; returns the midpoint once the ends are within
// `width`, or the mean after 200 steps. `lo` may be the larger end.
template <class Residual>
double bisect(double lo, double hi, double f_lo, double width, Residual residual) {
    for (int step = 0; step < 200; ++step) {
        const double mid = 0.5 * (lo + hi);
        const double f_mid = residual(mid);
        if (std::fabs(hi - lo) <= width) return mid;
        if (f_lo * f_mid <= 0.0) {
            hi = mid;
        } else {
            lo = mid;
            f_lo = f_mid;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace korval
