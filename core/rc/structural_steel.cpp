/*
 * Builds a structural-steel law from an elastic part and a top branch. elastic_part sets the
 * modulus and the yield point. The Eurocode maker adds a flat top to 0.05, while the other maker
 * and the copy add a hardening branch through set_hardening. Stress is evaluated with the shared
 * odd bilinear law.
 */
#include "structural_steel.hpp"

#include "odd_bilinear.hpp"

namespace korval {

namespace {

constexpr double structural_modulus = 210000.0;

// Sets the top branch: hardening from (eps_yd, f_yd) to (eps_u, f_ud).
void set_hardening(StructuralSteel& steel, double f_ud, double eps_u) {
    steel.f_ud = f_ud;
    steel.eps_u = eps_u;
    // Example: f_y 355, gamma_m0 1 and f_u 510 give eps_yd 0.00169 and eps_u 0.02536, so the slope
    // is 155 / 0.02367, about 6549 MPa.
    steel.slope = (f_ud - steel.f_yd) / (eps_u - steel.eps_yd);
    steel.hardening = true;
    steel.break_strains = {-eps_u, -steel.eps_yd, steel.eps_yd, eps_u};
}

StructuralSteel elastic_part(double f_y, double gamma_m0) {
    StructuralSteel steel;
    steel.f_y = f_y;
    steel.gamma_m0 = gamma_m0;
    steel.e = structural_modulus;
    steel.f_yd = f_y / gamma_m0;
    steel.eps_yd = steel.f_yd / structural_modulus;
    return steel;
}

}  // namespace

StructuralSteel eurocode_structural_steel(double f_y, double gamma_m0) {
    StructuralSteel steel = elastic_part(f_y, gamma_m0);
    steel.f_ud = steel.f_yd;
    steel.eps_u = 0.05;
    steel.slope = 0.0;
    steel.hardening = false;
    steel.break_strains = {-0.05, -steel.eps_yd, steel.eps_yd, 0.05};
    return steel;
}

StructuralSteel charpente_structural_steel(double f_y, double f_u, double gamma_m0) {
    StructuralSteel steel = elastic_part(f_y, gamma_m0);
    // The rupture strain uses f_y, so it does not shrink with gamma_m0.
    set_hardening(steel, f_u / gamma_m0, 15.0 * f_y / structural_modulus);
    return steel;
}

StructuralSteel structural_steel_with_hardening(const StructuralSteel& steel, double f_ud, double eps_u) {
    // The copy keeps its yield point; only the top branch is replaced.
    StructuralSteel copy = steel;
    set_hardening(copy, f_ud, eps_u);
    return copy;
}

double structural_steel_stress(const StructuralSteel& steel, double eps) {
    return odd_bilinear_stress(OddBilinear{steel.e, steel.eps_yd, steel.f_yd, steel.slope}, eps);
}

}  // namespace korval
