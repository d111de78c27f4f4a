// Prestressing steel (EN 1992-1-1 3.3): the grade, the family modulus and one of
// three design laws, in both directions (stress from strain and strain from
// stress).
//
// Stresses and moduli in MPa, strains as positive magnitudes (break strains
// signed). Every law is odd and pure: evaluated per tendon and per trial plane, it
// allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "value_checks.hpp"

namespace korval {

// Strand 195000 MPa; wire and bar 205000 MPa.
enum class StrandType : std::uint8_t { Strand, WireOrBar };

// 0: linear up to a horizontal plateau; 1: an inclined top branch to k f_pd at
// eps_ud; 2: the nonlinear strand law eps = s / E_p + 100 (s / f_p01k - 0.9)^5 above
// 0.9 f_p01k.
enum class TendonLaw : std::uint8_t { HorizontalPlateau, InclinedBranch, StrandLaw };

struct StrandMaterial {
    std::optional<double> sls_stress_limit;    // service tension limit; unset: 0.8 f_pk
    std::optional<double> uls_perfect_stress;  // plateau cap of law 0; unset: f_pd
    std::vector<double> break_strains;         // [-eps_ud, -e, e, eps_ud], e the plateau or eps_pd
    double f_p01k = 0.0;  // characteristic 0.1 % proof stress
    double f_pk = 0.0;    // characteristic tensile strength
    double gamma_p = 1.15;
    double e_p = 195000.0;
    double f_pd = 0.0;    // f_p01k / gamma_p
    double eps_pd = 0.0;  // f_pd / e_p
    double eps_ud = 0.02;
    double k = 0.0;       // f_pk / f_p01k
    double plateau_stress = 0.0;  // law 0: min(f_pd, uls_perfect_stress)
    double plateau_strain = 0.0;  // plateau_stress / e_p
    double slope = 0.0;           // law 1: (k f_pd - f_pd) / (eps_ud - eps_pd); else 0
    TendonLaw law = TendonLaw::HorizontalPlateau;
};

double strand_modulus(StrandType type);

// The strengths of real prestressing steels, from old bars (St 540/835) to the
// strongest strands (Y2160 and above): 400 to 2500 MPa, for f_p01k and f_pk alike.
// A grade given in Pa, kPa, kN/cm^2, ksi or kgf/cm^2 falls outside.
inline constexpr StrengthRange prestressing_steel_strengths{"the range of prestressing steels", 400.0, 2500.0,
                                                            "f_p01k 1640 and f_pk 1860 for a Y1860 strand"};

// Refuses a strength (named by `what`) outside prestressing_steel_strengths:
// "unsupported operation: f_pk must lie within the range of prestressing steels of
// 400 to 2500 MPa, got 18600 (strengths are in MPa, ...)".
Status require_prestressing_strength(std::string_view what, double strength);

// Both strengths within prestressing_steel_strengths (f_p01k first), then f_p01k
// not above f_pk (equal passes): "unsupported operation: f_p01k must not exceed
// f_pk (...), got f_p01k 1900 above f_pk 1860".
Status require_prestressing_grade(double f_p01k, double f_pk);

// The grade with eps_ud 0.02 and k = f_pk / f_p01k. No range check here: the
// caller refuses the grade with require_prestressing_grade.
StrandMaterial eurocode_strand(double f_p01k, double f_pk, double gamma_p, StrandType type, TendonLaw law);

// f_pd, eps_pd, the plateau, the slope and the break strains from the other fields.
void rebuild_strand_law(StrandMaterial& strand);

// Stress (MPa) at `eps`, odd (-0.0 gives -0.0); NaN for a NaN strain, as is the
// tangent. No law is cut at eps_ud. Law 2
// bisects its strain expression on [0.9 f_p01k, 2 max(f_pk, f_p01k)] until the
// bracket is below 1e-9 MPa, at most 200 steps; beyond the strain of the upper end
// it returns a value close to that end.
double strand_law_stress(const StrandMaterial& strand, double eps);

// dsigma/deps (MPa) at `eps`: e_p up to the elastic limit (included), then the top
// branch's slope (law 2: the reciprocal of deps/dsigma at the bisected stress).
double strand_law_tangent(const StrandMaterial& strand, double eps);

// Strain at stress `sigma`, odd. Law 0 maps a stress above the plateau to the
// plateau's first strain; law 1 divides by the slope (infinite when it is 0).
double strand_law_strain(const StrandMaterial& strand, double sigma);

// Modified copies; the receiver is never changed.
Result<StrandMaterial> strand_with_e_p(const StrandMaterial& strand, double e_p);  // finite and positive
StrandMaterial strand_with_k(const StrandMaterial& strand, double k);
StrandMaterial strand_with_sls_stress_limit(const StrandMaterial& strand, double limit);
Result<StrandMaterial> strand_with_uls_perfect_stress(const StrandMaterial& strand, double sigma);

}  // namespace korval
