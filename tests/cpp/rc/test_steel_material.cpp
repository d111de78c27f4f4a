// Reinforcing and structural steel: the rebuild rule, the odd bilinear law and the
// slots that Python cannot read.
#include <cmath>
#include <limits>
#include <vector>

#include "ktest.hpp"
#include "rc/steel_material.hpp"
#include "rc/structural_steel.hpp"

using korval::DuctilityClass;
using korval::SteelMaterial;

namespace {

// break_strains must hold exactly four values in ascending order: −ultimate, −yield, +yield,
// +ultimate.
void check_breaks(const std::vector<double>& breaks, double ultimate, double yield) {
    CHECK_EQ(breaks.size(), 4u);
    CHECK_NEAR(breaks[0], -ultimate, 1e-15);
    CHECK_NEAR(breaks[1], -yield, 1e-15);
    CHECK_NEAR(breaks[2], yield, 1e-15);
    CHECK_NEAR(breaks[3], ultimate, 1e-15);
}

}  // namespace

KTEST(rc_steel_ductility_classes) {
    struct Case {
        DuctilityClass ductility;
        double eps_uk, k;
    };
    const Case cases[] = {
        {DuctilityClass::A, 0.025, 1.05}, {DuctilityClass::B, 0.05, 1.08}, {DuctilityClass::C, 0.075, 1.15}};
    for (const Case& c : cases) {
        // The final false selects the horizontal branch, which the slope of 0 below confirms.
        const SteelMaterial steel = korval::eurocode_steel(500, 1.15, c.ductility, false);
        CHECK_EQ(steel.eps_uk, c.eps_uk);
        CHECK_EQ(steel.k, c.k);
        // The design limit is 0.9 eps_uk, for example 0.9 · 0.05 = 0.045 for class B.
        CHECK_NEAR(steel.eps_ud, 0.9 * c.eps_uk, 1e-15);
        CHECK_EQ(steel.slope, 0.0);
        // The yield strain is f_yd / E_s = 434.78 / 200000 ≈ 0.002174.
        check_breaks(steel.break_strains, 0.9 * c.eps_uk, 500 / 1.15 / 200000);
        // A fresh material has no override set, and the exposure holds the unset marker.
        CHECK(!steel.explicit_eps_ud && !steel.fissure_max && steel.exposure == korval::exposure_unset);
    }
}

KTEST(rc_steel_slope_aims_at_eps_uk) {
    const SteelMaterial hard = korval::eurocode_steel(500, 1.15, DuctilityClass::B, true);
    const double f_yd = 500 / 1.15, eps_yd = f_yd / 200000;
    // The slope is (k − 1) · f_yd / (eps_uk − eps_yd) = 0.08 · 434.78 / (0.05 − 0.002174) ≈ 727.27
    // MPa.
    CHECK_NEAR(hard.slope, 0.08 * f_yd / (0.05 - eps_yd), 1e-9);
    CHECK_NEAR(hard.slope, 727.27, 0.005);
    // After an explicit eps_ud the slope still aims at eps_uk.
    const SteelMaterial short_ud = korval::steel_with_eps_ud(hard, 0.01);
    CHECK_EQ(short_ud.slope, hard.slope);
    CHECK(short_ud.explicit_eps_ud);
    // Only the outer breaks move to the explicit 0.01. The inner yield breaks keep f_yd / E_s.
    check_breaks(short_ud.break_strains, 0.01, eps_yd);
    // The horizontal branch keeps slope 0.
    const SteelMaterial flat =
        korval::steel_with_eps_ud(korval::eurocode_steel(500, 1.15, DuctilityClass::B, false), 0.01);
    CHECK_EQ(flat.slope, 0.0);
    check_breaks(flat.break_strains, 0.01, eps_yd);
    // A new modulus or ratio rebuilds the law.
    const SteelMaterial stiff = *korval::steel_with_e_s(hard, 210000);
    // Changing E_s recomputes eps_yd, and the slope changes through it as well.
    CHECK_NEAR(stiff.eps_yd, f_yd / 210000, 1e-15);
    CHECK_NEAR(stiff.slope, 0.08 * f_yd / (0.05 - f_yd / 210000), 1e-9);
    const SteelMaterial ratio = korval::steel_with_k(hard, 1.2);
    // With k = 1.2 the factor k − 1 becomes 0.2.
    CHECK_NEAR(ratio.slope, 0.2 * f_yd / (0.05 - eps_yd), 1e-9);
}

