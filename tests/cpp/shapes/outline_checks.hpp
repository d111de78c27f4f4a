// Helpers of the shape tests: areas of traced rings, the closed form of a sampled
// fillet, and the message of a refused outline.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "error.hpp"
#include "shapes/outline.hpp"

namespace shape_checks {

using korval::Contour;
using korval::shapes::ShapeOutline;

// Shoelace area of an open ring: positive when it runs counter-clockwise.
inline double signed_area(const Contour& ring) {
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& p = ring[i];
        const auto& q = ring[(i + 1) % ring.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return 0.5 * twice;
}

// Area the outline encloses: its outers less its holes, whatever their direction.
inline double net_area(const ShapeOutline& outline) {
    double area = 0.0;
    for (const auto& ring : outline.outers) area += std::fabs(signed_area(ring));
    for (const auto& ring : outline.holes) area -= std::fabs(signed_area(ring));
    return area;
}

// Area between the two straight legs of a corner of turn `sweep` and its fillet of
// radius r sampled with n >= 2 points: the kite r^2 tan(sweep/2) less the n - 1
// triangles of the polygonal sector. Tends to r^2 (tan(sweep/2) - sweep/2).
inline double fillet_area(double r, std::size_t n, double sweep = korval::shapes::half_pi) {
    double chords = static_cast<double>(n - 1);
    return r * r * std::tan(0.5 * sweep) - 0.5 * chords * r * r * std::sin(sweep / chords);
}

// Message of a refused outline, or "" when it was built.
inline std::string refusal(korval::Result<ShapeOutline> result) {
    return result.ok() ? std::string() : result.error().message();
}

inline bool near_point(korval::Point p, double x, double y, double tol) {
    return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol;
}

}  // namespace shape_checks
