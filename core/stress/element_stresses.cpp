/*
 * Computes the eleven stress components at each node of one Tri6 element. gather_element picks the
 * element's coordinates and function values: the warping solution's, or a shear-modulus
 * weighting's. element_stresses then takes the normal stresses from the centred coordinates and
 * the shear pairs from the gradients of those functions at the nodes. check_stress_mesh must run
 * first, since gathering indexes the lists without further checks.
 */
#include "element_stresses.hpp"

#include <cmath>
#include <string>

#include "fea/shear_terms.hpp"

namespace korval {

namespace {

using fea::kTri6Nodes;

constexpr std::array<fea::Tri6Shape, kTri6Nodes> node_shapes() {
    std::array<fea::Tri6Shape, kTri6Nodes> shapes{};
    for (int k = 0; k < kTri6Nodes; ++k) {
        shapes[k] = fea::tri6_shape(fea::kTri6NodeCoordinates[k][0], fea::kTri6NodeCoordinates[k][1]);
    }
    return shapes;
}

// Shape functions and their derivatives at the six nodes themselves.
constexpr std::array<fea::Tri6Shape, kTri6Nodes> kNodeShapes = node_shapes();

struct Gradient {
    double x = 0.0;
    double y = 0.0;
};

// Sums dN/dx and dN/dy times the nodal values over all six nodes, giving the gradient of the
// quadratic interpolant at the mapped point.
Gradient gradient(const fea::Tri6PointMap& map, const std::array<double, kTri6Nodes>& values) {
    Gradient g;
    for (int i = 0; i < kTri6Nodes; ++i) {
        g.x += map.dn_dx[i] * values[i];
        g.y += map.dn_dy[i] * values[i];
    }
    return g;
}

}  // namespace

ElementStresses element_stresses(const ElementStressInput& element, const StressConstants& c,
                                 const LoadCase& load, double factor, double nu) {
    namespace sc = stress_component;
    ElementStresses out{};
    // d is the determinant of the second-moment matrix, shared by the mxx and myy terms. If ixx
    // iyy equals ixy^2, these stresses come out infinite or NaN.
    const double d = c.ixx * c.iyy - c.ixy * c.ixy;
    const double cos_phi = std::cos(c.principal_angle);
    const double sin_phi = std::sin(c.principal_angle);
    const double half_nu = nu / 2.0;
    // Without a weighting, the torsion pair takes factor as its scale and j as its rigidity.
    const ElementShearModulusInput shear =
        element.shear_modulus ? *element.shear_modulus : ElementShearModulusInput{factor, c.j};
    // Functions solved with G need no 2 (1 + nu) in their divisor (ShearModulusSolve).
    const double shear_denominator = element.shear_modulus ? d : c.delta_s;
    for (int k = 0; k < kTri6Nodes; ++k) {
        const double x = element.centred[k].x;
        const double y = element.centred[k].y;
        NodeStresses& s = out[k];
        s[sc::n_zz] = load.n / c.area * factor;
        // Example: with ixy = 0 this is iyy y mxx / (ixx iyy) = mxx y / ixx.
        s[sc::mxx_zz] = (c.iyy * y - c.ixy * x) * load.mxx / d * factor;
        s[sc::myy_zz] = (c.ixy * y - c.ixx * x) * load.myy / d * factor;
        s[sc::m11_zz] = (y * cos_phi - x * sin_phi) * load.m11 / c.i11 * factor;
        s[sc::m22_zz] = (x * cos_phi + y * sin_phi) * -load.m22 / c.i22 * factor;
        // With no torque and no shear, the nodal map is skipped and the six shear entries keep the
        // 0.0 from out{}. This is why a zero action gives exactly 0.0.
        if (load.mzz == 0.0 && load.vx == 0.0 && load.vy == 0.0) continue;
        const fea::Tri6PointMap map = fea::map_tri6_point(kNodeShapes[k], element.centred);
        if (load.mzz != 0.0) {
            const Gradient w = gradient(map, element.omega);
            // The torsion pair is (dw/dx - y, dw/dy + x) times mzz / rigidity and the element's
            // shear scale.
            s[sc::mzz_zx] = load.mzz / shear.rigidity * (w.x - y) * shear.factor;
            s[sc::mzz_zy] = load.mzz / shear.rigidity * (w.y + x) * shear.factor;
        }
        if (load.vx != 0.0 || load.vy != 0.0) {
            const fea::ShearTerms t = fea::shear_terms(x, y, c.ixx, c.iyy, c.ixy);
            if (load.vx != 0.0) {
                const Gradient g = gradient(map, element.psi);
                // Each shear pair is the function's gradient less nu/2 times the shear_terms
                // values, over shear_denominator.
                s[sc::vx_zx] = load.vx / shear_denominator * (g.x - half_nu * t.d1) * shear.factor;
                s[sc::vx_zy] = load.vx / shear_denominator * (g.y - half_nu * t.d2) * shear.factor;
            }
            if (load.vy != 0.0) {
                const Gradient g = gradient(map, element.phi);
                s[sc::vy_zx] = load.vy / shear_denominator * (g.x - half_nu * t.h1) * shear.factor;
                s[sc::vy_zy] = load.vy / shear_denominator * (g.y - half_nu * t.h2) * shear.factor;
            }
        }
    }
    return out;
}

void check_stress_mesh(const StressMeshView& mesh) {
    const std::size_t nodes = mesh.centred.size();
    if (mesh.omega.size() != nodes || mesh.psi.size() != nodes || mesh.phi.size() != nodes) {
        panic("stress recovery: the warping solution does not have one value per mesh node");
    }
    if (const ShearModulusWeighting* w = mesh.shear_modulus;
        w && (w->omega.size() != nodes || w->psi.size() != nodes || w->phi.size() != nodes ||
              w->element_factors.size() < mesh.elements.size())) {
        panic("stress recovery: the shear-modulus weighting does not cover the mesh");
    }
    for (const Tri6& element : mesh.elements) {
        // gather_element relies on this index check to read the node lists unchecked.
        for (std::uint64_t node : element) check_index(node, nodes);
    }
}

ElementStressInput gather_element(const StressMeshView& mesh, std::size_t e) {
    const Tri6& element = mesh.elements[e];
    const ShearModulusWeighting* w = mesh.shear_modulus;
    // The functions of the solve the shear pairs come from.
    const std::span<const double> omega = w ? std::span<const double>(w->omega) : mesh.omega;
    const std::span<const double> psi = w ? std::span<const double>(w->psi) : mesh.psi;
    const std::span<const double> phi = w ? std::span<const double>(w->phi) : mesh.phi;
    ElementStressInput in;
    for (int k = 0; k < kTri6Nodes; ++k) {
        const std::size_t node = element[k];
        in.centred[k] = mesh.centred[node];
        in.omega[k] = omega[node];
        in.psi[k] = psi[node];
        in.phi[k] = phi[node];
    }
    // The element's shear modulus becomes the pair scale and gj the rigidity. Without a weighting,
    // this stays empty and element_stresses falls back to factor and j.
    if (w) in.shear_modulus = ElementShearModulusInput{w->element_factors[e], w->rigidity};
    return in;
}

}  // namespace korval
