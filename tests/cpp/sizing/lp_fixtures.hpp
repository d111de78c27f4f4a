// Linear programs written densely for the engine tests, and the comparison of the
// engine's tableau with the dense reference.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "dense_linear_program.hpp"
#include "ktest.hpp"

namespace lp_fixtures {

using korval::LinearProgram;
using korval::LpPivot;

inline LinearProgram program(std::vector<double> costs, const std::vector<std::vector<double>>& rows,
                             const std::vector<double>& rhs) {
    LinearProgram p;
    p.columns = costs.size();
    p.costs = std::move(costs);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (std::size_t j = 0; j < rows[k].size(); ++j) {
            if (rows[k][j] != 0.0) p.push_entry(j, rows[k][j]);
        }
        p.end_row(rhs[k]);
    }
    return p;
}

inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
    }
    return true;
}

// Both tableaux make the same pivots and give the same vector, bit for bit; true
// when the program has a solution.
inline bool check_against_dense(const LinearProgram& p) {
    std::vector<LpPivot> sparse_pivots, dense_pivots;
    const auto sparse = korval::solve_linear_program(p, &sparse_pivots);
    const auto dense = korval::reference::dense_linear_program(p, &dense_pivots);
    CHECK(sparse_pivots == dense_pivots);
    CHECK_EQ(sparse.has_value(), dense.has_value());
    if (sparse && dense) CHECK(same_bits(*sparse, *dense));
    return sparse.has_value();
}

}  // namespace lp_fixtures
