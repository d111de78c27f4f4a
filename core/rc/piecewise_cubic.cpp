/*
 * Builds and evaluates the piecewise cubic stress-strain curves. piecewise_cubic_new checks its
 * inputs and fills the curve, deriving the interior break-points from the full list. Stress and
 * tangent first find the interval by scanning the break-points from the top. They then evaluate
 * that interval's cubic, or its derivative, by Horner's rule. At an infinite strain they switch to
 * the polynomial's limit. Every rejected input is an UnsupportedOperation engine error.
 */
#include "piecewise_cubic.hpp"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

namespace korval {

namespace {

EngineError curve_error(std::string detail) {
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

// The limit of sum c[k] eps^k at an infinite strain: its highest non-zero term, or
// the constant. Horner's rule would meet inf * 0 = NaN at a zero coefficient.
double polynomial_limit(std::initializer_list<double> coefficients, double eps) {
    const double* c = coefficients.begin();
    // Scans from the highest degree down to 1 and stops at the first non-zero coefficient, so a
    // zero higher term never multiplies the infinity. Example: {5, -3, 0, 0} at +inf skips a3 and
    // a2 and gives -3 times inf = -inf. {5, 0, 0, 0} falls through to 5.
    for (std::size_t k = coefficients.size(); k-- > 1;) {
        if (c[k] == 0.0) continue;
        double term = c[k];
        for (std::size_t i = 0; i < k; ++i) term *= eps;
        return term;
    }
    return c[0];
}

}  // namespace

Result<PiecewiseCubic> piecewise_cubic_new(std::vector<double> breaks, std::vector<CubicCoefficients> coeffs,
                                           double eps_min, double eps_max) {
    if (breaks.size() < 2) return curve_error("PiecewiseCubic needs at least two break-points (one interval)");
    if (coeffs.size() != breaks.size() - 1) {
        return curve_error("PiecewiseCubic: " + std::to_string(coeffs.size()) + " coefficient sets for " +
                           std::to_string(breaks.size()) + " break-points (need breaks - 1)");
    }
    // Written as "fails unless ordered" so that a NaN fails too.
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        if (!(breaks[i - 1] < breaks[i])) {
            return curve_error("PiecewiseCubic break-points must be strictly increasing");
        }
    }
    if (!(eps_min < eps_max)) return curve_error("PiecewiseCubic needs eps_max > eps_min");

    PiecewiseCubic curve;
    // Taken before the move empties `breaks`. With exactly two break-points the range is empty.
    curve.interior_breaks.assign(breaks.begin() + 1, breaks.end() - 1);
    curve.breaks = std::move(breaks);
    curve.coeffs = std::move(coeffs);
    curve.eps_min = eps_min;
    curve.eps_max = eps_max;
    return curve;
}

// The lists are held by value: a plain copy duplicates every element.
PiecewiseCubic clone_piecewise_cubic(const PiecewiseCubic& curve) { return curve; }

std::size_t piecewise_cubic_interval(const PiecewiseCubic& curve, double eps) {
    // Construction guarantees at least one coefficient set. Example with breaks {0, 1, 2}: eps 2
    // or 9 gives i = 2, clamped to 1. Eps 1.5 gives 1. Eps -1, or NaN (every comparison false),
    // leaves the loop and gives 0.
    const std::size_t last_interval = curve.coeffs.size() - 1;
    for (std::size_t i = curve.breaks.size(); i-- > 0;) {
        if (eps >= curve.breaks[i]) return i < last_interval ? i : last_interval;
    }
    return 0;
}

double piecewise_cubic_stress(const PiecewiseCubic& curve, double eps) {
    const auto& [a0, a1, a2, a3] = curve.coeffs[piecewise_cubic_interval(curve, eps)];
    // Horner's rule at an infinite strain could form inf times a zero coefficient, which is NaN.
    if (std::isinf(eps)) return polynomial_limit({a0, a1, a2, a3}, eps);
    return a0 + eps * (a1 + eps * (a2 + eps * a3));
}

double piecewise_cubic_tangent(const PiecewiseCubic& curve, double eps) {
    const auto& [a0, a1, a2, a3] = curve.coeffs[piecewise_cubic_interval(curve, eps)];
    if (std::isinf(eps)) return polynomial_limit({a1, 2.0 * a2, 3.0 * a3}, eps);
    // The derivative a1 + 2 a2 eps + 3 a3 eps^2, in the same nested form.
    return a1 + eps * (2.0 * a2 + 3.0 * a3 * eps);
}

}  // namespace korval
