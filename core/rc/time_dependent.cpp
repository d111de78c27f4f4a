/*
 * Computes concrete creep and shrinkage with the EN 1992 Annex B formulas and a silica-fume
 * variant. make_time_dependent checks rh and h0 before building a model. creep_coefficient_phi and
 * shrinkage_strain return the standard product formulas for the Normal model and the silica_creep
 * and silica_shrinkage forms otherwise. effective_modulus divides e_cm by 1 + chi phi. Each
 * development law passes through developed_at_infinite_age, so an infinite age yields its limit
 * instead of inf/inf.
 */
#include "time_dependent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "panic.hpp"
#include "text.hpp"
#include "value_checks.hpp"

namespace korval {

namespace {

// EN 1992-2 Annex B constants of the two silica options; phi_b0 of the
// silica-fume concrete depends on f_cm(t0) and is computed in silica_creep.
struct SilicaConstants {
    double phi_b0, a, b, phi_d0, beta_cd;
};

SilicaConstants silica_constants(SilicaFumeModel silica) {
    // The zero phi_b0 of the With model is never used: silica_creep computes it from f_cm(t0).
    if (silica == SilicaFumeModel::With) return {0.0, 0.37, 2.8, 1000.0, 0.007};
    return {1.4, 0.4, 3.1, 3200.0, 0.021};
}

// Every development law of the code has the form d / (d + c) of the time d elapsed
// since loading or the start of drying (c >= 0 a time scale, possibly under a power).
// At d = +inf (an infinite age) the quotient is inf/inf; the law takes its limit
// instead: 1, or 0 when the scale is infinite too (a law that never starts, like the
// drying of a sealed member of infinite notional size). None before that age.
std::optional<double> developed_at_infinite_age(double elapsed, double scale) {
    // A finite elapsed time or a NaN scale yields nullopt, so the caller's formula runs and NaN
    // propagates.
    if (elapsed != std::numeric_limits<double>::infinity() || std::isnan(scale)) return std::nullopt;
    return std::isinf(scale) ? 0.0 : 1.0;
}

// 72 exp(-0.046 f_ck) + 75 - RH: the humidity term of drying creep and shrinkage.
double silica_humidity_term(double f_ck, double rh) { return 72.0 * std::exp(-0.046 * f_ck) + 75.0 - rh; }

}  // namespace

Result<TimeDependent> make_time_dependent(double f_ck, double rh, double h0, CementClass cement,
                                          SilicaFumeModel silica) {
    Status humidity = require_in_domain("rh", rh, ValueDomain::Positive);
    if (!humidity.ok()) return std::move(humidity.error());
    // A humidity of exactly 100 passes.
    if (rh > 100.0) {
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "rh must be a relative humidity of at most 100 percent, got " + plain_decimal(rh));
    }
    // h0 may be infinite, which makes the drying laws never start.
    Status size = require_in_domain("h0", h0, ValueDomain::PositiveOrInfinite);
    if (!size.ok()) return std::move(size.error());
    return TimeDependent{f_ck, rh, h0, cement, silica};
}

CementConstants cement_constants(CementClass cement) {
    switch (cement) {
        case CementClass::S: return {0.38, -1.0, 0.13, 550.0};
        case CementClass::N: return {0.25, 0.0, 0.12, 660.0};
        case CementClass::R: return {0.2, 1.0, 0.11, 880.0};
    }
    // Reached only for a value outside S, N and R.
    panic("cement class out of range");
}

// The age is floored at 0.5 day; at t = 28 the exponent is 0, so the factor is 1.
double strength_development(double s, double t) { return std::exp(s * (1.0 - std::sqrt(28.0 / std::max(t, 0.5)))); }

double adjusted_loading_age(double t0, double alpha) {
    // With alpha 0, t0 = 28 stays 28. The result is floored at 0.5 day.
    return std::max(t0 * std::pow(9.0 / (2.0 + std::pow(t0, 1.2)) + 1.0, alpha), 0.5);
}

// Example: f_cm 38 gives 16.8 / 6.164, about 2.725.
double beta_fcm(double f_cm) { return 16.8 / std::sqrt(f_cm); }

