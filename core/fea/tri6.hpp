// The reference six-node triangle (Tri6).
//
// Node order [c0, c1, c2, m01, m12, m20]: the corners, then the mid-side nodes of
// the sides c0-c1, c1-c2, c2-c0. Positions are area coordinates (L1, L2, L3) with
// L3 = 1 - L1 - L2; L1 and L2 are the independent coordinates, so derivatives are
// taken with respect to them.
#pragma once

#include <array>

namespace korval::fea {

inline constexpr int kTri6Nodes = 6;

// Shape function values and their derivatives at one reference position.
struct Tri6Shape {
    std::array<double, kTri6Nodes> n{};
    std::array<double, kTri6Nodes> dn_dl1{};
    std::array<double, kTri6Nodes> dn_dl2{};
};

// N1 = L1 (2 L1 - 1), N2 = L2 (2 L2 - 1), N3 = L3 (2 L3 - 1),
// N4 = 4 L1 L2, N5 = 4 L2 L3, N6 = 4 L3 L1.
constexpr Tri6Shape tri6_shape(double l1, double l2) {
    const double l3 = 1.0 - l1 - l2;
    Tri6Shape s;
    s.n = {l1 * (2.0 * l1 - 1.0), l2 * (2.0 * l2 - 1.0), l3 * (2.0 * l3 - 1.0),
           4.0 * l1 * l2,         4.0 * l2 * l3,         4.0 * l3 * l1};
    s.dn_dl1 = {4.0 * l1 - 1.0, 0.0, 1.0 - 4.0 * l3, 4.0 * l2, -4.0 * l2, 4.0 * (l3 - l1)};
    s.dn_dl2 = {0.0, 4.0 * l2 - 1.0, 1.0 - 4.0 * l3, 4.0 * l1, 4.0 * (l3 - l2), -4.0 * l1};
    return s;
}

// Area coordinates (L1, L2) of the six nodes, in node order.
inline constexpr std::array<std::array<double, 2>, kTri6Nodes> kTri6NodeCoordinates = {{
    {1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}, {0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0},
}};

}  // namespace korval::fea
