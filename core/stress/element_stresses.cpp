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
    const double d = c.ixx * c.iyy - c.ixy * c.ixy;
    const double cos_phi = std::cos(c.principal_angle);
    const double sin_phi = std::sin(c.principal_angle);
    const double half_nu = nu / 2.0;
    const ElementTorsionInput torsion =
        element.torsion ? *element.torsion : ElementTorsionInput{element.omega, factor, c.j};
    for (int k = 0; k < kTri6Nodes; ++k) {
        const double x = element.centred[k].x;
        const double y = element.centred[k].y;
        NodeStresses& s = out[k];
        s[sc::n_zz] = load.n / c.area * factor;
        s[sc::mxx_zz] = (c.iyy * y - c.ixy * x) * load.mxx / d * factor;
        s[sc::myy_zz] = (c.ixy * y - c.ixx * x) * load.myy / d * factor;
        s[sc::m11_zz] = (y * cos_phi - x * sin_phi) * load.m11 / c.i11 * factor;
        s[sc::m22_zz] = (x * cos_phi + y * sin_phi) * -load.m22 / c.i22 * factor;
        if (load.mzz == 0.0 && load.vx == 0.0 && load.vy == 0.0) continue;
        const fea::Tri6PointMap map = fea::map_tri6_point(kNodeShapes[k], element.centred);
        if (load.mzz != 0.0) {
            const ElementTorsionInput& t = torsion;
            const Gradient w = gradient(map, t.omega);
            s[sc::mzz_zx] = load.mzz / t.rigidity * (w.x - y) * t.factor;
            s[sc::mzz_zy] = load.mzz / t.rigidity * (w.y + x) * t.factor;
        }
        if (load.vx != 0.0 || load.vy != 0.0) {
            const fea::ShearTerms t = fea::shear_terms(x, y, c.ixx, c.iyy, c.ixy);
            if (load.vx != 0.0) {
                const Gradient g = gradient(map, element.psi);
                s[sc::vx_zx] = load.vx / c.delta_s * (g.x - half_nu * t.d1) * factor;
                s[sc::vx_zy] = load.vx / c.delta_s * (g.y - half_nu * t.d2) * factor;
            }
            if (load.vy != 0.0) {
                const Gradient g = gradient(map, element.phi);
                s[sc::vy_zx] = load.vy / c.delta_s * (g.x - half_nu * t.h1) * factor;
                s[sc::vy_zy] = load.vy / c.delta_s * (g.y - half_nu * t.h2) * factor;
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
    if (mesh.torsion && (mesh.torsion->omega.size() != nodes || mesh.torsion->element_factors.size() < mesh.elements.size())) {
        panic("stress recovery: the torsion weighting does not cover the mesh");
    }
    for (const Tri6& element : mesh.elements) {
        for (std::uint64_t node : element) check_index(node, nodes);
    }
}

ElementStressInput gather_element(const StressMeshView& mesh, std::size_t e) {
    const Tri6& element = mesh.elements[e];
    ElementStressInput in;
    for (int k = 0; k < kTri6Nodes; ++k) {
        const std::size_t node = element[k];
        in.centred[k] = mesh.centred[node];
        in.omega[k] = mesh.omega[node];
        in.psi[k] = mesh.psi[node];
        in.phi[k] = mesh.phi[node];
    }
    if (mesh.torsion) {
        ElementTorsionInput& t = in.torsion.emplace();
        for (int k = 0; k < kTri6Nodes; ++k) t.omega[k] = mesh.torsion->omega[element[k]];
        t.factor = mesh.torsion->element_factors[e];
        t.rigidity = mesh.torsion->rigidity;
    }
    return in;
}

}  // namespace korval