// Example: t0 = 28 gives 28^0.2 of about 1.947, so the result is about 0.489.
double beta_t0(double t0) { return 1.0 / (0.1 + std::pow(t0, 0.2)); }

double phi_rh(double rh, double h0, double f_cm) {
    // Example: rh 50 and h0 200 give r = 0.5 / (0.1 * 5.848), about 0.855.
    const double r = (1.0 - rh / 100.0) / (0.1 * std::cbrt(h0));
    if (f_cm <= 35.0) return 1.0 + r;
    return (1.0 + r * std::pow(35.0 / f_cm, 0.7)) * std::pow(35.0 / f_cm, 0.2);
}

double beta_h(double rh, double h0, double f_cm) {
    const double humidity = 1.5 * (1.0 + std::pow(0.012 * rh, 18.0)) * h0;
    // The cap is 1500, or 1500 alpha_3 above 35 MPa, so a large h0 saturates.
    if (f_cm <= 35.0) return std::min(humidity + 250.0, 1500.0);
    const double alpha_3 = std::pow(35.0 / f_cm, 0.5);
    return std::min(humidity + 250.0 * alpha_3, 1500.0 * alpha_3);
}

double beta_c(double t, double t0, double beta_h) {
    // Outside an infinite age, t - t0 is finite; creep_coefficient_phi already returns 0 for t <=
    // t0.
    if (const std::optional<double> limit = developed_at_infinite_age(t - t0, beta_h)) return *limit;
    return std::pow((t - t0) / (beta_h + t - t0), 0.3);
}

double autogenous_shrinkage(double f_ck, double t) {
    // Concrete with f_ck at or below 10 MPa gets no autogenous shrinkage.
    return 2.5 * std::max(f_ck - 10.0, 0.0) * 1e-6 * (1.0 - std::exp(-0.2 * std::sqrt(t)));
}

double basic_drying_shrinkage(double f_ck, double rh, CementClass cement) {
    const CementConstants c = cement_constants(cement);
    const double rh_ratio = rh / 100.0;
    return 0.85 * c.drying_base * std::exp(-c.alpha_ds2 * (f_ck + 8.0) / 10.0) * 1e-6 * 1.55 *
           (1.0 - rh_ratio * rh_ratio * rh_ratio);
}

double beta_ds(double t, double ts, double h0) {
    // Returns 0 before drying starts, and also for NaN times.
    if (!(t > ts)) return 0.0;
    // An infinite h0 makes the scale infinite, so a finite age gives 0 and an infinite one gets
    // the limit 0.
    const double scale = 0.04 * std::sqrt(h0 * h0 * h0);
    if (const std::optional<double> limit = developed_at_infinite_age(t - ts, scale)) return *limit;
    return (t - ts) / ((t - ts) + scale);
}

double k_h(double h0) {
    // Table 3.3: (h0, k_h) pairs.
    constexpr double table[4][2] = {{100.0, 1.0}, {200.0, 0.85}, {300.0, 0.75}, {500.0, 0.70}};
    // Below 100 mm k_h stays at 1.0. Between table rows it is interpolated linearly: h0 250 gives
    // w 0.5 and k_h 0.80.
    if (h0 <= table[0][0]) return table[0][1];
    for (int i = 1; i < 4; ++i) {
        if (h0 <= table[i][0]) {
            const double w = (h0 - table[i - 1][0]) / (table[i][0] - table[i - 1][0]);
            return table[i - 1][1] + w * (table[i][1] - table[i - 1][1]);
        }
    }
    return 0.70;  // above 500 mm, and NaN
}

// Example: f_ck 60 gives 30 - 12.6 = 17.4, just below the 18 used up to 55.
double silica_drying_factor(double f_ck) { return f_ck <= 55.0 ? 18.0 : 30.0 - 0.21 * f_ck; }

