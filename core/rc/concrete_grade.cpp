/*
 * Derives the full EN 1992-1-1 parameter set of a grade from f_ck and its partial factors,
 * re-derives that set at an age through beta_cc, or wraps a user curve in a law-6 material. Each
 * builder fills every strength and strain field first and calls rebuild_concrete_law last, because
 * the break strains are read from those fields. The modulus helpers depend only on f_cm, the age
 * and the creep inputs, and the modifiers call them to set a service modulus.
 */
#include "concrete_grade.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "concrete_laws.hpp"
#include "value_checks.hpp"

namespace korval {

Status require_eurocode_strength(double f_ck) {
    return require_strength_in_range("f_ck", f_ck, {"the EN 1992 range", 12.0, 90.0, "30 for C30/37"});
}

ConcreteMaterial eurocode_concrete(double f_ck, double gamma_c, double alpha_cc) {
    ConcreteMaterial m;
    m.f_ck = f_ck;
    m.gamma_c = gamma_c;
    m.alpha_cc = alpha_cc;
    m.f_cm = f_ck + 8.0;
    if (f_ck <= 50.0) {
        m.f_ctm = 0.3 * std::pow(f_ck, 2.0 / 3.0);
        m.eps_c2 = 0.002;
        m.eps_cu2 = 0.0035;
        m.n = 2.0;
        m.lambda = 0.8;
        m.eta = 1.0;
        m.eps_cu1 = 0.0035;
        m.eps_c3 = 0.00175;
        m.eps_cu3 = 0.0035;
    } else {
        // c is the shared factor ((90 - f_ck) / 100)^4. At f_ck = 50 it is 0.0256, giving n =
        // 1.999 and eps_cu2 = 3.496e-3, so this branch meets the normal-strength one. At 90 it is
        // 0, giving n = 1.4 and eps_cu2 = 2.6e-3.
        const double c = std::pow((90.0 - f_ck) / 100.0, 4.0);
        m.f_ctm = 2.12 * std::log(1.0 + m.f_cm / 10.0);
        m.eps_c2 = (2.0 + 0.085 * std::pow(f_ck - 50.0, 0.53)) / 1000.0;
        m.eps_cu2 = (2.6 + 35.0 * c) / 1000.0;
        m.n = 1.4 + 23.4 * c;
        m.lambda = 0.8 - (f_ck - 50.0) / 400.0;
        m.eta = 1.0 - (f_ck - 50.0) / 200.0;
        // EN 1992 writes (98 - f_cm) / 100: the same number, as f_cm = f_ck + 8.
        m.eps_cu1 = (2.8 + 27.0 * c) / 1000.0;
        m.eps_c3 = 0.00175 + 0.00055 * (f_ck - 50.0) / 40.0;
        m.eps_cu3 = m.eps_cu2;
    }
    // For C30: f_cm = 38 and e_cm = 22000 * 3.8^0.3 ≈ 32840 MPa. With gamma_c 1.5 and alpha_cc 1,
    // f_cd = 20. eps_c1 = 0.7 * 38^0.31 / 1000 ≈ 2.16e-3, below the 2.8e-3 cap.
    m.e_cm = 22000.0 * std::pow(m.f_cm / 10.0, 0.3);
    m.f_cd = f_ck * alpha_cc / gamma_c;
    m.eps_c1 = std::min(0.7 * std::pow(m.f_cm, 0.31), 2.8) / 1000.0;
    // For C30, e_cd ≈ 27360 MPa, which makes k_sargin ≈ 1.05 * 27360 * 0.00216 / 20 ≈ 3.1.
    m.e_cd = m.e_cm / 1.2;
    // Design values, as EN 1992-1-1 5.8.6(3) asks, not E_cm and f_cm.
    m.k_sargin = 1.05 * m.e_cd * m.eps_c1 / m.f_cd;
    m.law = ConcreteLaw::ParabolaRectangle;
    rebuild_concrete_law(m);
    return m;
}

ConcreteMaterial concrete_at_age(const ConcreteMaterial& material, double s, double t) {
    if (material.specific_law) return clone_concrete_material(material);
    ConcreteMaterial aged =
        eurocode_concrete(beta_cc(s, t) * material.f_cm - 8.0, material.gamma_c, material.alpha_cc);
    // eurocode_concrete resets the law to 0 and the modifier to None, so both are copied back here
    // and the break strains are rebuilt for the restored law.
    aged.law = material.law;
    aged.service_modifier = material.service_modifier;
    rebuild_concrete_law(aged);
    return aged;
}

ConcreteMaterial concrete_from_piecewise_cubic(PiecewiseCubic curve) {
    ConcreteMaterial m;
    m.e_cm = curve.coeffs[piecewise_cubic_interval(curve, 0.0)][1];
    m.e_cd = m.e_cm;

    double peak = 0.0;
    auto sample = [&](double eps) {
        const double stress = std::fabs(piecewise_cubic_stress(curve, eps));
        if (!std::isnan(stress)) peak = std::max(peak, stress);
    };
    sample(curve.eps_min);
    sample(curve.eps_max);
    sample(0.0);
    for (double b : curve.interior_breaks) sample(b);
    // The floor of 1 keeps f_cd positive when every sample is zero or NaN.
    m.f_cd = std::max(peak, 1.0);

    m.f_ck = 0.0;
    m.gamma_c = 1.5;
    m.alpha_cc = 1.0;
    m.f_cm = 0.0;
    m.f_ctm = 0.0;
    m.n = 2.0;
    m.lambda = 0.8;
    m.eta = 1.0;
    m.k_sargin = 0.0;
    // eps_min is the compressive end of the curve, so negating it gives a positive magnitude.
    // Every strain pair stops there, whichever pair law_strain_pair reads.
    const double limit = -curve.eps_min;
    m.eps_c2 = m.eps_cu2 = m.eps_c1 = m.eps_cu1 = m.eps_c3 = m.eps_cu3 = limit;
    m.specific_law = std::move(curve);
    m.law = ConcreteLaw::UserCurve;
    rebuild_concrete_law(m);
    return m;
}

// The 0.5-day floor keeps the root finite at t = 0 and below. t = 28 gives 1, and an infinite age
// gives exp(s).
double beta_cc(double s, double t) { return std::exp(s * (1.0 - std::sqrt(28.0 / std::fmax(t, 0.5)))); }

double e_cm_28(const ConcreteMaterial& material) { return 22000.0 * std::pow(material.f_cm / 10.0, 0.3); }

double modular_ratio(const ConcreteMaterial& material, double e_ref) { return e_ref / material.e_cm; }

double aged_modulus(const ConcreteMaterial& material, double s, double t) {
    return e_cm_28(material) * std::pow(beta_cc(s, t), 0.3);
}

double creep_ponderation_modulus(const ConcreteMaterial& material, double phi, double pond, double s,
                                 std::optional<double> t) {
    const double e28 = e_cm_28(material);
    const double et = aged_modulus(material, s, t.value_or(std::numeric_limits<double>::infinity()));
    // pond = 1 leaves E_cm(t) alone and pond = 0 leaves the creep-reduced value alone; in between,
    // the two are mixed linearly.
    return (1.0 - pond) / (phi / (1.05 * e28) + 1.0 / et) + pond * et;
}

}  // namespace korval
