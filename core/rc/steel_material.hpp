// Reinforcing steel (EN 1992-1-1 3.2): the grade, the ductility-class values, the
// bilinear design law and the per-material overrides of the service, crack and
// fatigue checks.
//
// Stresses and moduli in MPa, strains as positive magnitudes (break strains
// signed), crack widths in mm.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "options.hpp"
#include "value_checks.hpp"

namespace korval {

// EN 1992-1-1 Annex C: eps_uk 0.025, 0.05, 0.075 and k 1.05, 1.08, 1.15.
enum class DuctilityClass : std::uint8_t { A, B, C };

// Per-combination crack-width limits; an unset leg defers to the exposure class or
// to the caller's default.
struct CrackWidthLimits {
    std::optional<double> frequent;
    std::optional<double> quasi_permanent;
};

// `exposure` value of a steel without exposure class.
inline constexpr std::uint8_t exposure_unset = exposure_class_count;

struct SteelMaterial {
    std::optional<double> sls_stress_limit;   // service tension limit; unset: 0.8 f_yk
    std::optional<double> section_pieu;       // pile factor on f_yk of the service limit
    std::optional<double> fatigue_simplifie;  // simplified-fatigue stress cap
    std::optional<double> els_char_coeff;     // k in sigma_s <= k f_yk, characteristic
    std::optional<double> els_freq_coeff;     // the same, frequent
    std::optional<double> els_qp_coeff;       // the same, quasi-permanent
    std::optional<CrackWidthLimits> fissure_max;  // unset as a whole until set
    std::vector<double> break_strains;        // [-eps_ud, -eps_yd, eps_yd, eps_ud]
    double f_yk = 0.0;
    double gamma_s = 1.15;
    double e_s = 200000.0;
    double f_yd = 0.0;     // f_yk / gamma_s
    double eps_yd = 0.0;   // f_yd / e_s
    double eps_uk = 0.0;   // strain at maximum load, from the ductility class
    double eps_ud = 0.0;   // usable strain: 0.9 eps_uk unless set explicitly
    double k = 0.0;        // (f_t / f_y)_k
    double slope = 0.0;    // top branch; 0 when horizontal
    bool hardening = false;        // inclined top branch in use
    bool explicit_eps_ud = false;  // eps_ud set by hand: enforced even on the horizontal branch
    std::uint8_t exposure = exposure_unset;  // ExposureClass index, or exposure_unset
};

// The yield strengths of real reinforcing steels, from old plain bars (215 MPa)
// to high-strength and shear bars (1275 MPa): 150 to 1500 MPa. A grade given in
// Pa, kPa, kN/cm^2 or kgf/cm^2 falls outside.
inline constexpr StrengthRange reinforcing_steel_strengths{"the range of reinforcing steels", 150.0, 1500.0,
                                                           "500 for B500B"};

// Refuses an f_yk (or the f_ywk of links, named by `what`) outside
// reinforcing_steel_strengths: "unsupported operation: f_yk must lie within the
// range of reinforcing steels of 150 to 1500 MPa, got 500000000 (strengths are in
// MPa, N/mm^2: 500 for B500B)".
Status require_reinforcing_strength(std::string_view what, double f_yk);

// The grade f_yk with E_s 200000, eps_ud = 0.9 eps_uk and no override. No range
// check here: the caller refuses f_yk with require_reinforcing_strength.
SteelMaterial eurocode_steel(double f_yk, double gamma_s, DuctilityClass ductility, bool hardening);

// f_yd, eps_yd, the slope and the break strains from the other fields. The inclined
// branch always aims at (eps_uk, k f_yd), also once eps_ud has been overridden.
void rebuild_steel_law(SteelMaterial& steel);

// The odd bilinear law of a bar: stress and tangent (MPa) at `eps`.
double steel_law_stress(const SteelMaterial& steel, double eps);
double steel_law_tangent(const SteelMaterial& steel, double eps);

// Modified copies; the receiver is never changed.
SteelMaterial steel_with_eps_ud(const SteelMaterial& steel, double eps_ud);  // also sets explicit_eps_ud
Result<SteelMaterial> steel_with_e_s(const SteelMaterial& steel, double e_s);  // finite and positive
SteelMaterial steel_with_k(const SteelMaterial& steel, double k);
SteelMaterial steel_with_sls_stress_limit(const SteelMaterial& steel, double limit);
// All three coefficients replaced (absent legs unset); given legs finite and positive.
Result<SteelMaterial> steel_with_els_traction_coeffs(const SteelMaterial& steel,
                                                     std::optional<double> characteristic,
                                                     std::optional<double> frequent,
                                                     std::optional<double> quasi_permanent);
SteelMaterial steel_with_section_pieu(const SteelMaterial& steel, double factor);
SteelMaterial steel_with_fatigue_simplifie(const SteelMaterial& steel, double cap);
SteelMaterial steel_with_exposure(const SteelMaterial& steel, ExposureClass exposure);
SteelMaterial steel_with_fissure_max(const SteelMaterial& steel, std::optional<double> frequent,
                                     std::optional<double> quasi_permanent);

}  // namespace korval
