#include "linear_program.hpp"

#include <algorithm>
#include <cmath>

#include "panic.hpp"

namespace korval {

void LinearProgram::push_entry(std::size_t column, double value) {
    if (column >= columns) panic("linear program entry past the last column");
    if (entry_columns.size() > row_starts.back() && entry_columns.back() >= column) {
        panic("linear program row entries out of column order");
    }
    entry_columns.push_back(static_cast<std::uint32_t>(column));
    entry_values.push_back(value);
}

void LinearProgram::end_row(double right_hand_side) {
    rhs.push_back(right_hand_side);
    row_starts.push_back(entry_columns.size());
}

namespace {

struct Entry {
    std::uint32_t row;
    double value;
};
using Column = std::vector<Entry>;

// Columns 0..n-1 structural, n..n+m-1 one artificial per row. Exact zeros are not
// stored: they take no part in any decision, and a pivot leaves a zero entry
// unchanged except, at most, for the sign of that zero.
class Tableau {
public:
    explicit Tableau(const LinearProgram& program)
        : program_(program), n_(program.columns), m_(program.rows()), columns_(n_ + m_), rhs_(m_), basis_(m_),
          basic_(n_ + m_, false), row_cost_(m_), row_columns_(m_) {
        for (std::size_t k = 0; k < m_; ++k) {
            const bool negated = program.rhs[k] < 0.0;
            rhs_[k] = negated ? -1.0 * program.rhs[k] : program.rhs[k];
            for (std::size_t at = program.row_starts[k]; at < program.row_starts[k + 1]; ++at) {
                const double value = negated ? -1.0 * program.entry_values[at] : program.entry_values[at];
                if (value == 0.0) continue;
                const std::uint32_t column = program.entry_columns[at];
                columns_[column].push_back(Entry{static_cast<std::uint32_t>(k), value});
                row_columns_[k].push_back(column);
            }
            columns_[n_ + k].push_back(Entry{static_cast<std::uint32_t>(k), 1.0});
            row_columns_[k].push_back(static_cast<std::uint32_t>(n_ + k));
            basis_[k] = n_ + k;
            basic_[n_ + k] = true;
        }
    }

    // Runs one phase to its optimum; false when a column enters that no row bounds.
    bool run_phase(bool first, std::vector<LpPivot>* pivots) {
        first_phase_ = first;
        for (std::size_t k = 0; k < m_; ++k) row_cost_[k] = cost(basis_[k]);
        for (;;) {
            const std::optional<std::size_t> entering = entering_column();
            if (!entering) return true;
            const std::optional<std::size_t> leaving = leaving_row(*entering);
            if (!leaving) return false;
            if (pivots != nullptr) pivots->push_back(LpPivot{*entering, *leaving});
            pivot(*entering, *leaving);
        }
    }

    // What the artificial unknowns still carry after phase 1, summed in row order.
    double infeasibility() const {
        double rest = 0.0;
        for (std::size_t k = 0; k < m_; ++k) {
            if (basis_[k] >= n_) rest += rhs_[k];
        }
        return rest;
    }

    std::vector<double> solution() const {
        std::vector<double> x(n_, 0.0);
        for (std::size_t k = 0; k < m_; ++k) {
            if (basis_[k] < n_) x[basis_[k]] = rhs_[k];
        }
        return x;
    }

private:
    double cost(std::size_t column) const {
        if (column >= n_) return first_phase_ ? 1.0 : kLpArtificialCost;
        return first_phase_ ? 0.0 : program_.costs[column];
    }

    // cost(j) minus the sum, in row order, of each row's basic cost times its entry;
    // rows of basic cost 0 add nothing.
    double reduced_cost(std::size_t column) const {
        double sum = 0.0;
        for (const Entry& entry : columns_[column]) {
            const double basic_cost = row_cost_[entry.row];
            if (basic_cost != 0.0) sum += basic_cost * entry.value;
        }
        return cost(column) - sum;
    }

    // Bland: the first column with a negative reduced cost. A basic column is a
    // unit column of reduced cost exactly 0 and is passed over.
    std::optional<std::size_t> entering_column() const {
        for (std::size_t j = 0; j < n_ + m_; ++j) {
            if (!basic_[j] && reduced_cost(j) < kLpReducedCost) return j;
        }
        return std::nullopt;
    }

