// Concrete records: deep copies, the modifiers' fields and laws, and the grade at
// an age.
#include <cmath>
#include <limits>
#include <vector>

#include "ktest.hpp"
#include "rc/concrete_grade.hpp"
#include "rc/concrete_laws.hpp"
#include "rc/concrete_modifiers.hpp"

using korval::ConcreteLaw;
using korval::ConcreteMaterial;

namespace {

ConcreteMaterial user_concrete() {
    // The same three-piece copy of the parabola law is used, so its break strains are -0.002 and
    // 0.
    return korval::concrete_from_piecewise_cubic(*korval::piecewise_cubic_new(
        {-0.0035, -0.002, 0.0, 0.001}, {{-20, 0, 0, 0}, {0, 20000, 5e6, 0}, {0, 0, 0, 0}}, -0.0035, 0.001));
}

// Every field that a modulus modifier must leave alone.
void check_grade_kept(const ConcreteMaterial& a, const ConcreteMaterial& b) {
    CHECK_EQ(a.f_ck, b.f_ck);
    CHECK_EQ(a.f_cd, b.f_cd);
    CHECK_EQ(a.f_cm, b.f_cm);
    CHECK_EQ(a.e_cd, b.e_cd);
    CHECK_EQ(a.k_sargin, b.k_sargin);
    CHECK_EQ(a.eps_c2, b.eps_c2);
    CHECK_EQ(a.eps_cu2, b.eps_cu2);
}

}  // namespace

KTEST(rc_concrete_copies_share_no_list) {
    const ConcreteMaterial source = user_concrete();
    // concrete_with_law_degree returns a Result, which is dereferenced directly. Each list in the
    // copy must have its own buffer.
    ConcreteMaterial copy = *korval::concrete_with_law_degree(source, 1.5);
    CHECK(copy.break_strains.data() != source.break_strains.data());
    CHECK(copy.specific_law->breaks.data() != source.specific_law->breaks.data());
    CHECK(copy.specific_law->coeffs.data() != source.specific_law->coeffs.data());
    CHECK(copy.specific_law->interior_breaks.data() != source.specific_law->interior_breaks.data());
    // Writes go to the copy only. The source must keep -0.002, -0.0035 and -20.
    copy.break_strains[0] = 1.0;
    copy.specific_law->breaks[0] = 1.0;
    copy.specific_law->coeffs[0][0] = 1.0;
    CHECK_EQ(source.break_strains[0], -0.002);
    CHECK_EQ(source.specific_law->breaks[0], -0.0035);
    CHECK_EQ(source.specific_law->coeffs[0][0], -20.0);

    // A clone must not share the curve's interior breaks either. The source keeps both of its two
    // entries.
    ConcreteMaterial clone = korval::clone_concrete_material(source);
    clone.specific_law->interior_breaks.clear();
    CHECK_EQ(source.specific_law->interior_breaks.size(), 2u);
}

KTEST(rc_curve_survives_a_change_of_law) {
    // Creep swaps the law tag for ServiceLinear and resets the breaks to {0}, but the test expects
    // the user curve to be kept.
    const ConcreteMaterial crept = korval::concrete_with_creep(user_concrete(), 1.0);
    CHECK(crept.law == ConcreteLaw::ServiceLinear);
    CHECK(crept.specific_law.has_value());
    CHECK(crept.break_strains == std::vector<double>{0.0});
}

KTEST(rc_modulus_modifiers_change_e_cm_alone) {
    const ConcreteMaterial grade =
        korval::concrete_with_law(korval::eurocode_concrete(30, 1.5, 1.0), ConcreteLaw::Sargin);
    const double e28 = korval::e_cm_28(grade);
    struct Case {
        ConcreteMaterial made;
        double e_cm;
    };
    // Expected moduli: creep with phi 2 gives e_cm / (1 + 2). A modular ratio of 5 gives 40000
    // whatever the grade's e_cm. Ageing to 28 days gives E_cm(28). Ponderation with phi 0 and no
    // age is expected to equal the aged modulus at infinite age.
    const Case cases[] = {
        {korval::concrete_with_creep(grade, 2.0), grade.e_cm / 3.0},
        {korval::concrete_with_modular_ratio(grade, 5.0), 40000.0},
        {korval::concrete_with_aged_modulus(grade, 0.25, 28.0), e28},
        {korval::concrete_with_creep_ponderation(grade, 0.0, 1.0, 0.25, std::nullopt),
         korval::aged_modulus(grade, 0.25, std::numeric_limits<double>::infinity())},
    };
    for (const Case& c : cases) {
        CHECK_NEAR(c.made.e_cm, c.e_cm, 1e-9);
        CHECK(c.made.law == ConcreteLaw::ServiceLinear);
        CHECK(c.made.break_strains == std::vector<double>{0.0});
        // Only e_cm, the law and the breaks may differ from the grade.
        check_grade_kept(c.made, grade);
    }
    // E_cm(28) is recomputed from f_cm, whatever e_cm holds.
    CHECK_EQ(korval::e_cm_28(cases[0].made), e28);
}

KTEST(rc_creep_ponderation_ages) {
    const ConcreteMaterial grade = korval::eurocode_concrete(30, 1.5, 1.0);
    const double e28 = korval::e_cm_28(grade);
    // At 28 days with no short-term share: 1 / (phi / (1.05 E28) + 1 / E28).
    CHECK_NEAR(korval::creep_ponderation_modulus(grade, 2.0, 0.0, 0.25, 28.0), 1.0 / (2.0 / (1.05 * e28) + 1.0 / e28),
               1e-9);
    // An age below half a day counts as half a day.
    CHECK_EQ(korval::creep_ponderation_modulus(grade, 1.0, 0.25, 0.25, 0.1),
             korval::creep_ponderation_modulus(grade, 1.0, 0.25, 0.25, 0.5));
    // beta_cc is expected to treat a NaN age as half a day, like any age below it.
    CHECK_EQ(korval::beta_cc(0.25, std::numeric_limits<double>::quiet_NaN()), korval::beta_cc(0.25, 0.5));
}

