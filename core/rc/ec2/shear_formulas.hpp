// EN 1992-1-1 shear, cl. 6.2 and 9.2.2: one function per equation.
//
// Forces in N, lengths in mm, stresses in MPa, link ratios A_sw/s in mm^2/mm;
// sigma_cp is the mean axial stress with the code's sign: compression positive,
// negative under a net axial tension. Products are formed left to right as written,
// which fixes the rounding. The bounds of k, rho_l and cot theta are the caller's;
// only an angle term at which an equation is undefined is refused.
#pragma once

#include "error.hpp"

namespace korval {

// Eqs. 6.2a/6.2b: max((c_rdc k)((rho_l 100) f_ck)^(1/3) + sigma_cp k1, sigma_cp k1 + v_min) b_w d,
// the stress in brackets taken as 0 where a tension sigma_cp makes it negative; a NaN
// term (negative rho_l or f_ck) yields to the floor.
double v_rd_c(double c_rdc, double k, double rho_l, double f_ck, double sigma_cp, double b_w, double d, double k1,
              double v_min);

// The floor of Eq. 6.2b alone: (sigma_cp k1 + v_min) b_w d, the stress taken as 0 where
// it is negative.
double v_rd_c_min(double sigma_cp, double b_w, double d, double k1, double v_min);

// Eqs. 6.8/6.13: ((asw_s z f_ywd)(cot_theta + cot_alpha)) sin_alpha. Fails with
// "unsupported operation: " naming the first of cot_theta, cot_alpha, sin_alpha that is
// not finite (an angle of 0 or 180 degrees, or NaN).
Result<double> v_rd_s(double asw_s, double z, double f_ywd, double cot_theta, double cot_alpha, double sin_alpha);

// Eqs. 6.9/6.14: ((cot_theta + cot_alpha)(alpha_cw b_w z nu1 f_cd)) / (cot_theta^2 + 1). Fails
// as v_rd_s for a cot_theta or cot_alpha that is not finite.
Result<double> v_rd_max(double alpha_cw, double b_w, double z, double nu1, double f_cd, double cot_theta,
                        double cot_alpha);

// Eq. 6.2: k = min(1 + sqrt(200 / d), 2); d <= 0 gives 2.
double shear_size_factor(double d);

// Eq. 6.3N: v_min = coeff k^1.5 f_ck^0.5 (coeff 0.035).
double shear_v_min(double coeff, double k, double f_ck);

// Eq. 6.6N: nu = coeff (1 - f_ck / 250) (coeff 0.6).
double strut_strength_reduction(double coeff, double f_ck);

// Eq. 6.4: (I b_w / S) sqrt(f_ctd^2 + alpha_l sigma_cp f_ctd).
double v_rd_c_uncracked(double i_xx, double b_w, double first_moment, double f_ctd, double alpha_l,
                        double sigma_cp);

// Eq. 9.5N: A_sw/s,min = (0.08 sqrt(f_ck) / f_yk) b_w sin_alpha.
double min_link_ratio(double f_ck, double f_yk, double b_w, double sin_alpha);

// Eq. 6.18: Delta F_td = 0.5 V_Ed (cot_theta - cot_alpha).
double additional_tensile_force(double v_ed, double cot_theta, double cot_alpha);

}  // namespace korval
