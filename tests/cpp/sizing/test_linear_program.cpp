#include <random>

#include "ktest.hpp"
#include "lp_fixtures.hpp"

using namespace korval;
using lp_fixtures::program;

KTEST(lp_without_rows_gives_zeros_whatever_the_costs) {
    const auto x = solve_linear_program(program({-1.0, 2.0, -3.0}, {}, {}));
    CHECK(x.has_value());
    CHECK(*x == (std::vector<double>{0.0, 0.0, 0.0}));
}

KTEST(lp_contradictory_and_unbounded_programs_give_nothing) {
    // x0 + s1 = 1 and x0 - s2 = 2 need s1 + s2 = -1.
    CHECK(!solve_linear_program(program({1, 0, 0}, {{1, 1, 0}, {1, 0, -1}}, {1, 2})));
    // x1 has a negative cost and no row bounds it.
    CHECK(!solve_linear_program(program({0, -1}, {{1, 0}}, {3})));
    // In phase 1 already: x0 - x1 = 1 with x1 free to grow and a negative cost.
    CHECK(!solve_linear_program(program({0, -1}, {{1, -1}}, {1})));
}

KTEST(lp_optimum_reads_the_basic_rows_slacks_included) {
    // min x0 + x1 with x0 + 2 x1 - s = 4, x0 <= 3 (x0 + t = 3): x1 = 2, s = t = ... at the optimum.
    const auto x = solve_linear_program(program({1, 1, 0, 0}, {{1, 2, -1, 0}, {1, 0, 0, 1}}, {4, 3}));
    CHECK(x.has_value());
    CHECK_EQ((*x)[0], 0.0);
    CHECK_EQ((*x)[1], 2.0);
    CHECK_EQ((*x)[2], 0.0);
    CHECK_EQ((*x)[3], 3.0);
}

KTEST(lp_rows_with_negative_rhs_are_solved_negated) {
    const auto written = solve_linear_program(program({1, 2, 0}, {{1, 1, -1}, {1, -1, 0}}, {3, 1}));
    const auto negated = solve_linear_program(program({1, 2, 0}, {{-1, -1, 1}, {-1, 1, 0}}, {-3, -1}));
    CHECK(written.has_value() && negated.has_value());
    CHECK(lp_fixtures::same_bits(*written, *negated));
    CHECK_EQ((*written)[0], 2.0);
    CHECK_EQ((*written)[1], 1.0);
}

KTEST(lp_ratio_ties_go_to_the_smaller_basic_column) {
    // Phase 1 makes u basic in row 1 and v in row 0; in phase 2, w ties in both rows
    // and row 1 leaves, its basic column u coming before v.
    std::vector<LpPivot> pivots;
    const auto x = solve_linear_program(program({0, 0, -1}, {{0, 1, 1}, {1, 0, 1}}, {1, 1}), &pivots);
    CHECK(x.has_value());
    CHECK(pivots == (std::vector<LpPivot>{{0, 1}, {1, 0}, {2, 1}}));
    CHECK_EQ((*x)[2], 1.0);
}

// Random programs, dense and with small integer entries so that ties and degenerate
// vertices are common; some rows contradict, some columns are unbounded.
KTEST(lp_sparse_tableau_pivots_as_the_dense_reference) {
    std::mt19937_64 random(20261212);
    std::uniform_int_distribution<int> size(1, 7), small(-3, 3), chance(0, 99);
    std::uniform_real_distribution<double> real(-2.0, 2.0);
    int solved = 0, refused = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int m = size(random), n = size(random) + 1;
        const bool integral = trial % 3 != 0;
        auto value = [&] { return integral ? static_cast<double>(small(random)) : real(random); };
        std::vector<double> costs(n);
        for (double& c : costs) c = chance(random) < 70 ? std::fabs(value()) : value();
        std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
        std::vector<double> rhs(m);
        for (int k = 0; k < m; ++k) {
            for (double& a : rows[k]) a = chance(random) < 40 ? 0.0 : value();
            rhs[k] = chance(random) < 25 ? 0.0 : value();
        }
        if (lp_fixtures::check_against_dense(program(costs, rows, rhs))) {
            ++solved;
        } else {
            ++refused;
        }
    }
    // Both outcomes occur often.
    CHECK(solved > 300);
    CHECK(refused > 300);
}
