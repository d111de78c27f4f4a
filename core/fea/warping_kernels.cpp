/*
 * Integrates the Laplace stiffness and the torsion and shear loads of one Tri6 element with the
 * four-point rule, mapping each rule point once and handing it to every kernel in turn.
 */
#include "warping_kernels.hpp"

#include "quadrature.hpp"
#include "shear_terms.hpp"

namespace korval::fea {

void add_laplace_stiffness(const Tri6PointMap& point, double dA, ElementLowerMatrix& stiffness) {
    // entry walks the lower triangle row by row, so it equals lower_index(j, k) for each k <= j.
    int entry = 0;
    for (int j = 0; j < kTri6Nodes; ++j) {
        for (int k = 0; k <= j; ++k) {
            stiffness[entry++] += dA * (point.dn_dx[j] * point.dn_dx[k] + point.dn_dy[j] * point.dn_dy[k]);
        }
    }
}

void add_torsion_load(const Tri6PointMap& point, double dA, ElementVector& load) {
    for (int j = 0; j < kTri6Nodes; ++j) load[j] += dA * (point.y * point.dn_dx[j] - point.x * point.dn_dy[j]);
}

void add_shear_loads(const Tri6PointMap& point, const Tri6Shape& shape, double dA, double nu,
                     const PolygonMoments& moments, ElementVector& psi_load, ElementVector& phi_load) {
    const double x = point.x, y = point.y;
    const ShearTerms t = shear_terms(x, y, moments.ixx, moments.iyy, moments.ixy);
    const double half_nu = nu / 2.0;
    const double body = 2.0 * (1.0 + nu);
    const double psi_source = moments.ixx * x - moments.ixy * y;
    const double phi_source = moments.iyy * y - moments.ixy * x;
    for (int j = 0; j < kTri6Nodes; ++j) {
        psi_load[j] += dA * (half_nu * (point.dn_dx[j] * t.d1 + point.dn_dy[j] * t.d2) +
                             body * shape.n[j] * psi_source);
        phi_load[j] += dA * (half_nu * (point.dn_dx[j] * t.h1 + point.dn_dy[j] * t.h2) +
                             body * shape.n[j] * phi_source);
    }
}

void warping_element_terms(const Tri6Nodes& centred_nodes, double weight, double nu,
                           const PolygonMoments& moments, WarpingElementTerms& terms) {
    // Cleared here because every kernel only adds.
    terms = WarpingElementTerms{};
    for (int p = 0; p < kTri6RulePoints; ++p) {
        const Tri6Shape& shape = kTri6RuleShapes[p];
        const Tri6PointMap point = map_tri6_point(shape, centred_nodes);
        // Rule weights are fractions of the area and det / 2 scales them to the element's area, so
        // a straight-sided element's four weights sum to its area. A clockwise element, or the
        // centroid point's negative rule weight, gives a negative dA, which is kept as it is.
        const double dA = weight * kTri6Rule[p].weight * point.det / 2.0;
        add_laplace_stiffness(point, dA, terms.stiffness);
        add_torsion_load(point, dA, terms.torsion_load);
        add_shear_loads(point, shape, dA, nu, moments, terms.psi_load, terms.phi_load);
    }
}

}  // namespace korval::fea
