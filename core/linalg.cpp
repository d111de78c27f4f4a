/*
 * Solves a dense square system in place by Gaussian elimination with partial pivoting, then back
 * substitution over the upper triangle that elimination leaves.
 */
#include "linalg.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace korval {

Result<std::vector<double>> solve_dense_system(std::vector<double> matrix,
                                               std::vector<double> rhs, std::size_t n) {
    // Rejects an n whose n * n would overflow size_t before the size comparison below relies on
    // that product.
    if (n != 0 && n > std::numeric_limits<std::size_t>::max() / n) panic("matrix size mismatch");
    if (matrix.size() != n * n) panic("matrix size mismatch");
    if (rhs.size() != n) panic("rhs size mismatch");
    if (n == 0) return std::vector<double>{};

    auto a = [&](std::size_t i, std::size_t j) -> double& { return matrix[i * n + j]; };

    // Relative threshold for large entries, absolute 1e-12 when all entries are <= 1.
    // NaN entries are skipped: the comparison below is false for them.
    double largest = 0.0;
    for (double entry : matrix) {
        if (std::fabs(entry) > largest) largest = std::fabs(entry);
    }
    // For example, a largest entry of 5000 gives tol 5e-9, while a largest of 0.2 gives tol 1e-12.
    const double tol = std::max(largest, 1.0) * 1e-12;

    for (std::size_t k = 0; k < n; ++k) {
        // Earliest row wins ties; a later NaN never replaces the current choice.
        std::size_t p = k;
        double best = std::fabs(a(k, k));
        for (std::size_t i = k + 1; i < n; ++i) {
            double candidate = std::fabs(a(i, k));
            if (candidate > best) {
                best = candidate;
                p = i;
            }
        }
        if (tol > best) {
            return engine_error(EngineErrorKind::SingularWarpingSystem,
                                "dense system is numerically singular");
        }
        if (p != k) {
            for (std::size_t j = 0; j < n; ++j) std::swap(a(p, j), a(k, j));
            std::swap(rhs[p], rhs[k]);
        }
        // Rows above k are final; only rows below k are reduced, and columns before k are already
        // zero in them.
        for (std::size_t i = k + 1; i < n; ++i) {
            double f = a(i, k) / a(k, k);
            if (f == 0.0) continue;
            // Starting at j = k is enough: the entries this leaves below the diagonal are never
            // read by back substitution.
            for (std::size_t j = k; j < n; ++j) a(i, j) -= f * a(k, j);
            rhs[i] -= f * rhs[k];
        }
    }

    std::vector<double> x(n, 0.0);
    // Counts i from n - 1 down to 0 without unsigned wrap-around.
    for (std::size_t i = n; i-- > 0;) {
        double s = rhs[i];
        for (std::size_t j = i + 1; j < n; ++j) s -= a(i, j) * x[j];
        x[i] = s / a(i, i);
    }
    return x;
}

}  // namespace korval
