#include "shear_formulas.hpp"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "text.hpp"

namespace korval {

namespace {

// A design shear resistance is never negative: an axial tension (sigma_cp < 0) can
// take the whole of Eq. 6.2 below zero. A NaN stays NaN, unlike std::fmax.
double non_negative(double stress) { return stress < 0.0 ? 0.0 : stress; }

// Eqs. 6.13 and 6.14 are undefined where a strut or link angle is 0 or 180 degrees
// (an infinite cotangent gives inf * 0 or inf / inf) or not a number: the first
// such term, by its argument name, is refused.
Status require_defined_angle_terms(std::initializer_list<std::pair<const char*, double>> terms) {
    for (const auto& [name, value] : terms) {
        if (std::isfinite(value)) continue;
        std::string detail(name);
        detail += " must be finite, for an angle strictly between 0 and 180 degrees, got ";
        detail += plain_decimal(value);
        return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
    }
    return success();
}

}  // namespace

double v_rd_c(double c_rdc, double k, double rho_l, double f_ck, double sigma_cp, double b_w, double d, double k1,
              double v_min) {
    const double cracked = (c_rdc * k) * std::pow((rho_l * 100.0) * f_ck, 0.3333333333333333) + sigma_cp * k1;
    const double floor = sigma_cp * k1 + v_min;
    return non_negative(std::fmax(cracked, floor)) * b_w * d;
}

double v_rd_c_min(double sigma_cp, double b_w, double d, double k1, double v_min) {
    return non_negative(sigma_cp * k1 + v_min) * b_w * d;
}

Result<double> v_rd_s(double asw_s, double z, double f_ywd, double cot_theta, double cot_alpha, double sin_alpha) {
    Status defined =
        require_defined_angle_terms({{"cot_theta", cot_theta}, {"cot_alpha", cot_alpha}, {"sin_alpha", sin_alpha}});
    if (!defined.ok()) return std::move(defined.error());
    return ((asw_s * z * f_ywd) * (cot_theta + cot_alpha)) * sin_alpha;
}

Result<double> v_rd_max(double alpha_cw, double b_w, double z, double nu1, double f_cd, double cot_theta,
                        double cot_alpha) {
    Status defined = require_defined_angle_terms({{"cot_theta", cot_theta}, {"cot_alpha", cot_alpha}});
    if (!defined.ok()) return std::move(defined.error());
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
