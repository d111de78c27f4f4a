// The linear program of the zone sizer: minimise c.x subject to A x = b, x >= 0,
// by the two-phase simplex method on a tableau with Bland's rule.
//
// The tableau is kept by columns, each holding only its non-zero entries, so a
// pivot touches the rows with a non-zero in the entering column and the columns
// with a non-zero in the leaving row. Every entry that changes gets the dense
// method's arithmetic, and every reduced cost is the dense method's sum over the
// cost-bearing rows in row order: the pivots and the result are those of the
// dense tableau.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korval {

// The rows are stored sparsely: the entries of row k are [row_starts[k],
// row_starts[k + 1]) of `entry_columns` / `entry_values`, with increasing columns.
// Entries left out are 0.
struct LinearProgram {
    std::size_t columns = 0;
    std::vector<double> costs;  // one per column
    std::vector<std::size_t> row_starts{0};
    std::vector<std::uint32_t> entry_columns;
    std::vector<double> entry_values;
    std::vector<double> rhs;  // one per row

    std::size_t rows() const { return rhs.size(); }
    // Appends an entry to the row being written.
    void push_entry(std::size_t column, double value);
    // Closes the row being written with its right-hand side.
    void end_row(double right_hand_side);
};

// One pivot: the column entering the basis and the row it enters in.
struct LpPivot {
    std::size_t column = 0;
    std::size_t row = 0;
    bool operator==(const LpPivot&) const = default;
};

// Thresholds of the method.
inline constexpr double kLpReducedCost = -1e-9;    // a column enters below this
inline constexpr double kLpPivotEntry = 1e-12;     // rows of the ratio test
inline constexpr double kLpRatioTie = 1e-12;       // ties go to the smaller basic column
inline constexpr double kLpInfeasibility = 1e-6;   // artificial rest after phase 1
inline constexpr double kLpArtificialCost = 1e30;  // artificial columns in phase 2

// The optimal values of the columns, or nothing when the program is infeasible or
// unbounded. With no row, the zero vector at once. Rows with a negative right-hand
// side are taken negated. `pivots`, when given, receives every pivot in order.
std::optional<std::vector<double>> solve_linear_program(const LinearProgram& program,
                                                        std::vector<LpPivot>* pivots = nullptr);

}  // namespace korval
