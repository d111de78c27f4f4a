/*
 * Builds reinforcing steel records from a characteristic strength, a safety factor and a ductility
 * class. It derives the design values of a bilinear law from them and evaluates that law's stress
 * and tangent through OddBilinear. Every copy that changes an input of the law (eps_ud, E_s, k)
 * rebuilds it; copies that set only limits or coefficients leave it as is.
 */
#include "steel_material.hpp"

#include <utility>

#include "material_checks.hpp"
#include "modified_copy.hpp"
#include "odd_bilinear.hpp"

namespace korval {

namespace {

struct DuctilityValues {
    double eps_uk;
    double k;
};

DuctilityValues ductility_values(DuctilityClass ductility) {
    switch (ductility) {
        case DuctilityClass::A: return {0.025, 1.05};
        case DuctilityClass::B: return {0.05, 1.08};
        case DuctilityClass::C: return {0.075, 1.15};
    }
    // Reached only for a value outside the three enumerators.
    panic("unknown ductility class");
}

OddBilinear bilinear_of(const SteelMaterial& steel) {
    return OddBilinear{steel.e_s, steel.eps_yd, steel.f_yd, steel.slope};
}

}  // namespace

Status require_reinforcing_strength(std::string_view what, double f_yk) {
    return require_strength_in_range(what, f_yk, reinforcing_steel_strengths);
}

SteelMaterial eurocode_steel(double f_yk, double gamma_s, DuctilityClass ductility, bool hardening) {
    const DuctilityValues values = ductility_values(ductility);
    SteelMaterial steel;
    steel.f_yk = f_yk;
    steel.gamma_s = gamma_s;
    steel.e_s = 200000.0;
    steel.eps_uk = values.eps_uk;
    // The design strain limit is 90% of the characteristic one: class B gives eps_uk 0.05 and
    // eps_ud 0.045.
    steel.eps_ud = 0.9 * values.eps_uk;
    steel.k = values.k;
    steel.hardening = hardening;
    rebuild_steel_law(steel);
    return steel;
}

void rebuild_steel_law(SteelMaterial& steel) {
    steel.f_yd = steel.f_yk / steel.gamma_s;
    steel.eps_yd = steel.f_yd / steel.e_s;
    // Hardening rises from f_yd at eps_yd to k f_yd at eps_uk. Example: f_yk 500, gamma_s 1.15 and
    // class B give f_yd 434.78, eps_yd 0.002174 and a slope of 0.08 x 434.78 / 0.047826, about
    // 727. Without hardening the plateau is flat.
    steel.slope = steel.hardening ? (steel.k * steel.f_yd - steel.f_yd) / (steel.eps_uk - steel.eps_yd) : 0.0;
    // Ascending and symmetric, because the law is odd. eps_ud is kept as set and is never derived
    // here from eps_uk.
    steel.break_strains = {-steel.eps_ud, -steel.eps_yd, steel.eps_yd, steel.eps_ud};
}

double steel_law_stress(const SteelMaterial& steel, double eps) {
    return odd_bilinear_stress(bilinear_of(steel), eps);
}

double steel_law_tangent(const SteelMaterial& steel, double eps) {
    return odd_bilinear_tangent(bilinear_of(steel), eps);
}

SteelMaterial steel_with_eps_ud(const SteelMaterial& steel, double eps_ud) {
    return modified_copy(steel, [&](SteelMaterial& s) {
        s.eps_ud = eps_ud;
        // The flag records that eps_ud was set by hand rather than taken as 0.9 eps_uk.
        s.explicit_eps_ud = true;
        rebuild_steel_law(s);
    });
}

Result<SteelMaterial> steel_with_e_s(const SteelMaterial& steel, double e_s) {
    // Unlike the other copies, this one goes through checked_copy under the label, so it returns a
    // Result and can fail.
    return checked_copy(steel, "reinforcement E_s", e_s, [&](SteelMaterial& s) {
        s.e_s = e_s;
        rebuild_steel_law(s);
    });
}

SteelMaterial steel_with_k(const SteelMaterial& steel, double k) {
    return modified_copy(steel, [&](SteelMaterial& s) {
        // k changes only the slope, and only when hardening is on.
        s.k = k;
        rebuild_steel_law(s);
    });
}

SteelMaterial steel_with_sls_stress_limit(const SteelMaterial& steel, double limit) {
    return modified_copy(steel, [&](SteelMaterial& s) { s.sls_stress_limit = limit; });
}

Result<SteelMaterial> steel_with_els_traction_coeffs(const SteelMaterial& steel,
                                                     std::optional<double> characteristic,
                                                     std::optional<double> frequent,
                                                     std::optional<double> quasi_permanent) {
    Status checked = require_finite_positive_legs(
        "reinforcement ELS ", " traction coefficient",
        {{"characteristic", characteristic}, {"frequent", frequent}, {"quasi_permanent", quasi_permanent}});
    // The three coefficients are checked before any copy is made; on failure the steel is not
    // copied.
    if (!checked.ok()) return std::move(checked.error());
    return modified_copy(steel, [&](SteelMaterial& s) {
        s.els_char_coeff = characteristic;
        s.els_freq_coeff = frequent;
        s.els_qp_coeff = quasi_permanent;
    });
}

SteelMaterial steel_with_section_pieu(const SteelMaterial& steel, double factor) {
    return modified_copy(steel, [&](SteelMaterial& s) { s.section_pieu = factor; });
}

SteelMaterial steel_with_fatigue_simplifie(const SteelMaterial& steel, double cap) {
    return modified_copy(steel, [&](SteelMaterial& s) { s.fatigue_simplifie = cap; });
}

SteelMaterial steel_with_exposure(const SteelMaterial& steel, ExposureClass exposure) {
    return modified_copy(steel, [&](SteelMaterial& s) { s.exposure = static_cast<std::uint8_t>(exposure); });
}

SteelMaterial steel_with_fissure_max(const SteelMaterial& steel, std::optional<double> frequent,
                                     std::optional<double> quasi_permanent) {
    return modified_copy(steel,
                         [&](SteelMaterial& s) { s.fissure_max = CrackWidthLimits{frequent, quasi_permanent}; });
}

}  // namespace korval
