// The warping and shear property set of a solved section: torsion and warping
// constants, shear centres by two methods, shear areas and monosymmetry constants,
// on the centroidal x-y axes and on the principal axes.
#pragma once

#include <span>
#include <vector>

#include "error.hpp"
#include "fea/warping_solve.hpp"
#include "geometry/point.hpp"
#include "geometry/properties.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// Coordinates relative to the centroid; lengths in mm. The 11 and 22 axes are the
// principal axes at the angle atan2(ixx - i11, ixy). Each beta_*_plus is the exact
// negative of its beta_*_minus. Every entry is finite and j is positive, except
// a_sxy, which is infinite when the shear functions do not couple (kxy = 0).
struct WarpingResults {
    double j = 0.0;              // St-Venant torsion constant, mm^4
    double cw = 0.0;             // warping constant, mm^6
    double x_se = 0.0;           // shear centre, elasticity approach
    double y_se = 0.0;
    double x_st = 0.0;           // shear centre, Trefftz's approach
    double y_st = 0.0;
    double a_sx = 0.0;           // shear area for vx, mm^2
    double a_sy = 0.0;           // shear area for vy
    double a_sxy = 0.0;          // coupling shear area
    double beta_x_plus = 0.0;    // monosymmetry constants
    double beta_x_minus = 0.0;
    double beta_y_plus = 0.0;
    double beta_y_minus = 0.0;
    double x11_se = 0.0;         // elasticity shear centre on the principal axes
    double y22_se = 0.0;
    double x11_st = 0.0;         // Trefftz shear centre on the principal axes
    double y22_st = 0.0;
    double a_s11 = 0.0;          // principal shear areas
    double a_s22 = 0.0;
    double beta_11_plus = 0.0;
    double beta_11_minus = 0.0;
    double beta_22_plus = 0.0;
    double beta_22_minus = 0.0;
};

// The torsion constant of a solve: ixx + iyy - omega . torsion_load (node order),
// with the second moments the solve was given (weighted ones give a rigidity).
// Fails with "singular warping system: non-finite j" or "... non-positive j" when
// the solve has lost it.
Result<double> solved_torsion_constant(const WarpingSolution& solution, double ixx, double iyy);

// The solve of a composite's actual shear-modulus distribution, when its regions'
// Poisson's ratios differ: weighted by the shear moduli G_e, with the
// modulus-weighted second moments in its shear loads, so that each element's
// loads balance against its own E (G_e 2 (1 + nu_e) = E_e) and the shear stresses
// V G_e / (ixx iyy - ixy^2) (grad psi - nu_e / 2 d) carry the shear force. The
// modulus-weighted solve balances them against E_e 2 (1 + nu_e) instead: no
// longer in equilibrium once the ratios differ, and the pinned node takes the rest.
struct ShearModulusSolve {
    const WarpingSolution& solution;       // same mesh and centring as the warping solve
    std::span<const double> shear_moduli;  // per element, MPa
};

// `centred` and `moments` must be those the solve used. Per-element weights and
// Poisson's ratios enter the integrals; `nu` enters the shear denominator
// 2 (1 + nu) (ixx iyy - ixy^2) and the Poisson terms of the elasticity shear centre.
// With a shear-modulus solve, j stays the solve's own, while the warping function
// (cw, the Trefftz centre) and the shear functions (elasticity centre, shear areas)
// are those of the actual shear moduli, each element's Poisson term with its own
// ratio; the shear areas stay modulus-weighted: 2 (1 + nu) times the shear rigidity.
// Fails with "singular warping system: degenerate section: shear denominator ~ 0"
// when that denominator is negligible (nu = -1, or no second moments), and with
// "singular warping system: non-finite <entry>" when the solve left an unusable
// property set, and with the torsion constant's own error.
Result<WarpingResults> warping_properties(const WarpingSolution& solution, std::span<const Tri6> elements,
                                          std::span<const Point> centred, const PolygonMoments& moments,
                                          std::span<const double> modulus_weights,
                                          std::span<const double> poissons_ratios, double nu,
                                          const ShearModulusSolve* shear_modulus_solve = nullptr);

// A single material: every weight 1.0, every element's Poisson's ratio `nu`.
Result<WarpingResults> warping_properties_homogeneous(const WarpingSolution& solution,
                                                      std::span<const Tri6> elements,
                                                      std::span<const Point> centred,
                                                      const PolygonMoments& moments, double nu);

// A single-material solve and its property set: every element weighs 1.0 and has
// Poisson's ratio `nu`; the nodes are centred on (cx, cy) of `moments`.
struct HomogeneousWarping {
    WarpingSolution solution;
    std::vector<Point> centred;  // mesh nodes minus (cx, cy), in node order
    WarpingResults warping;
};

// Errors of the solve and of the properties, returned unchanged.
Result<HomogeneousWarping> solve_homogeneous_warping(const Mesh& mesh, const PolygonMoments& moments, double nu);

}  // namespace korval