    // The smallest ratio of right-hand side to a positive entry; within the tie
    // width, the row whose basic column comes first.
    std::optional<std::size_t> leaving_row(std::size_t column) const {
        std::optional<std::size_t> best_row;
        double best = 0.0;
        for (const Entry& entry : columns_[column]) {
            if (!(entry.value > kLpPivotEntry)) continue;
            const double ratio = rhs_[entry.row] / entry.value;
            if (!best_row || ratio < best - kLpRatioTie ||
                (std::fabs(ratio - best) <= kLpRatioTie && basis_[entry.row] < basis_[*best_row])) {
                best_row = entry.row;
                best = ratio;
            }
        }
        return best_row;
    }

    static Column::iterator find_row(Column& column, std::uint32_t row) {
        auto at = std::lower_bound(column.begin(), column.end(), row,
                                   [](const Entry& e, std::uint32_t r) { return e.row < r; });
        return at != column.end() && at->row == row ? at : column.end();
    }

    // The leaving row's non-zero entries, and its column list made exact.
    void gather_row(std::uint32_t row) {
        std::vector<std::uint32_t>& listed = row_columns_[row];
        std::sort(listed.begin(), listed.end());
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
        row_entries_.clear();
        std::size_t kept = 0;
        for (std::uint32_t column : listed) {
            auto at = find_row(columns_[column], row);
            if (at == columns_[column].end()) continue;
            row_entries_.push_back({column, at->value});
            listed[kept++] = column;
        }
        listed.resize(kept);
    }

    // Divide the leaving row by the pivot, then subtract it, times their entry in
    // the entering column, from the other rows where that entry is not 0.
    void pivot(std::size_t entering, std::size_t leaving) {
        const auto row = static_cast<std::uint32_t>(leaving);
        gather_row(row);
        const double p = find_row(columns_[entering], row)->value;
        others_.clear();
        for (const Entry& entry : columns_[entering]) {
            if (entry.row != row) others_.push_back(entry);
        }
        for (const auto& [column, value] : row_entries_) update_column(column, value / p, row);
        const double scaled_rhs = rhs_[leaving] / p;
        rhs_[leaving] = scaled_rhs;
        for (const Entry& other : others_) rhs_[other.row] = rhs_[other.row] - scaled_rhs * other.value;
        basic_[basis_[leaving]] = false;
        basis_[leaving] = entering;
        basic_[entering] = true;
        row_cost_[leaving] = cost(entering);
    }

    // Column `column` after the pivot, its leaving-row entry now `scaled`.
    void update_column(std::uint32_t column, double scaled, std::uint32_t row) {
        Column& target = columns_[column];
        if (others_.empty()) {
            auto at = find_row(target, row);
            if (scaled != 0.0) {
                at->value = scaled;
            } else {
                target.erase(at);
            }
            return;
        }
        merged_.clear();
        auto keep = [&](std::uint32_t r, double v) {
            if (v != 0.0) merged_.push_back(Entry{r, v});
        };
        auto old = target.begin();
        for (const Entry& other : others_) {
            for (; old != target.end() && old->row < other.row; ++old) {
                keep(old->row, old->row == row ? scaled : old->value);
            }
            if (old != target.end() && old->row == other.row) {
                keep(other.row, old->value - scaled * other.value);
                ++old;
            } else {
                const double created = 0.0 - scaled * other.value;
                if (created != 0.0) {
                    merged_.push_back(Entry{other.row, created});
                    row_columns_[other.row].push_back(column);
                }
            }
        }
        for (; old != target.end(); ++old) keep(old->row, old->row == row ? scaled : old->value);
        target.swap(merged_);
    }

    const LinearProgram& program_;
    std::size_t n_, m_;
    std::vector<Column> columns_;
    std::vector<double> rhs_;
    std::vector<std::size_t> basis_;
    std::vector<bool> basic_;
    std::vector<double> row_cost_;  // cost of each row's basic column in this phase
    std::vector<std::vector<std::uint32_t>> row_columns_;  // may list columns whose entry became 0
    bool first_phase_ = true;
    // Scratch of the pivots, reused.
    std::vector<std::pair<std::uint32_t, double>> row_entries_;
    Column others_;
    Column merged_;
};

}  // namespace

std::optional<std::vector<double>> solve_linear_program(const LinearProgram& program,
                                                        std::vector<LpPivot>* pivots) {
    if (program.costs.size() != program.columns) panic("linear program: one cost per column");
    if (program.row_starts.size() != program.rows() + 1) panic("linear program: unfinished row");
    if (program.rows() == 0) return std::vector<double>(program.columns, 0.0);
    Tableau tableau(program);
    if (!tableau.run_phase(true, pivots)) return std::nullopt;
    if (tableau.infeasibility() > kLpInfeasibility) return std::nullopt;
    if (!tableau.run_phase(false, pivots)) return std::nullopt;
    return tableau.solution();
}

}  // namespace korval
