#include "cholmod_adapter.hpp"

#include <suitesparse/cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <type_traits>

#include "panic.hpp"
#include "worker_pool.hpp"

namespace korval::fea {

static_assert(sizeof(SuiteSparse_long) == sizeof(std::int64_t) && std::is_signed_v<SuiteSparse_long>,
              "the sparse solver's index type must match LowerCscMatrix");

// The workspace outlives the factor: CHOLMOD frees the factor through it.
struct CholeskyFactor::State {
    cholmod_common common{};
    cholmod_factor* factor = nullptr;
    bool started = false;

    State() {
        started = cholmod_l_start(&common) != 0;
        if (!started) panic("sparse solver could not start");
        common.print = 0;  // failures are reported by status, never printed
        common.supernodal = CHOLMOD_SUPERNODAL;
        // AMD alone. The default also tries nested dissection when AMD's fill looks
        // high, which it always does on 2D meshes: on 6.4e5 six-node elements that
        // made a rectangle's analysis take 17 s against 8 s with AMD (METIS alone: 33 s),
        // for the same results.
        common.nmethods = 1;
        common.method[0].ordering = CHOLMOD_AMD;
        common.postorder = 1;
    }
    ~State() {
        if (factor != nullptr) cholmod_l_free_factor(&factor, &common);
        if (started) cholmod_l_finish(&common);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

namespace {

std::string not_positive_definite(std::size_t column) {
    return "not positive definite at column " + std::to_string(column) + " of the elimination order";
}

std::string status_description(const cholmod_common& common, const cholmod_factor* factor) {
    switch (common.status) {
        case CHOLMOD_NOT_POSDEF:
            return not_positive_definite(factor != nullptr ? factor->minor : 0);
        case CHOLMOD_OUT_OF_MEMORY:
            return "out of memory";
        case CHOLMOD_TOO_LARGE:
            return "problem too large (index overflow)";
        case CHOLMOD_INVALID:
            return "invalid input";
        default:
            return "solver status " + std::to_string(common.status);
    }
}

// The first column, in elimination order, whose pivot is not a positive finite
// number. The dense kernels of the factorisation test a pivot with `<= 0`, which a
// NaN passes (as from an element with two coinciding corners); every solution would
// then be NaN.
std::optional<std::size_t> first_bad_pivot(const cholmod_factor& factor) {
    const auto* x = static_cast<const double*>(factor.x);
    auto bad = [](double pivot) { return !(pivot > 0.0 && std::isfinite(pivot)); };
    if (factor.is_super) {
        // Supernode s holds columns super[s] .. super[s+1]-1 as a dense column-major
        // block of pi[s+1] - pi[s] rows starting at px[s]; its first rows are those columns.
        const auto* super = static_cast<const std::int64_t*>(factor.super);
        const auto* pi = static_cast<const std::int64_t*>(factor.pi);
        const auto* px = static_cast<const std::int64_t*>(factor.px);
        for (std::size_t s = 0; s < factor.nsuper; ++s) {
            const std::int64_t rows = pi[s + 1] - pi[s];
            for (std::int64_t k = 0; k < super[s + 1] - super[s]; ++k) {
                if (bad(x[px[s] + k * rows + k])) return static_cast<std::size_t>(super[s] + k);
            }
        }
        return std::nullopt;
    }
    // Simplicial: the diagonal entry leads each column.
    const auto* p = static_cast<const std::int64_t*>(factor.p);
    for (std::size_t j = 0; j < factor.n; ++j) {
        if (bad(x[p[j]])) return j;
    }
    return std::nullopt;
}

// A read-only view of the matrix in the solver's own record; nothing is copied.
cholmod_sparse view_of(const LowerCscMatrix& lower) {
    cholmod_sparse a{};
    a.nrow = lower.size;
    a.ncol = lower.size;
    a.nzmax = lower.row.size();
    a.p = const_cast<std::int64_t*>(lower.column_start.data());
    a.i = const_cast<std::int64_t*>(lower.row.data());
    a.x = const_cast<double*>(lower.value.data());
    a.stype = -1;  // symmetric, lower triangle stored
    a.itype = CHOLMOD_LONG;
    a.xtype = CHOLMOD_REAL;
    a.dtype = CHOLMOD_DOUBLE;
    a.sorted = 1;
    a.packed = 1;
    return a;
}

}  // namespace

CholeskyFactor::CholeskyFactor(std::unique_ptr<State> state) : state_(std::move(state)) {}
CholeskyFactor::CholeskyFactor(CholeskyFactor&&) noexcept = default;
CholeskyFactor& CholeskyFactor::operator=(CholeskyFactor&&) noexcept = default;
CholeskyFactor::~CholeskyFactor() = default;

Expected<CholeskyFactor, std::string> CholeskyFactor::factorize(const LowerCscMatrix& lower) {
    if (lower.column_start.size() != lower.size + 1 || lower.value.size() != lower.row.size()) {
        panic("malformed compressed matrix");
    }
    auto state = std::make_unique<State>();
    cholmod_sparse a = view_of(lower);
    const LibraryThreadsOff serial_kernels;
    state->factor = cholmod_l_analyze(&a, &state->common);
    if (state->factor == nullptr) return status_description(state->common, nullptr);
    const int factorized = cholmod_l_factorize(&a, state->factor, &state->common);
    if (!factorized || state->common.status != CHOLMOD_OK) {
        return status_description(state->common, state->factor);
    }
    if (const std::optional<std::size_t> column = first_bad_pivot(*state->factor)) {
        return not_positive_definite(*column);
    }
    return CholeskyFactor(std::move(state));
}

Expected<Unit, std::string> CholeskyFactor::refactorize(const LowerCscMatrix& lower) {
    if (lower.size != size() || lower.column_start.size() != lower.size + 1 ||
        lower.value.size() != lower.row.size()) {
        panic("refactorisation of a matrix of another pattern");
    }
    cholmod_sparse a = view_of(lower);
    const LibraryThreadsOff serial_kernels;
    const int factorized = cholmod_l_factorize(&a, state_->factor, &state_->common);
    if (!factorized || state_->common.status != CHOLMOD_OK) {
        return status_description(state_->common, state_->factor);
    }
    // The same test as a first factorisation: a NaN pivot passes the kernels' own.
    if (const std::optional<std::size_t> column = first_bad_pivot(*state_->factor)) {
        return not_positive_definite(*column);
    }
    return Unit{};
}

std::size_t CholeskyFactor::size() const { return state_->factor->n; }

void CholeskyFactor::solve_in_place(std::span<double> rhs, std::size_t columns) const {
    const std::size_t n = size();
    if (rhs.size() != n * columns) panic("right-hand side size mismatch");
    if (n == 0 || columns == 0) return;
    cholmod_dense b{};
    b.nrow = n;
    b.ncol = columns;
    b.nzmax = n * columns;
    b.d = n;
    b.x = rhs.data();
    b.xtype = CHOLMOD_REAL;
    b.dtype = CHOLMOD_DOUBLE;
    cholmod_common& common = state_->common;
    const LibraryThreadsOff serial_kernels;
    cholmod_dense* x = cholmod_l_solve(CHOLMOD_A, state_->factor, &b, &common);
    if (x == nullptr) {
        if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
        panic("sparse solve failed: " + status_description(common, state_->factor));
    }
    const double* solution = static_cast<const double*>(x->x);
    std::copy(solution, solution + n * columns, rhs.begin());
    cholmod_l_free_dense(&x, &common);
}

}  // namespace korval::fea
