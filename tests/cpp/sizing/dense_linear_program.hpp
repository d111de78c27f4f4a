// The sizer's linear program on a plain dense tableau, kept as the reference that
// the engine's sparse tableau is tested against: the objective row recomputed over
// every row and column before each choice, every row with a non-zero entering
// entry updated over every column.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "rc/ec2/sizing/linear_program.hpp"

namespace korval::reference {

// Solves by two-phase simplex on a dense tableau of m + 1 rows and n + m + 1 columns: the n
// program columns, one artificial column per row, then the right-hand side, with row m holding the
// reduced costs. It gives nothing when either phase finds no leaving row or phase 1 leaves
// artificial value, and it appends each pivot to `pivots` when that is given.
inline std::optional<std::vector<double>> dense_linear_program(const LinearProgram& program,
                                                               std::vector<LpPivot>* pivots = nullptr) {
    const std::size_t n = program.columns, m = program.rows(), width = n + m + 1, rhs = n + m;
    // With no rows nothing can become basic, so every column is zero whatever its cost.
    if (m == 0) return std::vector<double>(n, 0.0);
    std::vector<double> t((m + 1) * width, 0.0);
    auto at = [&](std::size_t row, std::size_t column) -> double& { return t[row * width + column]; };
    std::vector<std::size_t> basis(m);
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t e = program.row_starts[k]; e < program.row_starts[k + 1]; ++e) {
            at(k, program.entry_columns[e]) = program.entry_values[e];
        }
        at(k, rhs) = program.rhs[k];
        // Negating a row with a negative right-hand side makes the artificial starting basis
        // non-negative; the artificial entry is set afterwards, so it stays +1.
        if (program.rhs[k] < 0.0) {
            for (std::size_t j = 0; j < n; ++j) at(k, j) = -1.0 * at(k, j);
            at(k, rhs) = -1.0 * at(k, rhs);
        }
        at(k, n + k) = 1.0;
        basis[k] = n + k;
    }
    auto run = [&](bool first) {
        auto cost = [&](std::size_t j) {
            // Phase 1 costs 1 on each artificial and 0 elsewhere, minimising their sum; phase 2
            // gives artificials kLpArtificialCost.
            if (j >= n) return first ? 1.0 : kLpArtificialCost;
            return first ? 0.0 : program.costs[j];
        };
        for (;;) {
            for (std::size_t j = 0; j <= rhs; ++j) {
                double sum = 0.0;
                for (std::size_t k = 0; k < m; ++k) sum += cost(basis[k]) * at(k, j);
                at(m, j) = j == rhs ? -sum : cost(j) - sum;
            }
            std::size_t entering = rhs;
            for (std::size_t j = 0; j < rhs; ++j) {
                // The lowest-index column below the threshold enters; when none is below it, the
                // phase is optimal.
                if (at(m, j) < kLpReducedCost) {
                    entering = j;
                    break;
                }
            }
            if (entering == rhs) return true;
            std::optional<std::size_t> leaving;
            double best = 0.0;
            for (std::size_t k = 0; k < m; ++k) {
                const double entry = at(k, entering);
                // The negated test also skips a NaN entry.
                if (!(entry > kLpPivotEntry)) continue;
                const double ratio = at(k, rhs) / entry;
                // Ratios within kLpRatioTie count as equal, and then the row whose basic column
                // has the smaller index leaves.
                if (!leaving || ratio < best - kLpRatioTie ||
                    (std::fabs(ratio - best) <= kLpRatioTie && basis[k] < basis[*leaving])) {
                    leaving = k;
                    best = ratio;
                }
            }
            if (!leaving) return false;
            if (pivots != nullptr) pivots->push_back(LpPivot{entering, *leaving});
            const std::size_t r = *leaving;
            const double p = at(r, entering);
            for (std::size_t j = 0; j <= rhs; ++j) at(r, j) = at(r, j) / p;
            // The objective row is eliminated too, so its values stay current within the
            // iteration.
            for (std::size_t k = 0; k <= m; ++k) {
                if (k == r) continue;
                const double f = at(k, entering);
                if (f == 0.0) continue;
                for (std::size_t j = 0; j <= rhs; ++j) at(k, j) = at(k, j) - at(r, j) * f;
            }
            basis[r] = entering;
        }
    };
    if (!run(true)) return std::nullopt;
    double rest = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        // Artificials still basic carry the infeasibility left over from phase 1.
        if (basis[k] >= n) rest += at(k, rhs);
    }
    if (rest > kLpInfeasibility) return std::nullopt;
    if (!run(false)) return std::nullopt;
    std::vector<double> x(n, 0.0);
    for (std::size_t k = 0; k < m; ++k) {
        // Non-basic columns stay zero.
        if (basis[k] < n) x[basis[k]] = at(k, rhs);
    }
    return x;
}

}  // namespace korval::reference
