// EN 1992-1-1 crack control, cl. 7.3.2 to 7.3.4: one function per equation.
//
// Stresses and moduli in MPa, lengths in mm, areas in mm^2; sigma_s is the tensile
// steel stress (tension positive). No input is validated: a zero ratio or modulus
// gives an infinity or NaN, as the arithmetic does.
#pragma once

#include <span>

namespace korval {

// Eq. 7.11: s_r,max = k3 c + (k1 k2 k4) phi / rho_p,eff.
double max_crack_spacing(double k3, double cover, double k1k2k4, double phi, double rho_p_eff);

// Eq. 7.9: eps_sm - eps_cm = (sigma_s - kt (f_ct,eff / rho_p,eff)(1 + alpha_e rho_p,eff)) / E_s,
// at least 0.6 sigma_s / E_s; a NaN term yields to the other.
double mean_strain_difference(double sigma_s, double kt, double f_ct_eff, double rho_p_eff, double alpha_e,
                              double e_s);

// Eq. 7.8: w_k = s_r,max (eps_sm - eps_cm).
double crack_width_of(double s_r_max, double eps_diff);

// Eq. 7.12 with one bar per entry: sum phi^2 / sum phi, 0 when the sum is not positive.
double equivalent_bar_diameter(std::span<const double> diameters);

// Cl. 7.3.2(2): k = 1.0 for h <= 300, 0.65 for h >= 800, linear between (h in mm).
double crack_control_k(double h);

// Eq. 7.1: A_s,min = k_c k f_ct,eff A_ct / sigma_s; 0 when sigma_s <= 0.
double crack_control_min_as(double kc, double k, double fct_eff, double act, double sigma_s);

// The steel stress that a crack-width limit allows in the simplified check: 1000 w_max.
double simplified_steel_stress_limit(double w_max);

}  // namespace korval
