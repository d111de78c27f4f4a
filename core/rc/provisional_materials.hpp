// Stand-in for the concrete, reinforcing-steel and strand material records and
// their laws, so the section engine builds and is tested before the material
// module lands. Only the fields and law functions the section engine reads are
// here; when the material module is merged this file goes and
// section_materials.hpp includes the material module's headers instead.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace korval {

// Strains in these records are positive magnitudes; law functions take signed
// strains (tension positive) and return MPa.
struct ConcreteMaterial {
    std::vector<double> break_strains;  // signed, compression negative
    double f_ck = 0.0, gamma_c = 1.5, alpha_cc = 1.0, f_cm = 0.0, f_cd = 0.0, f_ctm = 0.0, e_cm = 0.0;
    double eps_c2 = 0.002, eps_cu2 = 0.0035, n = 2.0, lambda = 0.8, eta = 1.0;
    double eps_c1 = 0.0, eps_cu1 = 0.0035, k_sargin = 0.0, e_cd = 0.0, eps_c3 = 0.00175, eps_cu3 = 0.0035;
    std::uint8_t law = 0;  // 0 parabola-rectangle .. 6 user curve
};

double concrete_law_stress(const ConcreteMaterial& material, double eps);
double concrete_law_tangent(const ConcreteMaterial& material, double eps);
void rebuild_concrete_law(ConcreteMaterial& material);
ConcreteMaterial eurocode_concrete(double f_ck, double gamma_c, double alpha_cc);

struct SteelMaterial {
    std::vector<double> break_strains;
    double f_yk = 0.0, gamma_s = 1.15, e_s = 200000.0, f_yd = 0.0, eps_yd = 0.0, eps_uk = 0.05, eps_ud = 0.045,
           k = 1.08, slope = 0.0;
    bool hardening = false;
    bool explicit_eps_ud = false;
};

double steel_law_stress(const SteelMaterial& steel, double eps);
double steel_law_tangent(const SteelMaterial& steel, double eps);
SteelMaterial eurocode_steel(double f_yk, double gamma_s, bool hardening);

struct StrandMaterial {
    std::vector<double> break_strains;
    double f_p01k = 0.0, f_pk = 0.0, gamma_p = 1.15, e_p = 195000.0, f_pd = 0.0, eps_pd = 0.0, eps_ud = 0.02,
           k = 1.0, plateau_stress = 0.0, plateau_strain = 0.0, slope = 0.0;
    std::uint8_t law = 0;  // 0 horizontal plateau, 1 inclined top branch, 2 strand law
};

double strand_law_stress(const StrandMaterial& strand, double eps);
double strand_law_tangent(const StrandMaterial& strand, double eps);
double strand_law_strain(const StrandMaterial& strand, double sigma);
StrandMaterial eurocode_strand(double f_p01k, double f_pk, double gamma_p, std::uint8_t law);

}  // namespace korval
