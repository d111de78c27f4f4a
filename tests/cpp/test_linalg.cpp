#include <cmath>
#include <vector>

#include "ktest.hpp"
#include "linalg.hpp"

using korval::solve_dense_system;

namespace {

bool is_singular(const korval::Result<std::vector<double>>& result) {
    return !result.ok() &&
           result.error().message() ==
               "singular warping system: dense system is numerically singular";
}

}  // namespace

KTEST(dense_empty_system) {
    auto x = solve_dense_system({}, {}, 0);
    CHECK(x.ok());
    CHECK(x->empty());
}

KTEST(dense_one_by_one) {
    auto x = solve_dense_system({2.0}, {4.0}, 1);
    CHECK(x.ok());
    CHECK_EQ((*x)[0], 2.0);
}

KTEST(dense_threshold_is_absolute_below_one_and_relative_above) {
    CHECK(is_singular(solve_dense_system({1e-13, 0, 0, 1e-13}, {1, 1}, 2)));
    auto x = solve_dense_system({1e6, 0, 0, 1e6}, {1e6, 2e6}, 2);
    CHECK(x.ok());
    CHECK_EQ((*x)[0], 1.0);
    CHECK_EQ((*x)[1], 2.0);
    // A pivot equal to the tolerance is accepted.
    auto edge = solve_dense_system({1e-12}, {1e-12}, 1);
    CHECK(edge.ok());
    CHECK_EQ((*edge)[0], 1.0);
}

KTEST(dense_row_exchange) {
    // Zero on the first diagonal entry, non-zero below.
    auto x = solve_dense_system({0, 1, 1, 0}, {3, 5}, 2);
    CHECK(x.ok());
    CHECK_EQ((*x)[0], 5.0);
    CHECK_EQ((*x)[1], 3.0);
}

KTEST(dense_ties_take_the_earlier_row) {
    // Rows 1 and 2 tie for the first pivot: taking row 1 (the earlier) first gives
    // a different rounding path than taking row 2; both solve the same system.
    std::vector<double> a = {1, 2, 3, -4, 5, 6, 4, 1, 1};
    auto x = solve_dense_system(a, {14, 24, 9}, 3);
    CHECK(x.ok());
    CHECK_NEAR((*x)[0], 1.0, 1e-12);
    CHECK_NEAR((*x)[1], 2.0, 1e-12);
    CHECK_NEAR((*x)[2], 3.0, 1e-12);
}

KTEST(dense_tied_pivot_keeps_the_earlier_row_exactly) {
    // |1| and |-1| tie in the first column. Keeping row 0 as the pivot row gives
    // exactly (-0.3, 2); exchanging for row 1 would round x0 to -0.29999999999999993.
    auto x = solve_dense_system({1.0, 0.3, -1.0, 0.2}, {0.3, 0.7}, 2);
    CHECK(x.ok());
    CHECK_EQ((*x)[0], -0.3);
    CHECK_EQ((*x)[1], 2.0);
}

KTEST(dense_equal_rows_are_singular) {
    CHECK(is_singular(solve_dense_system({1, 2, 3, 1, 2, 3, 0, 1, 5}, {1, 1, 1}, 3)));
}

KTEST(dense_three_by_three_matches_known_solution) {
    // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3  ->  (2, 3, -1)
    auto x = solve_dense_system({2, 1, -1, -3, -1, 2, -2, 1, 2}, {8, -11, -3}, 3);
    CHECK(x.ok());
    CHECK_NEAR((*x)[0], 2.0, 1e-12);
    CHECK_NEAR((*x)[1], 3.0, 1e-12);
    CHECK_NEAR((*x)[2], -1.0, 1e-12);
}

KTEST(dense_nan_entries_neither_set_the_tolerance_nor_win_the_pivot_search) {
    // The NaN is skipped by the tolerance scan: tol stays 1e-12 and 1e-13 fails.
    CHECK(is_singular(solve_dense_system({1e-13, 0, 0, std::nan("")}, {1, 1}, 2)));
    // A NaN below a zero pivot is never chosen, so the column is singular.
    CHECK(is_singular(solve_dense_system({0, 1, std::nan(""), 1}, {1, 1}, 2)));
}

KTEST(dense_nan_pivot_is_accepted) {
    auto x = solve_dense_system({std::nan(""), 0, 0, 1}, {1, 1}, 2);
    CHECK(x.ok());
    CHECK(std::isnan((*x)[0]));
}

KTEST(dense_size_mismatch_is_an_internal_failure) {
    bool panicked = false;
    try {
        (void)solve_dense_system({1, 2, 3}, {1, 2}, 2);
    } catch (const korval::Panic& failure) {
        panicked = failure.message == "matrix size mismatch";
    }
    CHECK(panicked);
    panicked = false;
    try {
        (void)solve_dense_system({1, 0, 0, 1}, {1}, 2);
    } catch (const korval::Panic& failure) {
        panicked = failure.message == "rhs size mismatch";
    }
    CHECK(panicked);
}
