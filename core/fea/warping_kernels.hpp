// Element terms of the warping and shear problems on one Tri6 element.
//
// One kernel per physical term, each adding its contribution at one quadrature
// point scaled by dA = weight * rule weight * det / 2; `warping_element_terms`
// runs them over the four-point rule. Coordinates are relative to the centroid.
#pragma once

#include <array>

#include "element_map.hpp"
#include "geometry/properties.hpp"

namespace korval::fea {

// Symmetric 6 x 6 element matrices are kept as their lower triangle, row by row:
// entry (j, k) with k <= j at j (j + 1) / 2 + k.
inline constexpr int kTri6LowerEntries = 21;
constexpr int lower_index(int j, int k) { return j >= k ? j * (j + 1) / 2 + k : k * (k + 1) / 2 + j; }

using ElementVector = std::array<double, kTri6Nodes>;
using ElementLowerMatrix = std::array<double, kTri6LowerEntries>;

struct WarpingElementTerms {
    ElementLowerMatrix stiffness{};  // integral of grad Nj . grad Nk
    ElementVector torsion_load{};    // integral of y dNj/dx - x dNj/dy
    ElementVector psi_load{};        // shear function driven by vx
    ElementVector phi_load{};        // shear function driven by vy
};

// K[j][k] += dA (dNj/dx dNk/dx + dNj/dy dNk/dy).
void add_laplace_stiffness(const Tri6PointMap& point, double dA, ElementLowerMatrix& stiffness);

// f[j] += dA (y dNj/dx - x dNj/dy): the St-Venant warping load.
void add_torsion_load(const Tri6PointMap& point, double dA, ElementVector& load);

// g[j] += dA (nu/2 (dNj/dx d1 + dNj/dy d2) + 2 (1 + nu) Nj (ixx x - ixy y)),
// h[j] += dA (nu/2 (dNj/dx h1 + dNj/dy h2) + 2 (1 + nu) Nj (iyy y - ixy x)).
void add_shear_loads(const Tri6PointMap& point, const Tri6Shape& shape, double dA, double nu,
                     const PolygonMoments& moments, ElementVector& psi_load, ElementVector& phi_load);

// All four terms of one element, written over `terms` (which need not be cleared).
// `weight` (the element's elastic modulus, 1 for a single material) scales the
// stiffness and the loads alike; `nu` is the element's Poisson's ratio; only the
// second moments of `moments` are read.
void warping_element_terms(const Tri6Nodes& centred_nodes, double weight, double nu,
                           const PolygonMoments& moments, WarpingElementTerms& terms);

}  // namespace korval::fea
