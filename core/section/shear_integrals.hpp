// The fourteen element integrals behind the warping and shear properties, over a
// solved Tri6 mesh, coordinates relative to the centroid.
#pragma once

#include <span>

#include "fea/warping_solve.hpp"
#include "geometry/point.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// Each a modulus-weighted integral over the section (weight 1 for one material);
// w is the warping function, rho2 = x^2 + y^2, (gx, gy) and (hx, hy) the gradients
// of the shear functions psi and phi corrected by their Poisson terms, c and s the
// cosine and sine of the principal angle.
struct ShearIntegrals {
    double area = 0.0;  // integral of 1 (the mesh's area, not the exact one), mm^2
    double qw = 0.0;    // w, mm^4
    double iw = 0.0;    // w^2, mm^6
    double ixw = 0.0;   // x w, mm^5
    double iyw = 0.0;   // y w, mm^5
    double sx = 0.0;    // rho2 (iyy x + ixy y)
    double sy = 0.0;    // rho2 (ixx y + ixy x)
    double kx = 0.0;    // gx^2 + gy^2
    double ky = 0.0;    // hx^2 + hy^2
    double kxy = 0.0;   // hx gx + hy gy
    double bx = 0.0;    // y rho2, mm^5
    double by = 0.0;    // x rho2, mm^5
    double b11 = 0.0;   // rho2 (y c - x s), mm^5
    double b22 = 0.0;   // rho2 (x c + y s), mm^5

    ShearIntegrals& operator+=(const ShearIntegrals& other);
};

// One pass over the elements on the worker pool, four points per element; the
// grouping of the sums is fixed, so any number of threads gives the same bits.
// `principal_angle` in radians. Node indices beyond the node or solution lists,
// and weight lists shorter than the element list, are internal failures.
ShearIntegrals element_shear_integrals(std::span<const Tri6> elements, std::span<const Point> centred,
                                       const WarpingSolution& solution, std::span<const double> modulus_weights,
                                       std::span<const double> poissons_ratios, double ixx, double iyy, double ixy,
                                       double principal_angle);

}  // namespace korval
