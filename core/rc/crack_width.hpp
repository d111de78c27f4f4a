// Crack width of EN 1992-1-1 cl. 7.3.4: the formula over explicit inputs, shared by
// the section method, the module function and the justification, and the
// simplified stress check of cl. 7.3.3.
#pragma once

#include "ec2_params.hpp"

namespace korval {

struct CrackFormulaResult {
    double s_r_max = 0.0;   // mm
    double eps_diff = 0.0;  // eps_sm - eps_cm
    double w_k = 0.0;       // mm
};

// The coefficients of s_r,max that the section method and the module function fix.
inline constexpr double standard_crack_k3 = 3.4;
inline constexpr double standard_crack_k1k2k4 = 0.17;
// The justification takes k1 k2 k4 as a product of its set; the default set gives
// the same double, so both roads agree to the bit.
static_assert(default_ec2_params.crack_k1 * default_ec2_params.crack_k2 * default_ec2_params.crack_k4 ==
              standard_crack_k1k2k4);

// Eq. 7.11, 7.9 and 7.8 in turn; phi_eq the equivalent bar diameter.
CrackFormulaResult crack_width_from_inputs(double sigma_s, double cover, double phi_eq, double rho_p_eff,
                                           double f_ct_eff, double alpha_e, double e_s, double kt, double k3,
                                           double k1k2k4);

struct CrackWidth {
    double s_r_max = 0.0;
    double eps_diff = 0.0;
    double w_k = 0.0;
    bool ok = true;  // w_max >= w_k
};

// The verdict of a formula result against a limit (false for a NaN width).
CrackWidth crack_width_verdict(const CrackFormulaResult& result, double w_max);

struct SimplifiedCrackVerdict {
    double sigma_s = 0.0;
    double sigma_s_limit = 0.0;  // 1000 w_max
    bool ok = true;
};

SimplifiedCrackVerdict simplified_crack(double sigma_s, double w_max);

}  // namespace korval
