// First-yield moments of a composite section, mesh-free.
#pragma once

#include "composite_section.hpp"

namespace korval {

// Bending moments (N mm) at which the most utilised fibre first reaches its
// material's yield strength: about the x and y axes through the modulus-weighted
// centroid, and about the major (11) and minor (22) principal axes.
struct YieldMoments {
    double my_xx = 0.0;
    double my_yy = 0.0;
    double my_11 = 0.0;
    double my_22 = 0.0;
};

// The stress of a moment is linear over each region, so its extreme lies at a
// ring vertex: every vertex of every ring (holes included) is checked, with
// sigma = E_i * curvature * distance against fy_i. A yield strength of 0 gives 0
// (infinite utilisation); NaN utilisations are ignored.
YieldMoments composite_yield_moments(const CompositeSection& section);

}  // namespace korval
