// The EN 1992 coefficient set shared by the concrete checks, and the options of a
// justification. Both are plain values built by a binding for one call: copied
// from the defaults below, at most one field changed, read by the engine.
#pragma once

#include <cstdint>

#include "options.hpp"

namespace korval {

struct Ec2Params {
    double gamma_c;        // partial factor of concrete (carried, read by no check)
    double gamma_s;        // reinforcing steel; the shear check's f_ywd = f_ywk / gamma_s
    double gamma_p;        // prestressing steel (carried, read by no check)
    double alpha_cc;       // long-term coefficient (carried, read by no check)
    double k_sls_char;     // concrete compression limit / f_ck, characteristic combination
    double k_sls_qp;       // the same, quasi-permanent
    double k_sls_freq;     // the same, frequent
    double k_sls_steel;    // steel tension limit / f_yk
    double crack_k1;       // bond coefficient of s_r,max (EN 1992 7.3.4)
    double crack_k2;       // strain-distribution coefficient of s_r,max in bending (Eq. 7.13 scales it)
    double crack_k3;       // cover coefficient of s_r,max
    double crack_k4;       // bar coefficient of s_r,max
    double kt;             // load-duration factor of eps_sm - eps_cm
    double w_max;          // crack-width limit (mm) when neither steel nor exposure gives one
    double c_rdc_num;      // numerator of C_Rd,c, divided by the concrete's gamma_c
    double v_min_coeff;    // v_min = v_min_coeff k^1.5 f_ck^0.5
    double shear_k1;       // coefficient of k1 sigma_cp
    double nu_coeff;       // nu = nu_coeff (1 - f_ck / 250)
    double alpha_cw;       // stress-state coefficient of the strut resistance
    double cot_theta_min;  // bounds of the strut's cot theta
    double cot_theta_max;
};

inline constexpr Ec2Params default_ec2_params = {
    1.5, 1.15, 1.15, 1.0, 0.6, 0.45, 0.6, 0.8, 0.8, 0.5, 3.4, 0.425, 0.4, 0.3, 0.18, 0.035, 0.15, 0.6, 1.0, 1.0, 2.5,
};

struct JustifyOptions {
    std::uint64_t n_points = 24;  // neutral-axis angles per interaction diagram (at least 8 used)
    Ec2Params params = default_ec2_params;
    FixedComponent fixer = FixedComponent::N;                // how the ultimate utilisation is measured
    DeformationMode deformation = DeformationMode::Bornees;  // bounded: equilibrium and strains decide too
    bool pivot_c = true;                                     // centroid strain checked against eps_c2
    bool crack = false;  // crack width on the cracked service verdicts of sections without tendons
};

}  // namespace korval
