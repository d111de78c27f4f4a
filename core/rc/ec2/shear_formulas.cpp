#include "shear_formulas.hpp"

#include <cmath>

namespace korval {

double v_rd_c(double c_rdc, double k, double rho_l, double f_ck, double sigma_cp, double b_w, double d, double k1,
              double v_min) {
    const double cracked = (c_rdc * k) * std::pow((rho_l * 100.0) * f_ck, 0.3333333333333333) + sigma_cp * k1;
    const double floor = sigma_cp * k1 + v_min;
    return std::fmax(cracked, floor) * b_w * d;
}

double v_rd_s(double asw_s, double z, double f_ywd, double cot_theta, double cot_alpha, double sin_alpha) {
    return ((asw_s * z * f_ywd) * (cot_theta + cot_alpha)) * sin_alpha;
}

double v_rd_max(double alpha_cw, double b_w, double z, double nu1, double f_cd, double cot_theta,
                double cot_alpha) {
    return ((cot_theta + cot_alpha) * (alpha_cw * b_w * z * nu1 * f_cd)) / (cot_theta * cot_theta + 1.0);
}

double shear_size_factor(double d) {
    if (d <= 0.0) return 2.0;
    return std::fmin(1.0 + std::sqrt(200.0 / d), 2.0);
}

double shear_v_min(double coeff, double k, double f_ck) { return coeff * std::pow(k, 1.5) * std::sqrt(f_ck); }

double strut_strength_reduction(double coeff, double f_ck) { return coeff * (1.0 - f_ck / 250.0); }

double v_rd_c_uncracked(double i_xx, double b_w, double first_moment, double f_ctd, double alpha_l,
                        double sigma_cp) {
    return (i_xx * b_w / first_moment) * std::sqrt(f_ctd * f_ctd + alpha_l * sigma_cp * f_ctd);
}

double min_link_ratio(double f_ck, double f_yk, double b_w, double sin_alpha) {
    return (0.08 * std::sqrt(f_ck) / f_yk) * b_w * sin_alpha;
}

double additional_tensile_force(double v_ed, double cot_theta, double cot_alpha) {
    return 0.5 * v_ed * (cot_theta - cot_alpha);
}

}  // namespace korval
