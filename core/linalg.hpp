// Small dense linear algebra shared by the engine.
#pragma once

#include <cstddef>
#include <vector>

#include "error.hpp"

namespace korval {

// Solves A x = b by Gaussian elimination with partial pivoting.
//
// `matrix` holds n * n entries row by row, `rhs` n entries; both are taken over and
// worked on in place. Fails with "singular warping system: dense system is
// numerically singular" when the best pivot of a column is below
// max(1, largest |entry|) * 1e-12. Mismatched sizes are a caller's bug (panic).
Result<std::vector<double>> solve_dense_system(std::vector<double> matrix,
                                               std::vector<double> rhs, std::size_t n);

}  // namespace korval
