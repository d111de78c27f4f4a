// The stress components of one Tri6 element at its six nodes, from the warping
// function, the two shear functions and the section constants. The one element
// routine behind the nodal recovery and the stresses at points, for single- and
// multi-material sections.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "fea/element_map.hpp"
#include "mesh/mesh.hpp"
#include "stress_constants.hpp"

namespace korval {

// The eleven components at a node, in this order (MPa): the normal stresses of
// n, mxx, myy, m11 and m22, then the shear pairs (zx, zy) of the torque, of vx
// and of vy.
namespace stress_component {
inline constexpr int n_zz = 0;
inline constexpr int mxx_zz = 1;
inline constexpr int myy_zz = 2;
inline constexpr int m11_zz = 3;
inline constexpr int m22_zz = 4;
inline constexpr int mzz_zx = 5;
inline constexpr int mzz_zy = 6;
inline constexpr int vx_zx = 7;
inline constexpr int vx_zy = 8;
inline constexpr int vy_zx = 9;
inline constexpr int vy_zy = 10;
inline constexpr int count = 11;
}  // namespace stress_component

using NodeStresses = std::array<double, stress_component::count>;
// Node-major: the eleven components at each node, nodes in element order.
using ElementStresses = std::array<NodeStresses, fea::kTri6Nodes>;

// The shear stresses of a composite whose Poisson's ratios differ: taken from the
// solve weighted by the shear moduli (ShearModulusSolve in warping_properties),
// each element's scaled by its own shear modulus; the torsion pair divides by that
// solve's rigidity gj, the shear pairs by ixx iyy - ixy^2 of the stress constants
// (the modulus-weighted second moments). (The modulus-weighted functions are the right ones only when G is
// proportional to E.)
struct ShearModulusWeighting {
    std::vector<double> omega;            // one value per node, mm^2
    std::vector<double> psi;              // one value per node
    std::vector<double> phi;              // one value per node
    std::vector<double> element_factors;  // shear modulus of each element, MPa
    double rigidity = 0.0;                // gj, N mm^2
};

// One element's scale and rigidity of a ShearModulusWeighting (its functions are
// gathered in place of the warping solution's).
struct ElementShearModulusInput {
    double factor = 0.0;
    double rigidity = 0.0;
};

// What one element contributes, gathered from the mesh and the warping solution, or
// from the shear-modulus weighting for the functions when the mesh has one.
struct ElementStressInput {
    fea::Tri6Nodes centred{};                   // node coordinates relative to the centroid, mm
    std::array<double, fea::kTri6Nodes> omega{};  // warping function
    std::array<double, fea::kTri6Nodes> psi{};    // shear function driven by vx
    std::array<double, fea::kTri6Nodes> phi{};    // shear function driven by vy
    std::optional<ElementShearModulusInput> shear_modulus;  // set: the shear pairs' scale and rigidity
};

// Components at the element's own nodes (no Gauss points, no extrapolation).
// `factor` multiplies every component: 1.0 for a single material, the element's
// modulus in a composite (whose constants are modulus-weighted); `nu` is the
// element's Poisson's ratio in the shear terms. The three shear pairs read the
// element's functions, scaled by its own shear-modulus input and divided by its
// rigidity and ixx iyy - ixy^2 when it has one, by `factor`, j and delta_s otherwise. A pair whose action is exactly zero is exactly
// 0.0, whatever j and delta_s hold.
ElementStresses element_stresses(const ElementStressInput& element, const StressConstants& constants,
                                 const LoadCase& load, double factor, double nu);

// The mesh and solution a stress recovery reads; every list indexed by node.
struct StressMeshView {
    std::span<const Tri6> elements;
    std::span<const Point> centred;  // node coordinates relative to the centroid, mm
    std::span<const double> omega;
    std::span<const double> psi;
    std::span<const double> phi;
    const ShearModulusWeighting* shear_modulus = nullptr;  // the shear pairs' own source, if any
};

// Panics unless every list has one value per node (a shear-modulus weighting's
// functions included, its factors one per element) and every element's node indices are in
// range: meshes built by the engine always pass.
void check_stress_mesh(const StressMeshView& mesh);

// Element e's coordinates and function values (the shear-modulus weighting's
// when the mesh has one); the mesh must have passed
// check_stress_mesh.
ElementStressInput gather_element(const StressMeshView& mesh, std::size_t e);

}  // namespace korval
