/*
 * Builds per-element quadrature sums of the warping, shear and geometric integrands over a
 * six-node triangle mesh and merges them into one ShearIntegrals. element_shear_integrals first
 * checks the weight-list lengths and every node index. For each element it gathers the six centred
 * node positions and the nodal omega, psi and phi values, then calls element_integrals, which
 * walks the rule points. fea::fold_elements merges the per-element results through operator+=, and
 * the header requires that this grouping give the same bits on any thread count.
 */
#include "shear_integrals.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "fea/element_loop.hpp"
#include "fea/element_map.hpp"
#include "fea/quadrature.hpp"
#include "fea/shear_terms.hpp"

namespace korval {

// Field-by-field sum, used both to add an element into its running part and to merge the parts;
// floating-point rounding depends on the order these additions happen in.
ShearIntegrals& ShearIntegrals::operator+=(const ShearIntegrals& o) {
    area += o.area;
    qw += o.qw;
    iw += o.iw;
    ixw += o.ixw;
    iyw += o.iyw;
    sx += o.sx;
    sy += o.sy;
    nu_sx += o.nu_sx;
    nu_sy += o.nu_sy;
    kx += o.kx;
    ky += o.ky;
    kxy += o.kxy;
    bx += o.bx;
    by += o.by;
    b11 += o.b11;
    b22 += o.b22;
    return *this;
}

namespace {

// Second moments about the centroid plus the cosine and sine of the principal angle, computed once
// per call rather than at every quadrature point.
struct Moments {
    double ixx, iyy, ixy, c, s;
};

using NodeValues = std::array<double, fea::kTri6Nodes>;

// With shape.n as weights this gives the field's value at the point; with point.dn_dx or
// point.dn_dy it gives that partial derivative.
double interpolate(const std::array<double, fea::kTri6Nodes>& weights, const NodeValues& values) {
    double sum = 0.0;
    for (int k = 0; k < fea::kTri6Nodes; ++k) sum += weights[k] * values[k];
    return sum;
}

// One element's weights and Poisson's ratio.
struct ElementWeights {
    // Scales the warping and geometric sums (dA), while shear scales the shear sums (dS); when
    // both are equal, dA and dS coincide.
    double modulus;
    double shear;
    double nu;
};

// The element's own sums, over the four points from zero.
ShearIntegrals element_integrals(const fea::Tri6Nodes& nodes, const NodeValues& omega, const NodeValues& psi,
                                 const NodeValues& phi, const ElementWeights& weights, const Moments& m) {
    ShearIntegrals sum;
    const double nu = weights.nu;
    for (int p = 0; p < fea::kTri6RulePoints; ++p) {
        const fea::Tri6Shape& shape = fea::kTri6RuleShapes[p];
        const fea::Tri6PointMap point = fea::map_tri6_point(shape, nodes);
        // point.det / 2 turns the rule weight into an area share of the element; the element's
        // modulus weight then multiplies it.
        const double dA = weights.modulus * fea::kTri6Rule[p].weight * point.det / 2.0;
        const double dS = weights.shear * fea::kTri6Rule[p].weight * point.det / 2.0;
        const double x = point.x, y = point.y;
        const double rho2 = x * x + y * y;
        const double w = interpolate(shape.n, omega);
        const fea::ShearTerms t = fea::shear_terms(x, y, m.ixx, m.iyy, m.ixy);
        // Each gradient is corrected by nu / 2 times the matching term from fea::shear_terms,
        // using this element's own ratio.
        const double half_nu = nu / 2.0;
        const double gx = interpolate(point.dn_dx, psi) - half_nu * t.d1;
        const double gy = interpolate(point.dn_dy, psi) - half_nu * t.d2;
        const double hx = interpolate(point.dn_dx, phi) - half_nu * t.h1;
        const double hy = interpolate(point.dn_dy, phi) - half_nu * t.h2;

        sum.area += dA;
        sum.qw += dA * w;
        sum.iw += dA * (w * w);
        sum.ixw += dA * (x * w);
        sum.iyw += dA * (y * w);
        const double sx = rho2 * (m.iyy * x + m.ixy * y);
        const double sy = rho2 * (m.ixx * y + m.ixy * x);
        sum.sx += dS * sx;
        sum.sy += dS * sy;
        // Weighted by the element's ratio rather than a section-wide one, so a caller with mixed
        // ratios can use nu_sx / 2 directly.
        sum.nu_sx += dS * (nu * sx);
        sum.nu_sy += dS * (nu * sy);
        sum.kx += dS * (gx * gx + gy * gy);
        sum.ky += dS * (hx * hx + hy * hy);
        sum.kxy += dS * (hx * gx + hy * gy);
        sum.bx += dA * (y * rho2);
        sum.by += dA * (x * rho2);
        // b11 and b22 use x and y rotated by the principal angle, so they need no second rotation
        // afterwards.
        sum.b11 += dA * (rho2 * (y * m.c - x * m.s));
        sum.b22 += dA * (rho2 * (x * m.c + y * m.s));
    }
    return sum;
}

}  // namespace

ShearIntegrals element_shear_integrals(std::span<const Tri6> elements, std::span<const Point> centred,
                                       const ShearIntegrands& in, double ixx, double iyy, double ixy,
                                       double principal_angle) {
    // Longer weight lists are accepted; only lists shorter than the element list abort.
    if (in.modulus_weights.size() < elements.size()) panic("fewer modulus weights than elements");
    if (in.shear_weights.size() < elements.size()) panic("fewer shear weights than elements");
    if (in.poissons_ratios.size() < elements.size()) panic("fewer Poisson's ratios than elements");
    // n is the shortest of the node and nodal-function lists, so every index checked below is
    // valid in all four.
    const std::size_t n = std::min({centred.size(), in.omega.size(), in.psi.size(), in.phi.size()});
    for (const Tri6& element : elements) {
        for (std::uint64_t node : element) check_index(node, n);
    }
    const Moments m{ixx, iyy, ixy, std::cos(principal_angle), std::sin(principal_angle)};

    // e indexes both the element and its per-element weights, which is why those lists must be at
    // least as long as the element list.
    auto add = [&](std::size_t e, ShearIntegrals& into) {
        const Tri6& element = elements[e];
        fea::Tri6Nodes nodes;
        NodeValues omega, psi, phi;
        for (int k = 0; k < fea::kTri6Nodes; ++k) {
            const std::uint64_t node = element[k];
            nodes[k] = centred[node];
            omega[k] = in.omega[node];
            psi[k] = in.psi[node];
            phi[k] = in.phi[node];
        }
        const ElementWeights weights{in.modulus_weights[e], in.shear_weights[e], in.poissons_ratios[e]};
        into += element_integrals(nodes, omega, psi, phi, weights, m);
    };
    auto combine = [](ShearIntegrals& total, const ShearIntegrals& part) { total += part; };
    return fea::fold_elements<ShearIntegrals>(elements.size(), add, combine);
}

}  // namespace korval
