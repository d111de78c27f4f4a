// The cover-zone check of a prestressed section: the largest concrete tensile
// stress within 100 mm of a tendon and elsewhere, each against its own limit
// (0: no decompression). Stresses in MPa, tension positive; lengths in mm;
// actions in the analysis order [n, m_y, m_x].
#pragma once

#include <array>

#include "error.hpp"
#include "rc/prestress.hpp"

namespace korval {

struct CoverZoneVerdict {
    double sigma_t_zone = 0.0;     // -inf when no concrete lies in the zone
    double f_tlim_ze = 0.0;
    double sigma_t_outside = 0.0;  // -inf when no concrete lies outside it
    double f_tlim_hze = 0.0;
    bool ok = false;
};

// Fails with the prestressed stress state's error.
Result<CoverZoneVerdict> check_cover_zone(const ConcreteSection& section, std::array<double, 3> actions,
                                          const PrestressState& prestress, const Reconciliation& reconciliation,
                                          double phi, double f_tlim_ze, double f_tlim_hze);

}  // namespace korval
