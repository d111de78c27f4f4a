// The time-dependent deformation of concrete: creep coefficient, total shrinkage
// strain and effective modulus. Ordinary concrete follows EN 1992-1-1 (3.1.4 and
// Annex B); the silica-fume options follow the high-performance model of
// EN 1992-2 Annex B.
//
// Ages in days from casting, relative humidity in percent, notional size h0 =
// 2 A_c / u in mm, strengths in MPa. Shrinkage is a positive magnitude. The
// equations take any value; the caller's humidity and notional size are checked
// where a model is made. An age t = +inf takes the limit of each development law of
// t - t0 (1, the final value).
#pragma once

#include "error.hpp"
#include "options.hpp"

namespace korval {

struct TimeDependent {
    double f_ck = 0.0;  // f_cm = f_ck + 8
    double rh = 70.0;
    double h0 = 200.0;
    CementClass cement = CementClass::N;
    SilicaFumeModel silica = SilicaFumeModel::Normal;
};

// The model of a humidity rh in (0, 100] percent and a notional size h0 > 0, +inf
// being a sealed member that never dries; fails naming the first outside. A humidity
// above 100 would make the drying shrinkage negative, down to -inf.
Result<TimeDependent> make_time_dependent(double f_ck, double rh, double h0, CementClass cement,
                                          SilicaFumeModel silica);

// phi(t, t0); 0 for t <= t0.
double creep_coefficient_phi(const TimeDependent& model, double t, double t0);
// eps_cs(t, ts), drying from age ts.
double shrinkage_strain(const TimeDependent& model, double t, double ts);
// E_c,eff = e_cm / (1 + chi phi(t, t0)).
double effective_modulus(const TimeDependent& model, double e_cm, double t, double t0, double chi);

// --- The equations, each as written in the code.

// Cement-class constants: s of 3.2, alpha of B.9, alpha_ds2 and 220 + 110 alpha_ds1 of B.11.
struct CementConstants {
    double s, alpha, alpha_ds2, drying_base;
};
CementConstants cement_constants(CementClass cement);

// EN 1992-1-1 (3.2): beta_cc(t) = exp(s (1 - sqrt(28 / t))), t floored at 0.5 day.
double strength_development(double s, double t);
// (B.9): t0 adjusted for the cement class, at least 0.5 day.
double adjusted_loading_age(double t0, double alpha);
// (B.4): beta(f_cm) = 16.8 / sqrt(f_cm).
double beta_fcm(double f_cm);
// (B.5): beta(t0) = 1 / (0.1 + t0^0.2).
double beta_t0(double t0);
// (B.3a, B.3b): phi_RH, the alpha factors applied above f_cm = 35.
double phi_rh(double rh, double h0, double f_cm);
// (B.8a, B.8b): beta_H, capped at 1500 (times alpha_3 above f_cm = 35).
double beta_h(double rh, double h0, double f_cm);
// (B.7): beta_c(t, t0) = ((t - t0) / (beta_H + t - t0))^0.3.
double beta_c(double t, double t0, double beta_h);
// (3.11) to (3.13): autogenous shrinkage eps_ca(t).
double autogenous_shrinkage(double f_ck, double t);
// (B.11): basic drying shrinkage eps_cd,0.
double basic_drying_shrinkage(double f_ck, double rh, CementClass cement);
// (3.10): beta_ds(t, ts); 0 until drying starts.
double beta_ds(double t, double ts, double h0);
// Table 3.3: k_h, interpolated in h0; 0.70 beyond 500 mm and for a NaN h0.
double k_h(double h0);

// EN 1992-2 Annex B, high-performance concrete with or without silica fume.
// The drying factor K(f_ck) of drying creep and drying shrinkage: 18 up to 55 MPa,
// then 30 - 0.21 f_ck.
double silica_drying_factor(double f_ck);
// Basic plus drying creep, for t > t0.
double silica_creep(const TimeDependent& model, double t, double t0);
// Autogenous shrinkage at age t: from the strength ratio before 28 days, then the
// long-term law (not clamped).
double silica_autogenous_shrinkage(const TimeDependent& model, double t);
// Autogenous plus drying shrinkage once t > ts.
double silica_shrinkage(const TimeDependent& model, double t, double ts);

}  // namespace korval
