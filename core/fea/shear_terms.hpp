// The Poisson-ratio terms of the shear functions at a point relative to the
// centroid: with r = x^2 - y^2 and q = 2 x y,
//   d1 = ixx r - ixy q,  d2 = ixx q + ixy r   (shear along x),
//   h1 = iyy q - ixy r,  h2 = -iyy r - ixy q  (shear along y).
// They enter the loads of the shear problems, the shear-area integrals and the
// shear stresses, each time scaled by nu / 2.
#pragma once

namespace korval::fea {

struct ShearTerms {
    double d1 = 0.0;
    double d2 = 0.0;
    double h1 = 0.0;
    double h2 = 0.0;
};

// ixx, iyy, ixy: second moments about the centroid (mm^4); x, y relative to it.
inline ShearTerms shear_terms(double x, double y, double ixx, double iyy, double ixy) {
    const double r = x * x - y * y;
    const double q = 2.0 * x * y;
    return {ixx * r - ixy * q, ixx * q + ixy * r, iyy * q - ixy * r, -iyy * r - ixy * q};
}

}  // namespace korval::fea