KTEST(rc_confinement) {
    const ConcreteMaterial grade = korval::eurocode_concrete(30, 1.5, 1.0);
    // Zero lateral pressure must leave strength and both strains unchanged.
    const ConcreteMaterial same = korval::concrete_with_confinement(grade, 0.0);
    CHECK_EQ(same.f_cd, grade.f_cd);
    CHECK_EQ(same.eps_c2, grade.eps_c2);
    CHECK_EQ(same.eps_cu2, grade.eps_cu2);
    // Pressure 3 = 0.1 f_ck gives a strength ratio of 1.375.
    const ConcreteMaterial high = korval::concrete_with_confinement(grade, 3.0);  // 0.1 f_ck: r = 1.375
    CHECK_NEAR(high.f_cd, 20.0 * 1.375, 1e-12);
    // The peak strain grows with the ratio squared: 1.375^2 = 1.890625.
    CHECK_NEAR(high.eps_c2, 0.002 * 1.890625, 1e-15);
    // The ultimate strain grows by 0.2 x 0.1 = 0.02.
    CHECK_NEAR(high.eps_cu2, 0.0035 + 0.02, 1e-15);
    // Pressure 1.5 = 0.05 f_ck gives ratio 1.25, so f_cd = 20 x 1.25 = 25.
    const ConcreteMaterial low = korval::concrete_with_confinement(grade, 1.5);  // 0.05 f_ck: r = 1.25
    CHECK_NEAR(low.f_cd, 25.0, 1e-12);
    CHECK_EQ(high.f_ck, 30.0);
    CHECK_EQ(high.k_sargin, grade.k_sargin);
    // The stored peak break follows the new eps_c2.
    CHECK_NEAR(high.break_strains[1], -0.002 * 1.890625, 1e-15);
}

KTEST(rc_strength_at_age) {
    // C40 with alpha_cc 0.85: f_cd = 40 x 0.85 / 1.5, about 22.67, and f_cm = 48.
    ConcreteMaterial grade =
        korval::concrete_with_law(korval::eurocode_concrete(40, 1.5, 0.85), ConcreteLaw::RectangularBlock);
    // SLS coefficients are set so the age modifier can be seen dropping both legs.
    grade = *korval::concrete_with_els_stress_coeffs(grade, 0.5, 0.4);
    const ConcreteMaterial at28 = *korval::concrete_with_aged_strength(grade, 0.25, 28.0);
    CHECK_NEAR(at28.f_ck, 40.0, 1e-12);
    CHECK_NEAR(at28.f_cd, 40.0 * 0.85 / 1.5, 1e-12);
    CHECK(at28.law == ConcreteLaw::RectangularBlock);
    CHECK(!at28.sls_char_coeff && !at28.sls_qp_coeff);
    // The block threshold is kept at -0.2 x 0.0035 = -0.0007.
    CHECK_NEAR(at28.break_strains[1], -0.2 * 0.0035, 1e-15);
    // Early age: f_ck(t) = beta_cc(t) f_cm - 8.
    const ConcreteMaterial at7 = korval::concrete_at_age(grade, 0.2, 7.0);
    CHECK_NEAR(at7.f_ck, korval::beta_cc(0.2, 7.0) * 48.0 - 8.0, 1e-12);
    // Half a day, class S cement: beta_cc f_cm = 0.085 x 48 is below 8 MPa, no
    // strength to derive a grade from; a user curve has no age rule to fail.
    CHECK(!korval::concrete_with_aged_strength(grade, 0.38, 0.5).ok());
    CHECK(korval::concrete_with_aged_strength(user_concrete(), 0.38, 0.5).ok());
    // A user curve is copied as it is.
    const ConcreteMaterial user = user_concrete();
    // A user curve aged to 3 days must keep f_cd, its tag and its breaks.
    const ConcreteMaterial aged = korval::concrete_at_age(user, 0.25, 3.0);
    CHECK_EQ(aged.f_cd, user.f_cd);
    CHECK(aged.law == ConcreteLaw::UserCurve);
    CHECK(aged.break_strains == user.break_strains);
}

KTEST(rc_service_coefficients_replace_both_legs) {
    const ConcreteMaterial grade =
        *korval::concrete_with_els_stress_coeffs(korval::eurocode_concrete(30, 1.5, 1.0), 0.5, 0.4);
    // nullopt for the characteristic leg clears it, rather than keeping 0.5.
    const ConcreteMaterial qp = *korval::concrete_with_els_stress_coeffs(grade, std::nullopt, 0.4);
    CHECK(!qp.sls_char_coeff.has_value());
    CHECK_EQ(*qp.sls_qp_coeff, 0.4);
    // The characteristic leg is checked first; the receiver keeps its values.
    auto refused = korval::concrete_with_els_stress_coeffs(grade, -1.0, 0.0);
    CHECK(!refused.ok());
    CHECK_EQ(refused.error().message(),
             "unsupported operation: concrete ELS characteristic stress coefficient must be a finite positive value, "
             "got -1");
    CHECK_EQ(*grade.sls_char_coeff, 0.5);
}
