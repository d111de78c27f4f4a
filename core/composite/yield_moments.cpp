#include "yield_moments.hpp"

#include <cmath>

#include "geometry/principal_axes.hpp"

namespace korval {

YieldMoments composite_yield_moments(const CompositeSection& section) {
    const CompositeResults& r = section.results;
    // The stable angle: with e_ixy_c = 0 and e_ixx_c - e_i11 an ulp of either sign,
    // atan2 would turn axis 1 by 90 degrees and measure the wrong distances.
    const double theta = principal_axes(r.e_ixx_c, r.e_iyy_c, r.e_ixy_c).angle;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double d = r.e_ixx_c * r.e_iyy_c - r.e_ixy_c * r.e_ixy_c;
    // Largest stress per unit moment and unit yield strength; `>` skips NaN.
    double u_xx = 0.0, u_yy = 0.0, u_11 = 0.0, u_22 = 0.0;
    auto keep = [](double& largest, double candidate) {
        if (candidate > largest) largest = candidate;
    };
    for (const MaterialRegion& region : section.regions) {
        const double e = region.material.elastic_modulus;
        const double fy = region.material.yield_strength;
        auto check_ring = [&](const Ring& ring) {
            for (const Point p : ring) {
                const double dx = p.x - r.cx;
                const double dy = p.y - r.cy;
                keep(u_xx, std::fabs(dy * r.e_iyy_c - dx * r.e_ixy_c) * e / d / fy);
                keep(u_yy, std::fabs(dy * r.e_ixy_c - dx * r.e_ixx_c) * e / d / fy);
                keep(u_11, std::fabs(c * dy - s * dx) * e / r.e_i11 / fy);
                keep(u_22, std::fabs(c * dx + s * dy) * e / r.e_i22 / fy);
            }
        };
        for (const Polygon& polygon : region.geometry.polygons) {
            check_ring(polygon.exterior);
            for (const Ring& hole : polygon.holes) check_ring(hole);
        }
    }
    return YieldMoments{1.0 / u_xx, 1.0 / u_yy, 1.0 / u_11, 1.0 / u_22};
}

}  // namespace korval