KTEST(rc_steel_law_is_odd_and_uncut) {
    const SteelMaterial hard = korval::eurocode_steel(500, 1.15, DuctilityClass::B, true);
    const double f_yd = hard.f_yd, eps_yd = hard.eps_yd;
    // On the elastic branch the stress is 0.001 · 200000 = 200 MPa, with the sign following the
    // strain.
    CHECK_NEAR(korval::steel_law_stress(hard, 0.001), 200.0, 1e-12);
    CHECK_NEAR(korval::steel_law_stress(hard, -0.001), -200.0, 1e-12);
    CHECK_EQ(korval::steel_law_stress(hard, eps_yd), f_yd);
    // The hardening branch runs on past eps_uk = 0.05 without a cut or a drop.
    CHECK_NEAR(korval::steel_law_stress(hard, 0.1), f_yd + (0.1 - eps_yd) * hard.slope, 1e-9);  // past eps_uk
    CHECK_NEAR(korval::steel_law_stress(hard, -0.1), -(f_yd + (0.1 - eps_yd) * hard.slope), 1e-9);
    // An input of −0.0 returns −0.0, so the law keeps its oddness even at zero.
    CHECK(std::signbit(korval::steel_law_stress(hard, -0.0)));
    // Exactly at eps_yd the tangent is still the elastic modulus: the yield point belongs to the
    // elastic branch.
    CHECK_EQ(korval::steel_law_tangent(hard, eps_yd), 200000.0);
    CHECK_EQ(korval::steel_law_tangent(hard, -0.02), hard.slope);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN strain yields NaN from both the stress and the tangent, and is never clamped to a
    // branch.
    CHECK(std::isnan(korval::steel_law_stress(hard, nan)));
    CHECK(std::isnan(korval::steel_law_tangent(hard, nan)));
}

KTEST(rc_steel_override_slots) {
    const SteelMaterial base = korval::eurocode_steel(500, 1.15, DuctilityClass::B, false);
    const SteelMaterial coeffs = *korval::steel_with_els_traction_coeffs(base, 0.8, 0.7, 0.6);
    const SteelMaterial frequent = *korval::steel_with_els_traction_coeffs(coeffs, std::nullopt, 1.0, std::nullopt);
    // Each call replaces the whole triple, so nullopt clears the characteristic and
    // quasi-permanent values set before.
    CHECK(!frequent.els_char_coeff && !frequent.els_qp_coeff);
    CHECK_EQ(*frequent.els_freq_coeff, 1.0);
    // Both 0 and −1 are invalid. The message reported here names the frequent coefficient 0.
    auto refused = korval::steel_with_els_traction_coeffs(base, 0.8, 0.0, -1.0);
    CHECK(!refused.ok());
    CHECK_EQ(refused.error().message(),
             "unsupported operation: reinforcement ELS frequent traction coefficient "
             "must be a finite positive value, got 0");

    const SteelMaterial empty_pair = korval::steel_with_fissure_max(base, std::nullopt, std::nullopt);
    // Two empty values still set the slot, which is unlike the base, where the slot is absent.
    CHECK(empty_pair.fissure_max.has_value());
    CHECK(!empty_pair.fissure_max->frequent && !empty_pair.fissure_max->quasi_permanent);
    const SteelMaterial pair = korval::steel_with_fissure_max(base, 0.3, std::nullopt);
    CHECK_EQ(*pair.fissure_max->frequent, 0.3);
    CHECK(!base.fissure_max.has_value());

    const SteelMaterial xf = korval::steel_with_exposure(base, korval::ExposureClass::XF3);
    // The exposure is stored as the integer 13 for XF3.
    CHECK_EQ(xf.exposure, 13);
    CHECK_EQ(korval::steel_with_section_pieu(base, 2.0 / 3.0).section_pieu.value(), 2.0 / 3.0);
    CHECK_EQ(korval::steel_with_fatigue_simplifie(base, 300).fatigue_simplifie.value(), 300.0);
    CHECK_EQ(korval::steel_with_sls_stress_limit(base, 300).sls_stress_limit.value(), 300.0);
    // The slots leave the law alone.
    CHECK(xf.break_strains == base.break_strains);
}

KTEST(rc_structural_steel) {
    const korval::StructuralSteel plain = korval::eurocode_structural_steel(355, 1.0);
    // f_yd = 355 / 1.0 on a flat branch, so any strain past yield gives ±355 MPa.
    CHECK_EQ(korval::structural_steel_stress(plain, 0.01), 355.0);
    CHECK_EQ(korval::structural_steel_stress(plain, -0.1), -355.0);
    check_breaks(plain.break_strains, 0.05, 355.0 / 210000);
    CHECK(!plain.hardening);

    const korval::StructuralSteel bilinear = korval::charpente_structural_steel(355, 510, 1.0);
    // The bilinear ultimate strain is 15 · 355 / 210000 ≈ 0.02536.
    CHECK_NEAR(bilinear.eps_u, 15 * 355.0 / 210000, 1e-15);
    // The slope is (510 − 355) / (eps_u − eps_y) = 155 / (14 · 0.0016905) ≈ 6549.3 MPa.
    CHECK_NEAR(bilinear.slope, 6549.3, 0.05);
    CHECK_NEAR(korval::structural_steel_stress(bilinear, bilinear.eps_u), 510.0, 1e-9);
    check_breaks(bilinear.break_strains, bilinear.eps_u, 355.0 / 210000);

    const korval::StructuralSteel hardened = korval::structural_steel_with_hardening(plain, 400, 0.04);
    CHECK(hardened.hardening);
    CHECK_NEAR(korval::structural_steel_stress(hardened, 0.04), 400.0, 1e-9);
    // Hardening keeps the yield point and moves only the ultimate break to 0.04, where the stress
    // reaches 400 MPa.
    CHECK_EQ(hardened.f_yd, plain.f_yd);
    check_breaks(hardened.break_strains, 0.04, plain.eps_yd);
}
