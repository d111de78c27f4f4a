/*
 * Evaluates the stress-strain laws of concrete, reinforcing steel and prestressing strand, and
 * builds their records from characteristic strengths. Each law is a pair of functions, stress and
 * tangent, of a signed strain (tension positive); compressive stresses come out negative. A
 * record's break_strains lists the strains where its law's slope may jump, and the section
 * integration uses them as band boundaries. The builders fill the derived fields first and set
 * break_strains last, so after editing a concrete record's law or strains, rebuild_concrete_law
 * must run to keep the cuts matching.
 */
#include "provisional_materials.hpp"

#include <algorithm>
#include <cmath>

namespace korval {

double concrete_law_stress(const ConcreteMaterial& m, double eps) {
    // e is the compressive strain as a positive magnitude.
    const double e = -eps;
    switch (m.law) {
        case 0:
            if (eps >= 0.0) return 0.0;
            // Parabola branch. For f_cd 20, eps_c2 0.002, n 2 and eps -0.001, the stress is -20 (1
            // - 0.5²) = -15.
            if (e <= m.eps_c2) return -m.f_cd * (1.0 - std::pow(1.0 + eps / m.eps_c2, m.n));
            return -m.f_cd;
        case 1:
            if (eps >= 0.0) return 0.0;
            // Rectangular block: eta f_cd applies only once compression reaches (1 - lambda)
            // eps_cu2, for example 0.2 · 0.0035 = 0.0007, and the stress is 0 below that.
            return e >= (1.0 - m.lambda) * m.eps_cu2 ? -m.eta * m.f_cd : 0.0;
        case 2: {
            if (eps >= 0.0) return 0.0;
            // Capping e at eps_cu1 holds the stress at its eps_cu1 value beyond that strain. At x
            // = 1 the fraction is (k - 1) / (k - 1) = 1, the peak -f_cd.
            const double x = std::min(e, m.eps_cu1) / m.eps_c1, k = m.k_sargin;
            return -m.f_cd * (k * x - x * x) / (1.0 + (k - 2.0) * x);
        }
        case 3:
            if (eps >= 0.0) return 0.0;
            // Linear up to eps_c3, then constant at f_cd.
            return e <= m.eps_c3 ? eps * m.f_cd / m.eps_c3 : -m.f_cd;
        case 4: return m.e_cm * eps;
        case 5: return eps < 0.0 ? m.e_cm * eps : 0.0;
        // Any other law value, including 6, gives no stress.
        default: return 0.0;
    }
}

double concrete_law_tangent(const ConcreteMaterial& m, double eps) {
    const double e = -eps;
    switch (m.law) {
        case 0:
            // Zero on the plateau and in tension. The tangent is positive because stress and
            // strain are both negative there.
            if (eps > 0.0 || e >= m.eps_c2) return 0.0;
            return m.n * m.f_cd / m.eps_c2 * std::pow(1.0 + eps / m.eps_c2, m.n - 1.0);
        case 2: {
            if (eps > 0.0 || e >= m.eps_cu1) return 0.0;
            const double x = e / m.eps_c1, k = m.k_sargin, d = 1.0 + (k - 2.0) * x;
            // This is the quotient-rule derivative of the Sargin ratio in x, divided by eps_c1.
            // Beyond eps_cu1 the tangent is 0, which matches the capped stress.
            return m.f_cd / m.eps_c1 * (d * (k - 2.0 * x) - (k - 2.0) * (k * x - x * x)) / (d * d);
        }
        case 3:
            if (eps > 0.0) return 0.0;
            // Law 1 falls to the default 0 because its stress is piecewise constant.
            return e < m.eps_c3 ? m.f_cd / m.eps_c3 : 0.0;
        case 4: return m.e_cm;
        // At eps = 0, law 5 takes the compressive stiffness.
        case 5: return eps <= 0.0 ? m.e_cm : 0.0;
        default: return 0.0;
    }
}

void rebuild_concrete_law(ConcreteMaterial& m) {
    switch (m.law) {
        // Cuts are in ascending order, from the crushing strain up to 0.
        case 0: m.break_strains = {-m.eps_cu2, -m.eps_c2, 0.0}; break;
        case 1: m.break_strains = {-m.eps_cu2, -(1.0 - m.lambda) * m.eps_cu2, 0.0}; break;
        case 2: m.break_strains = {-m.eps_cu1, -m.eps_c1, 0.0}; break;
        case 3: m.break_strains = {-m.eps_cu3, -m.eps_c3, 0.0}; break;
        case 4:
        // The only kink in these laws is the switch at zero strain.
        case 5: m.break_strains = {0.0}; break;
        // An unknown law gets no cuts, so its rings are integrated without bands.
        default: m.break_strains.clear();
    }
}

ConcreteMaterial eurocode_concrete(double f_ck, double gamma_c, double alpha_cc) {
    ConcreteMaterial m;
    m.f_ck = f_ck;
    m.gamma_c = gamma_c;
    m.alpha_cc = alpha_cc;
    m.f_cm = f_ck + 8.0;
    // Up to 50 only f_ctm is set here. The strain and shape parameters keep the record's defaults.
    if (f_ck <= 50.0) {
        m.f_ctm = 0.3 * std::pow(f_ck, 2.0 / 3.0);
    } else {
        // For f_ck 70, c = 0.2⁴ = 0.0016, which gives eps_cu2 = 2.656‰ and n of about 1.437.
        const double c = std::pow((90.0 - f_ck) / 100.0, 4);
        m.f_ctm = 2.12 * std::log(1.0 + m.f_cm / 10.0);
        m.eps_c2 = (2.0 + 0.085 * std::pow(f_ck - 50.0, 0.53)) / 1000.0;
        m.eps_cu2 = (2.6 + 35.0 * c) / 1000.0;
        m.n = 1.4 + 23.4 * c;
        m.lambda = 0.8 - (f_ck - 50.0) / 400.0;
        m.eta = 1.0 - (f_ck - 50.0) / 200.0;
        m.eps_cu1 = (2.8 + 27.0 * c) / 1000.0;
        m.eps_c3 = 0.00175 + 0.00055 * (f_ck - 50.0) / 40.0;
        m.eps_cu3 = m.eps_cu2;
    }
    m.e_cm = 22000.0 * std::pow(m.f_cm / 10.0, 0.3);
    m.f_cd = f_ck * alpha_cc / gamma_c;
    // The value is capped at 2.8‰. For f_cm 38, 0.7 · 38^0.31 is about 2.16‰.
    m.eps_c1 = std::min(0.7 * std::pow(m.f_cm, 0.31), 2.8) / 1000.0;
    m.e_cd = m.e_cm / 1.2;
    // This needs e_cd, eps_c1 and f_cd, so it must come after them.
    m.k_sargin = 1.05 * m.e_cd * m.eps_c1 / m.f_cd;
    // Runs last so the cuts use the final strains.
    rebuild_concrete_law(m);
    return m;
}

double steel_law_stress(const SteelMaterial& s, double eps) {
    const double a = std::fabs(eps);
    // Symmetric bilinear law. Without hardening the slope is 0, giving a flat plateau at f_yd.
    const double magnitude = a <= s.eps_yd ? s.e_s * a : s.f_yd + (a - s.eps_yd) * s.slope;
    return std::copysign(magnitude, eps);
}

double steel_law_tangent(const SteelMaterial& s, double eps) {
    return std::fabs(eps) <= s.eps_yd ? s.e_s : s.slope;
}

SteelMaterial eurocode_steel(double f_yk, double gamma_s, bool hardening) {
    SteelMaterial s;
    s.f_yk = f_yk;
    s.gamma_s = gamma_s;
    s.f_yd = f_yk / gamma_s;
    // For f_yk 500 and gamma_s 1.15, f_yd is about 434.8 and eps_yd about 0.002174.
    s.eps_yd = s.f_yd / s.e_s;
    s.hardening = hardening;
    // The line runs from f_yd at eps_yd to k f_yd at eps_uk. With the defaults that is 34.8 /
    // 0.0478, about 727 MPa.
    s.slope = hardening ? (s.k * s.f_yd - s.f_yd) / (s.eps_uk - s.eps_yd) : 0.0;
    s.break_strains = {-s.eps_ud, -s.eps_yd, s.eps_yd, s.eps_ud};
    return s;
}

namespace {

// Strain of the strand law (law 2) at a stress magnitude b.
double strand_curve_strain(const StrandMaterial& p, double b) {
    double strain = b / p.e_p;
    // Above 0.9 f_p01k the strain is the elastic part plus 100 (b / f_p01k - 0.9)^5.
    if (b > 0.9 * p.f_p01k) strain += 100.0 * std::pow(b / p.f_p01k - 0.9, 5);
    return strain;
}

double strand_curve_stress(const StrandMaterial& p, double a) {
    // Bisection between 0.9 f_p01k and twice the larger strength, where the curve's strain only
    // grows with stress. It stops after 200 halvings or at a width of 1e-9. A strain past the
    // curve's value at hi returns close to hi.
    double lo = 0.9 * p.f_p01k, hi = 2.0 * std::max(p.f_pk, p.f_p01k);
    for (int step = 0; step < 200; ++step) {
        const double m = 0.5 * (lo + hi);
        if (a > strand_curve_strain(p, m)) lo = m; else hi = m;
        if (hi - lo < 1e-9) break;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

double strand_law_stress(const StrandMaterial& p, double eps) {
    const double a = std::fabs(eps);
    double b = 0.0;
    switch (p.law) {
        case 0: b = a <= p.plateau_strain ? p.e_p * a : p.plateau_stress; break;
        case 1: b = a <= p.eps_pd ? p.e_p * a : p.f_pd + (a - p.eps_pd) * p.slope; break;
        // Elastic up to the strain of 0.9 f_p01k; beyond it the curve is inverted numerically.
        default: b = a <= 0.9 * p.f_p01k / p.e_p ? p.e_p * a : strand_curve_stress(p, a);
    }
    return std::copysign(b, eps);
}

double strand_law_tangent(const StrandMaterial& p, double eps) {
    const double a = std::fabs(eps);
    switch (p.law) {
        case 0: return a <= p.plateau_strain ? p.e_p : 0.0;
        case 1: return a <= p.eps_pd ? p.e_p : p.slope;
        default: {
            if (a <= 0.9 * p.f_p01k / p.e_p) return p.e_p;
            const double s = strand_curve_stress(p, a);
            // This is the reciprocal of dε/dσ, where the fifth-power term differentiates to 500 (s
            // / f_p01k - 0.9)^4 / f_p01k.
            return 1.0 / (500.0 * std::pow(s / p.f_p01k - 0.9, 4) / p.f_p01k + 1.0 / p.e_p);
        }
    }
}

double strand_law_strain(const StrandMaterial& p, double sigma) {
    const double b = std::fabs(sigma);
    double a = 0.0;
    switch (p.law) {
        case 0: a = b <= p.plateau_stress ? b / p.e_p : p.plateau_strain; break;
        case 1: a = b <= p.f_pd ? b / p.e_p : (b - p.f_pd) / p.slope + p.eps_pd; break;
        // Law 2 is closed form in this direction. For law 0, any stress above the plateau maps to
        // plateau_strain.
        default: a = strand_curve_strain(p, b);
    }
    return std::copysign(a, sigma);
}

StrandMaterial eurocode_strand(double f_p01k, double f_pk, double gamma_p, std::uint8_t law) {
    StrandMaterial p;
    p.f_p01k = f_p01k;
    p.f_pk = f_pk;
    p.gamma_p = gamma_p;
    p.k = f_pk / f_p01k;
    p.law = law;
    p.f_pd = f_p01k / gamma_p;
    p.eps_pd = p.f_pd / p.e_p;
    p.plateau_stress = p.f_pd;
    p.plateau_strain = p.plateau_stress / p.e_p;
    // Only law 1 gets a top-branch slope; it runs from f_pd at eps_pd to k f_pd at eps_ud.
    p.slope = law == 1 ? (p.k * p.f_pd - p.f_pd) / (p.eps_ud - p.eps_pd) : 0.0;
    // Law 2 also takes eps_pd as its inner cut.
    const double e = law == 0 ? p.plateau_strain : p.eps_pd;
    p.break_strains = {-p.eps_ud, -e, e, p.eps_ud};
    return p;
}

}  // namespace korval
