/*
 * Evaluates the stress and tangent of each concrete law from the fields of one ConcreteMaterial,
 * and lists the strains where that law changes branch along with the strain pair bounding it.
 * Stress and tangent switch on the same tag and change branch at the strains rebuild_concrete_law
 * lists, so each interval between listed strains lies inside one branch. Each switch ends in a
 * panic that only a tag outside the seven enumerators can reach.
 */
#include "concrete_laws.hpp"

#include <algorithm>
#include <cmath>

#include "panic.hpp"

namespace korval {

namespace {

// Sargin's ratio (k x - x^2) / (1 + (k - 2) x) at x = compression / eps_c1.
double sargin_ratio(double k, double x) { return (k * x - x * x) / (1.0 + (k - 2.0) * x); }

}  // namespace

double concrete_law_stress(const ConcreteMaterial& m, double eps) {
    if (std::isnan(eps)) return eps;  // no branch test may turn it into a plausible stress
    const double e = -eps;  // compressive magnitude
    switch (m.law) {
        case ConcreteLaw::ParabolaRectangle:
            if (eps >= 0.0) return 0.0;
            // With eps_c2 0.002, n 2, f_cd 20 and eps = -0.001: 1 + eps / eps_c2 = 0.5, so the
            // stress is -20 (1 - 0.25) = -15 MPa.
            if (e <= m.eps_c2) return -m.f_cd * (1.0 - std::pow(1.0 + eps / m.eps_c2, m.n));
            return -m.f_cd;
        case ConcreteLaw::RectangularBlock:
            if (eps >= 0.0) return 0.0;
            // With lambda 0.8 and eps_cu2 3.5e-3, the block starts at a compression of 0.7e-3.
            // Below that the stress is 0; from it on, -eta f_cd.
            return e >= (1.0 - m.lambda) * m.eps_cu2 ? -m.eta * m.f_cd : 0.0;
        case ConcreteLaw::Sargin:
            if (eps >= 0.0) return 0.0;
            return -m.f_cd * sargin_ratio(m.k_sargin, std::min(e, m.eps_cu1) / m.eps_c1);
        case ConcreteLaw::Bilinear:
            if (eps >= 0.0) return 0.0;
            // The linear branch reaches -f_cd exactly at -eps_c3, so the two branches meet without
            // a jump.
            return e <= m.eps_c3 ? eps * m.f_cd / m.eps_c3 : -m.f_cd;
        case ConcreteLaw::ServiceLinear:
            // Law 4 is the only law here that carries tension.
            return m.e_cm * eps;
        case ConcreteLaw::ServiceNoTension:
            return eps < 0.0 ? m.e_cm * eps : 0.0;
        case ConcreteLaw::UserCurve:
            // Without a curve, law 6 gives zero stress rather than failing; its tangent does the
            // same.
            return m.specific_law ? piecewise_cubic_stress(*m.specific_law, eps) : 0.0;
    }
    panic("unknown concrete law tag");
}

double concrete_law_tangent(const ConcreteMaterial& m, double eps) {
    if (std::isnan(eps)) return eps;
    const double e = -eps;
    switch (m.law) {
        case ConcreteLaw::ParabolaRectangle:
            if (eps > 0.0 || e >= m.eps_c2) return 0.0;
            return m.n * m.f_cd / m.eps_c2 * std::pow(1.0 + eps / m.eps_c2, m.n - 1.0);
        case ConcreteLaw::RectangularBlock:
            return 0.0;
        case ConcreteLaw::Sargin: {
            // A zero slope from eps_cu1 on matches the stress held at its crushing value.
            if (eps > 0.0 || e >= m.eps_cu1) return 0.0;
            const double k = m.k_sargin;
            const double x = e / m.eps_c1;
            const double d = 1.0 + (k - 2.0) * x;
            // This is the quotient rule on kx - x^2 over d, times 1 / eps_c1. Since x grows as eps
            // falls and the stress carries a minus sign, the slope is positive while the
            // compressive stress rises.
            return m.f_cd / m.eps_c1 * (d * (k - 2.0 * x) - (k - 2.0) * (k * x - x * x)) / (d * d);
        }
        case ConcreteLaw::Bilinear:
            if (eps > 0.0 || e >= m.eps_c3) return 0.0;
            return m.f_cd / m.eps_c3;
        case ConcreteLaw::ServiceLinear:
            return m.e_cm;
        case ConcreteLaw::ServiceNoTension:
            return eps <= 0.0 ? m.e_cm : 0.0;
        case ConcreteLaw::UserCurve:
            return m.specific_law ? piecewise_cubic_tangent(*m.specific_law, eps) : 0.0;
    }
    panic("unknown concrete law tag");
}

void rebuild_concrete_law(ConcreteMaterial& m) {
    switch (m.law) {
        case ConcreteLaw::ParabolaRectangle:
            m.break_strains = {-m.eps_cu2, -m.eps_c2, 0.0};
            return;
        case ConcreteLaw::RectangularBlock:
            m.break_strains = {-m.eps_cu2, -(1.0 - m.lambda) * m.eps_cu2, 0.0};
            return;
        case ConcreteLaw::Sargin:
            m.break_strains = {-m.eps_cu1, -m.eps_c1, 0.0};
            return;
        case ConcreteLaw::Bilinear:
            m.break_strains = {-m.eps_cu3, -m.eps_c3, 0.0};
            return;
        case ConcreteLaw::ServiceLinear:
        case ConcreteLaw::ServiceNoTension:
            m.break_strains = {0.0};
            return;
        case ConcreteLaw::UserCurve:
            if (m.specific_law) {
                // Only interior breaks are listed; the curve's own ends eps_min and eps_max are
                // not.
                m.break_strains = m.specific_law->interior_breaks;
            } else {
                m.break_strains.clear();
            }
            return;
    }
    panic("unknown concrete law tag");
}

StrainPair law_strain_pair(const ConcreteMaterial& m) {
    switch (m.law) {
        case ConcreteLaw::Sargin: return {m.eps_c1, m.eps_cu1};
        case ConcreteLaw::Bilinear: return {m.eps_c3, m.eps_cu3};
        case ConcreteLaw::UserCurve: return {m.eps_cu2, m.eps_cu2};
        // Laws 0, 1, 4 and 5 land here. For 4 and 5 the pair is whatever eps_c2 and eps_cu2 the
        // grade holds.
        default: return {m.eps_c2, m.eps_cu2};
    }
}

}  // namespace korval
