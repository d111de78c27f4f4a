// The isoparametric map of one Tri6 element at one reference position: the mapped
// point, the signed Jacobian determinant and the Cartesian shape derivatives.
#pragma once

#include <array>

#include "geometry/point.hpp"
#include "tri6.hpp"

namespace korval::fea {

// The element's node positions in node order (mm).
using Tri6Nodes = std::array<Point, kTri6Nodes>;

struct Tri6PointMap {
    double x = 0.0;  // mapped position, mm
    double y = 0.0;
    // Signed: positive for counter-clockwise corners. Twice the area for a
    // straight-sided element; no absolute value is ever taken.
    double det = 0.0;
    std::array<double, kTri6Nodes> dn_dx{};  // 1/mm
    std::array<double, kTri6Nodes> dn_dy{};
};

// Jacobian rows (dx/dL1, dy/dL1) and (dx/dL2, dy/dL2) from the shape derivatives;
// the Cartesian derivatives follow by Cramer's rule.
inline Tri6PointMap map_tri6_point(const Tri6Shape& shape, const Tri6Nodes& nodes) {
    Tri6PointMap m;
    double x_l1 = 0.0, y_l1 = 0.0, x_l2 = 0.0, y_l2 = 0.0;
    for (int k = 0; k < kTri6Nodes; ++k) {
        m.x += shape.n[k] * nodes[k].x;
        m.y += shape.n[k] * nodes[k].y;
        x_l1 += shape.dn_dl1[k] * nodes[k].x;
        y_l1 += shape.dn_dl1[k] * nodes[k].y;
        x_l2 += shape.dn_dl2[k] * nodes[k].x;
        y_l2 += shape.dn_dl2[k] * nodes[k].y;
    }
    m.det = x_l1 * y_l2 - x_l2 * y_l1;
    for (int k = 0; k < kTri6Nodes; ++k) {
        m.dn_dx[k] = (y_l2 * shape.dn_dl1[k] - y_l1 * shape.dn_dl2[k]) / m.det;
        m.dn_dy[k] = (x_l1 * shape.dn_dl2[k] - x_l2 * shape.dn_dl1[k]) / m.det;
    }
    return m;
}

}  // namespace korval::fea
