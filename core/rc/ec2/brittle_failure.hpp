// The brittle-failure (non-fragile) check of a prestressed section in sagging
// bending about the horizontal axis: the ultimate resistance with the prestress
// against the moment that cracks the bottom fibre, and the passive steel that
// would carry that moment at 0.9 d, d measured to the bars below the centroid, or
// to the lowest tendon where there are none.
//
// Moments in N mm, stresses in MPa (sigma_cp compression positive), areas in mm^2.
#pragma once

#include "error.hpp"
#include "rc/prestress.hpp"

namespace korval {

struct BrittleFailureVerdict {
    double m_cr = 0.0;      // cracking moment
    double m_rd = 0.0;      // ultimate resistance, hypot(m_x, m_y)
    double sigma_cp = 0.0;  // prestress compression at the bottom fibre, at least 0
    double a_s_min = 0.0;   // indicative minimum passive steel
    bool ok = false;        // m_rd >= m_cr
};

// Fails with the ultimate-bending solver's error.
Result<BrittleFailureVerdict> check_brittle_failure(const ConcreteSection& section, const PrestressState& state);

}  // namespace korval
