/*
 * Builds each modified concrete as a copy through modified(), which applies one change and then
 * rebuilds the break strains, so no variant keeps breaks from before its change. The modulus
 * variants go through with_service_modulus, which sets e_cm, switches to law 4 and records which
 * modifier did so; concrete_with_law clears that record. The strain and degree overrides go
 * through with_checked_field, which hands a label and the value to checked_copy and writes one
 * field through a member pointer.
 */
#include "concrete_modifiers.hpp"

#include <utility>

#include "concrete_grade.hpp"
#include "concrete_laws.hpp"
#include "material_checks.hpp"
#include "modified_copy.hpp"
#include "text.hpp"

namespace korval {

namespace {

// A copy with `change` applied, its break strains rebuilt.
template <class Change>
ConcreteMaterial modified(const ConcreteMaterial& material, Change&& change) {
    // The rebuild must come after the change, because the change may move the law or the strain
    // fields the breaks are read from.
    return modified_copy(material, [&](ConcreteMaterial& m) {
        change(m);
        rebuild_concrete_law(m);
    });
}

ConcreteMaterial with_service_modulus(const ConcreteMaterial& material, double e_cm, ServiceModifier modifier) {
    return modified(material, [&](ConcreteMaterial& m) {
        m.e_cm = e_cm;
        // Whatever law the receiver had, the copy is law 4. Its strength and strain fields stay as
        // they were.
        m.law = ConcreteLaw::ServiceLinear;
        m.service_modifier = modifier;
    });
}

Result<ConcreteMaterial> with_checked_field(const ConcreteMaterial& material, const char* what,
                                            double ConcreteMaterial::*field, double value) {
    return checked_copy(material, what, value, [&](ConcreteMaterial& m) {
        // The member pointer lets one helper serve the eps_c2, eps_cu2 and n overrides alike.
        m.*field = value;
        rebuild_concrete_law(m);
    });
}

}  // namespace

ConcreteMaterial concrete_with_law(const ConcreteMaterial& material, ConcreteLaw law) {
    return modified(material, [&](ConcreteMaterial& m) {
        m.law = law;
        // Choosing a law by name clears the modifier, even when law 4 itself is chosen.
        m.service_modifier = ServiceModifier::None;
    });
}

ConcreteMaterial concrete_with_creep(const ConcreteMaterial& material, double phi) {
    // phi 2 on C30 (e_cm ≈ 32840) gives 32840 / 3 ≈ 10950 MPa. The current e_cm is divided, so
    // repeated calls compound.
    return with_service_modulus(material, material.e_cm / (1.0 + phi), ServiceModifier::Creep);
}

ConcreteMaterial concrete_with_confinement(const ConcreteMaterial& material, double sigma2) {
    return modified(material, [&](ConcreteMaterial& m) {
        // Without confinement the grade stays as it is, also for a user concrete
        // (f_ck = 0), where 0 / 0 would spread NaN through the limits.
        const double ratio = sigma2 == 0.0 ? 0.0 : sigma2 / m.f_ck;
        // For f_ck 30 and sigma2 3, ratio = 0.1 > 0.05, so r = 1.375. f_cd goes from 20 to 27.5,
        // eps_c2 from 0.002 to about 0.00378, and eps_cu2 from 0.0035 to 0.0235.
        const double r = sigma2 <= 0.05 * m.f_ck ? 1.0 + 5.0 * ratio : 1.125 + 2.5 * ratio;
        // Only f_cd, eps_c2 and eps_cu2 move; the law, e_cm and f_ck stay.
        m.f_cd *= r;
        m.eps_c2 *= r * r;
        m.eps_cu2 += 0.2 * ratio;
    });
}

Result<ConcreteMaterial> concrete_with_pic_strain(const ConcreteMaterial& material, double eps_c2) {
    return with_checked_field(material, "concrete PIC strain eps_c2", &ConcreteMaterial::eps_c2, eps_c2);
}

Result<ConcreteMaterial> concrete_with_rupture_strain(const ConcreteMaterial& material, double eps_cu2) {
    return with_checked_field(material, "concrete RUPTURE strain eps_cu2", &ConcreteMaterial::eps_cu2, eps_cu2);
}

Result<ConcreteMaterial> concrete_with_law_degree(const ConcreteMaterial& material, double n) {
    return with_checked_field(material, "concrete parabola law degree n", &ConcreteMaterial::n, n);
}

Result<ConcreteMaterial> concrete_with_els_stress_coeffs(const ConcreteMaterial& material,
                                                         std::optional<double> characteristic,
                                                         std::optional<double> quasi_permanent) {
    // The check runs before any copy is made. A failure returns its error and no material.
    Status checked = require_finite_positive_legs("concrete ELS ", " stress coefficient",
                                                  {{"characteristic", characteristic},
                                                   {"quasi_permanent", quasi_permanent}});
    if (!checked.ok()) return std::move(checked.error());
    return modified(material, [&](ConcreteMaterial& m) {
        m.sls_char_coeff = characteristic;
        m.sls_qp_coeff = quasi_permanent;
    });
}

ConcreteMaterial concrete_with_modular_ratio(const ConcreteMaterial& material, double n) {
    // n = 15 gives 200000 / 15 ≈ 13333 MPa.
    return with_service_modulus(material, 200000.0 / n, ServiceModifier::ModularRatio);
}

ConcreteMaterial concrete_with_aged_modulus(const ConcreteMaterial& material, double s, double t) {
    // The modulus is rebuilt from f_cm, so an earlier service modulus on the receiver does not
    // carry into it.
    return with_service_modulus(material, aged_modulus(material, s, t), ServiceModifier::AgedModulus);
}

Result<ConcreteMaterial> concrete_with_aged_strength(const ConcreteMaterial& material, double s, double t) {
    // At a young enough age beta_cc f_cm falls to 8 MPa or below (C30, class N: up
    // to 0.53 day): no grade of the strength relations has such an f_ck, whose f_ctm
    // would be NaN.
    if (!material.specific_law) {
        // This is the same f_ck(t) that concrete_at_age will compute. The negated test also fails
        // a NaN result, such as one from a NaN s.
        const double f_ck = beta_cc(s, t) * material.f_cm - 8.0;
        if (!(f_ck > 0.0)) {
            return engine_error(EngineErrorKind::UnsupportedOperation,
                                "concrete age t = " + plain_decimal(t) +
                                    " days is too young for the strength law: f_ck(t) = " + plain_decimal(f_ck) +
                                    " MPa");
        }
    }
    // A material with a user curve skips the check, because concrete_at_age copies it unchanged.
    return concrete_at_age(material, s, t);
}

ConcreteMaterial concrete_with_creep_ponderation(const ConcreteMaterial& material, double phi, double pond,
                                                 double s, std::optional<double> t) {
    return with_service_modulus(material, creep_ponderation_modulus(material, phi, pond, s, t),
                                ServiceModifier::CreepPonderation);
}

}  // namespace korval
