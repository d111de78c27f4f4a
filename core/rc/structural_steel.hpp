// Structural steel (EN 1993): elastic-perfectly-plastic, or bilinear with an
// inclined hardening branch. A standalone law: no analysis takes one as input.
//
// Stresses and the modulus in MPa, strains as positive magnitudes.
#pragma once

#include <vector>

namespace korval {

struct StructuralSteel {
    std::vector<double> break_strains;  // [-eps_u, -eps_yd, eps_yd, eps_u]
    double f_y = 0.0;
    double gamma_m0 = 1.0;
    double e = 210000.0;
    double f_yd = 0.0;    // f_y / gamma_m0
    double eps_yd = 0.0;  // f_yd / e
    double f_ud = 0.0;    // design ultimate stress: f_yd when perfectly plastic
    double eps_u = 0.0;   // ultimate strain
    double slope = 0.0;   // hardening slope; 0 when perfectly plastic
    bool hardening = false;
};

// Perfectly plastic, eps_u 0.05. No argument is validated.
StructuralSteel eurocode_structural_steel(double f_y, double gamma_m0);

// Hardening to f_u / gamma_m0 at the rupture strain 15 f_y / E (with f_y, not f_yd).
StructuralSteel charpente_structural_steel(double f_y, double f_u, double gamma_m0);

// The copy with a hardening branch reaching f_ud at eps_u.
StructuralSteel structural_steel_with_hardening(const StructuralSteel& steel, double f_ud, double eps_u);

// Odd bilinear stress (MPa) at `eps`; no cut at eps_u.
double structural_steel_stress(const StructuralSteel& steel, double eps);

}  // namespace korval
