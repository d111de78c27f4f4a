// Crack width of EN 1992-1-1 cl. 7.3.4: the inputs of the formula derived from a
// section under service actions, the formula itself (shared by the section method,
// the module function and the justification), and the simplified stress check of
// cl. 7.3.3.
//
// Lengths in mm, areas in mm^2, stresses and moduli in MPa.
#pragma once

#include <array>
#include <optional>

#include "ec2_params.hpp"
#include "error.hpp"
#include "rc/concrete_section.hpp"

namespace korval {

struct CrackWidthInputs {
    double sigma_s = 0.0;    // largest stress of the tensile bars, at least 0
    double a_c_eff = 0.0;    // effective tension area A_c,eff
    double rho_p_eff = 0.0;  // A_s / A_c,eff
    double h_c_ef = 0.0;     // depth of the effective tension area
    double cover = 0.0;      // from the tension face to the nearest tensile bar's surface
    double phi_eq = 0.0;     // equivalent bar diameter (Eq. 7.12)
    double a_s = 0.0;        // area of the tensile bars
    double d = 0.0;          // compressed face to the tensile bars' centroid
    double alpha_e = 0.0;    // E_s / E_cm
    double f_ct_eff = 0.0;   // f_ctm of the base concrete
    double e_s = 0.0;        // E_s of the first tensile bar
    double k2 = 0.5;         // Eq. 7.13 from the cracked state: 0.5 in bending, 1 in pure tension
};

// k2 of a section with a fibre that is not in tension.
inline constexpr double bending_crack_k2 = 0.5;

// The inputs under the cracked elastic state of `action` ([n, m_y, m_x]), or none
// when no bar is in tension, the tensile area is not positive or the effective
// tension area is empty. In bending the tension face is the bottom when the tensile
// bars' centroid lies below the gross centroid, else the top. When the whole outline
// is in tension, A_c,eff gathers the strip of each face that has tensile bars on its
// side of the centroid, and h_c,ef and d are the larger of the two faces'. At a face,
// h_c,ef is min(2.5 (h - d), h / 2), without the (h - x) / 3 bound. k2 takes the
// outline's extreme strains. Fails when the state finds no equilibrium or the outline
// is degenerate.
Result<std::optional<CrackWidthInputs>> crack_width_inputs(const ConcreteSection& section,
                                                           std::array<double, 3> action);

struct CrackFormulaResult {
    double s_r_max = 0.0;   // mm
    double eps_diff = 0.0;  // eps_sm - eps_cm
    double w_k = 0.0;       // mm
};

// The coefficients of s_r,max that the section method and the module function fix.
inline constexpr double standard_crack_k3 = 3.4;
inline constexpr double standard_crack_k1k2k4 = 0.17;
// The justification takes k1 k2 k4 as a product of its set; the default set gives
// the same double, so both roads agree to the bit. Both are products in bending.
static_assert(default_ec2_params.crack_k1 * default_ec2_params.crack_k2 * default_ec2_params.crack_k4 ==
              standard_crack_k1k2k4);
static_assert(default_ec2_params.crack_k2 == bending_crack_k2);

// Eq. 7.11, 7.9 and 7.8 in turn; phi_eq the equivalent bar diameter.
CrackFormulaResult crack_width_from_inputs(double sigma_s, double cover, double phi_eq, double rho_p_eff,
                                           double f_ct_eff, double alpha_e, double e_s, double kt, double k3,
                                           double k1k2k4);

// The formula over a section's inputs. `k1k2k4` is the product in bending; the
// inputs' own k2 scales it (by 1 exactly in bending).
CrackFormulaResult section_crack_formula(const CrackWidthInputs& in, double kt, double k3, double k1k2k4);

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

// The section's crack width with the standard coefficients and the caller's kt; a
// zero width, judged against w_max, when nothing is in tension.
Result<CrackWidth> section_crack_width(const ConcreteSection& section, std::array<double, 3> action, double kt,
                                       double w_max);

}  // namespace korval
