// The mean stress of a group of bars at a strain plane. When the bars keep fixed
// shares of the group's area, it is the exact change of the section resultants
// per unit of that area at the fixed plane: the bar stresses depend on the plane
// only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rc/resultants.hpp"

namespace korval {

// (sum w sigma, sum w sigma x, sum w sigma y) in MPa and MPa mm, w being each listed
// bar's share of the listed area (1/m each when that area is not positive). A
// repeated index counts each time; an unconfined bar in compression carries 0 but
// keeps its share. Every index is checked before any stress is read.
std::array<double, 3> zone_mean_bar_stress(const ConcreteSection& section, std::span<const std::uint64_t> bars,
                                           const StrainPlane& plane);

}  // namespace korval
