/*
 * Evaluates the crack-control equations as plain arithmetic on doubles, with no shared state;
 * crack_width_of multiplies the outputs of max_crack_spacing and mean_strain_difference, and the
 * other functions stand alone.
 */
#include "crack_formulas.hpp"

#include <cmath>

namespace korval {

double max_crack_spacing(double k3, double cover, double k1k2k4, double phi, double rho_p_eff) {
    return k3 * cover + k1k2k4 * phi / rho_p_eff;
}

double mean_strain_difference(double sigma_s, double kt, double f_ct_eff, double rho_p_eff, double alpha_e,
                              double e_s) {
    const double relieved = (sigma_s - kt * (f_ct_eff / rho_p_eff) * (1.0 + alpha_e * rho_p_eff)) / e_s;
    // Example: sigma_s 250 and E_s 200000 give a floor of 0.00075, which governs whenever the
    // relieved strain is smaller.
    return std::fmax(relieved, 0.6 * sigma_s / e_s);
}

double crack_width_of(double s_r_max, double eps_diff) { return s_r_max * eps_diff; }

double equivalent_bar_diameter(std::span<const double> diameters) {
    double sum = 0.0, sum_squares = 0.0;
    for (double phi : diameters) {
        sum += phi;
        sum_squares += phi * phi;
    }
    // Bars of 12 and 20 give (144 + 400) / 32 = 17.
    return sum > 0.0 ? sum_squares / sum : 0.0;
}

double crack_control_k(double h) {
    if (h <= 300.0) return 1.0;
    if (h >= 800.0) return 0.65;
    // h 550 gives 1 - 250 x 0.35 / 500 = 0.825.
    return 1.0 + (h - 300.0) * -0.35 / 500.0;
}

double crack_control_min_as(double kc, double k, double fct_eff, double act, double sigma_s) {
    if (sigma_s <= 0.0) return 0.0;
    return kc * k * fct_eff * act / sigma_s;
}

double simplified_steel_stress_limit(double w_max) { return 1000.0 * w_max; }

}  // namespace korval
