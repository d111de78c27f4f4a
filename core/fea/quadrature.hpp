// The four-point rule on the triangle (exact for polynomials of degree 3), with the
// Tri6 shape functions tabulated at its points.
//
// Weights are fractions of the triangle's area and sum to 1; the centroid carries a
// negative weight. Every integral over Tri6 elements uses this rule, its points
// summed in table order.
#pragma once

#include <array>

#include "tri6.hpp"

namespace korval::fea {

struct QuadraturePoint {
    double l1 = 0.0;
    double l2 = 0.0;
    double weight = 0.0;
};

inline constexpr int kTri6RulePoints = 4;

inline constexpr std::array<QuadraturePoint, kTri6RulePoints> kTri6Rule = {{
    {1.0 / 3.0, 1.0 / 3.0, -27.0 / 48.0},
    {0.6, 0.2, 25.0 / 48.0},
    {0.2, 0.6, 25.0 / 48.0},
    {0.2, 0.2, 25.0 / 48.0},
}};

inline constexpr std::array<Tri6Shape, kTri6RulePoints> kTri6RuleShapes = {
    tri6_shape(kTri6Rule[0].l1, kTri6Rule[0].l2),
    tri6_shape(kTri6Rule[1].l1, kTri6Rule[1].l2),
    tri6_shape(kTri6Rule[2].l1, kTri6Rule[2].l2),
    tri6_shape(kTri6Rule[3].l1, kTri6Rule[3].l2),
};

}  // namespace korval::fea
