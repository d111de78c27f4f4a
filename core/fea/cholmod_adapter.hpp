// Sparse Cholesky factorisation of a symmetric positive-definite matrix: the one
// door to the sparse direct solver (CHOLMOD, linked with -lcholmod).
//
// Factorise once (fill-reducing ordering, supernodal L L^T), then solve for any
// number of right-hand sides. Failures of the factorisation come back as the
// solver's own description; the caller words the engine error.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "error.hpp"
#include "sparse_lower.hpp"

namespace korval::fea {

class CholeskyFactor {
public:
    // The matrix is read during the call only. Fails with a description such as
    // "not positive definite at column 12 of the elimination order" (a pivot that
    // is not a positive finite number, NaN included) or "out of memory".
    static Expected<CholeskyFactor, std::string> factorize(const LowerCscMatrix& lower);

    CholeskyFactor(CholeskyFactor&&) noexcept;
    CholeskyFactor& operator=(CholeskyFactor&&) noexcept;
    ~CholeskyFactor();

    // Factorises a matrix of the same pattern again, numerically only: the
    // fill-reducing ordering of the first matrix is kept (for large meshes it costs
    // several times the numeric factorisation). The pattern must be the first
    // matrix's; another size is an internal failure. Fails as `factorize` does (a
    // NaN pivot included); after a failure the factor must not be used for solves.
    Expected<Unit, std::string> refactorize(const LowerCscMatrix& lower);

    std::size_t size() const;

    // Overwrites the n x columns right-hand sides (column-major, n = size()) with
    // the solutions. Running out of memory throws std::bad_alloc.
    void solve_in_place(std::span<double> rhs, std::size_t columns) const;

private:
    struct State;
    explicit CholeskyFactor(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace korval::fea
