/*
 * Chains the crack-width equations over explicit inputs (the spacing, then the strain difference,
 * then their product as w_k), and judges either a result or a steel stress against a limit.
 */
#include "crack_width.hpp"

#include "ec2/crack_formulas.hpp"

namespace korval {

CrackFormulaResult crack_width_from_inputs(double sigma_s, double cover, double phi_eq, double rho_p_eff,
                                           double f_ct_eff, double alpha_e, double e_s, double kt, double k3,
                                           double k1k2k4) {
    CrackFormulaResult result;
    result.s_r_max = max_crack_spacing(k3, cover, k1k2k4, phi_eq, rho_p_eff);
    result.eps_diff = mean_strain_difference(sigma_s, kt, f_ct_eff, rho_p_eff, alpha_e, e_s);
    // Reads the two fields stored just above, so it must come after them.
    result.w_k = crack_width_of(result.s_r_max, result.eps_diff);
    return result;
}

CrackWidth crack_width_verdict(const CrackFormulaResult& result, double w_max) {
    return {result.s_r_max, result.eps_diff, result.w_k, w_max >= result.w_k};
}

SimplifiedCrackVerdict simplified_crack(double sigma_s, double w_max) {
    const double limit = simplified_steel_stress_limit(w_max);
    // With w_max 0.3 the limit is 300, so sigma_s 280 passes and 320 fails.
    return {sigma_s, limit, sigma_s <= limit};
}

}  // namespace korval