double silica_creep(const TimeDependent& model, double t, double t0) {
    const SilicaConstants c = silica_constants(model.silica);
    const double d = t - t0;
    // f_cm(t0) = (f_ck + 8) times the strength development at the loading age.
    const double f_cm_t0 = (model.f_ck + 8.0) * strength_development(cement_constants(model.cement).s, t0);
    const double phi_b0 = model.silica == SilicaFumeModel::With ? 3.6 / std::pow(f_cm_t0, 0.37) : c.phi_b0;
    const double basic_scale = c.a * std::exp(c.b * f_cm_t0 / model.f_ck);
    // Basic creep develops in sqrt(d), so the infinite-age test is applied to sqrt(d).
    const std::optional<double> basic_limit = developed_at_infinite_age(std::sqrt(d), basic_scale);
    const double basic =
        basic_limit ? phi_b0 * *basic_limit : phi_b0 * std::sqrt(d) / (std::sqrt(d) + basic_scale);
    const double drying_final =
        c.phi_d0 * 1e-6 * silica_drying_factor(model.f_ck) * silica_humidity_term(model.f_ck, model.rh);
    // The drying scale grows with h0 squared; an infinite h0 gives a drying term of 0.
    const double drying_scale = c.beta_cd * model.h0 * model.h0;
    const std::optional<double> drying_limit = developed_at_infinite_age(d, drying_scale);
    const double drying = drying_limit ? drying_final * *drying_limit : drying_final * d / (d + drying_scale);
    return basic + drying;
}

double silica_autogenous_shrinkage(const TimeDependent& model, double t) {
    const double f_ck = model.f_ck;
    // From 28 days on, a closed form in t applies. Earlier ages use the strength ratio q, and q
    // below 0.1 gives no shrinkage.
    if (t >= 28.0) return (2.8 - 1.1 * std::exp(-t / 96.0)) * (f_ck - 20.0) * 1e-6;
    const double q = (f_ck + 8.0) * strength_development(cement_constants(model.cement).s, t) / f_ck;
    if (q < 0.1) return 0.0;
    return std::max((2.2 * q - 0.2) * (f_ck - 20.0) * 1e-6, 0.0);
}

double silica_shrinkage(const TimeDependent& model, double t, double ts) {
    const double autogenous = silica_autogenous_shrinkage(model, t);
    // Before drying starts only autogenous shrinkage counts.
    if (t <= ts) return autogenous;
    const double scale = silica_constants(model.silica).beta_cd * model.h0 * model.h0;
    const double drying_final = 1e-6 * silica_drying_factor(model.f_ck) * silica_humidity_term(model.f_ck, model.rh);
    if (const std::optional<double> limit = developed_at_infinite_age(t - ts, scale)) {
        return autogenous + drying_final * *limit;
    }
    return autogenous + drying_final * (t - ts) / (scale + (t - ts));
}

double creep_coefficient_phi(const TimeDependent& model, double t, double t0) {
    // There is no creep before or at loading.
    if (t <= t0) return 0.0;
    if (model.silica != SilicaFumeModel::Normal) return silica_creep(model, t, t0);
    const double f_cm = model.f_ck + 8.0;
    const double t0a = adjusted_loading_age(t0, cement_constants(model.cement).alpha);
    // (B.1) and (B.2): phi = phi_RH beta(f_cm) beta(t0) beta_c(t, t0), beta_c on the unadjusted age.
    return phi_rh(model.rh, model.h0, f_cm) * beta_fcm(f_cm) * beta_t0(t0a) *
           beta_c(t, t0, beta_h(model.rh, model.h0, f_cm));
}

double shrinkage_strain(const TimeDependent& model, double t, double ts) {
    if (model.silica != SilicaFumeModel::Normal) return silica_shrinkage(model, t, ts);
    // (3.8) with (3.9): eps_cs = eps_ca + beta_ds k_h eps_cd,0.
    return autogenous_shrinkage(model.f_ck, t) +
           beta_ds(t, ts, model.h0) * k_h(model.h0) * basic_drying_shrinkage(model.f_ck, model.rh, model.cement);
}

double effective_modulus(const TimeDependent& model, double e_cm, double t, double t0, double chi) {
    // chi 0 returns e_cm unchanged. phi 2 with chi 0.8 divides it by 2.6.
    return e_cm / (chi * creep_coefficient_phi(model, t, t0) + 1.0);
}

}  // namespace korval
