// The fourteen element integrals behind the warping and shear properties, over a
// solved Tri6 mesh, coordinates relative to the centroid.
#pragma once

#include <span>

#include "geometry/point.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// Each a weighted integral over the section (weight 1 for one material): the
// warping and geometric ones by the modulus weights, the shear ones (sx to kxy) by
// the weights of the solve the shear functions come from. w is the warping
// function, rho2 = x^2 + y^2, nu_e the element's Poisson's ratio, (gx, gy) and
// (hx, hy) the gradients of the shear functions psi and phi corrected by their
// Poisson terms, c and s the cosine and sine of the principal angle.
struct ShearIntegrals {
    double area = 0.0;  // integral of 1 (the mesh's area, not the exact one), mm^2
    double qw = 0.0;    // w, mm^4
    double iw = 0.0;    // w^2, mm^6
    double ixw = 0.0;   // x w, mm^5
    double iyw = 0.0;   // y w, mm^5
    double sx = 0.0;    // rho2 (iyy x + ixy y)
    double sy = 0.0;    // rho2 (ixx y + ixy x)
    double nu_sx = 0.0; // nu_e rho2 (iyy x + ixy y)
    double nu_sy = 0.0; // nu_e rho2 (ixx y + ixy x)
    double kx = 0.0;    // gx^2 + gy^2
    double ky = 0.0;    // hx^2 + hy^2
    double kxy = 0.0;   // hx gx + hy gy
    double bx = 0.0;    // y rho2, mm^5
    double by = 0.0;    // x rho2, mm^5
    double b11 = 0.0;   // rho2 (y c - x s), mm^5
    double b22 = 0.0;   // rho2 (x c + y s), mm^5

    ShearIntegrals& operator+=(const ShearIntegrals& other);
};

// What the integrals read: nodal functions (one value per node) and per-element
// weights and ratios. For one material, or moduli proportional to the shear moduli,
// every function and both weightings are those of the one warping solve.
struct ShearIntegrands {
    std::span<const double> omega;            // warping function
    std::span<const double> psi;              // shear function driven by vx
    std::span<const double> phi;              // shear function driven by vy
    std::span<const double> modulus_weights;  // warping and geometric integrals
    std::span<const double> shear_weights;    // shear integrals: the weights psi and phi were solved with
    std::span<const double> poissons_ratios;
};

// One pass over the elements on the worker pool, four points per element; the
// grouping of the sums is fixed, so any number of threads gives the same bits.
// `principal_angle` in radians. Node indices beyond the node or function lists,
// and weight lists shorter than the element list, are internal failures.
ShearIntegrals element_shear_integrals(std::span<const Tri6> elements, std::span<const Point> centred,
                                       const ShearIntegrands& integrands, double ixx, double iyy, double ixy,
                                       double principal_angle);

}  // namespace korval
