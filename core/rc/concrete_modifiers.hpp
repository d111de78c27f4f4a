// The modified copies of a concrete. Each works on a copy of the receiver, changes
// only the fields it names and rebuilds the break strains; the receiver is never
// changed. The modulus modifiers switch the copy to the linear service law.
#pragma once

#include <optional>

#include "concrete_material.hpp"
#include "error.hpp"

namespace korval {

// The copy under another law (break strains rebuilt).
ConcreteMaterial concrete_with_law(const ConcreteMaterial& material, ConcreteLaw law);

// Effective modulus for creep: e_cm / (1 + phi), law 4.
ConcreteMaterial concrete_with_creep(const ConcreteMaterial& material, double phi);

// EN 1992-1-1 3.1.9 for a lateral confining stress sigma2 (MPa): with r = 1 + 5 s
// for s = sigma2 / f_ck <= 0.05, else 1.125 + 2.5 s, f_cd times r, eps_c2 times r^2
// and eps_cu2 plus 0.2 s. sigma2 = 0 leaves the grade as it is.
ConcreteMaterial concrete_with_confinement(const ConcreteMaterial& material, double sigma2);

// Strain and degree overrides of the parabola-rectangle law; each value must be
// finite and positive.
Result<ConcreteMaterial> concrete_with_pic_strain(const ConcreteMaterial& material, double eps_c2);
Result<ConcreteMaterial> concrete_with_rupture_strain(const ConcreteMaterial& material, double eps_cu2);
Result<ConcreteMaterial> concrete_with_law_degree(const ConcreteMaterial& material, double n);

// Both service coefficients replaced: a leg left absent becomes unset. Each given
// leg must be finite and positive, the characteristic one checked first.
Result<ConcreteMaterial> concrete_with_els_stress_coeffs(const ConcreteMaterial& material,
                                                         std::optional<double> characteristic,
                                                         std::optional<double> quasi_permanent);

// Linear service law of modulus 200000 / n (n = 5 short term, 15 infinite time).
ConcreteMaterial concrete_with_modular_ratio(const ConcreteMaterial& material, double n);

// Linear service law of modulus aged_modulus(s, t).
ConcreteMaterial concrete_with_aged_modulus(const ConcreteMaterial& material, double s, double t);

// The grade at age t (concrete_at_age). Fails when the age is too young for the
// strength relations (f_ck(t) = beta_cc(s, t) f_cm - 8 not above 0).
Result<ConcreteMaterial> concrete_with_aged_strength(const ConcreteMaterial& material, double s, double t);

// Linear service law of modulus creep_ponderation_modulus(phi, pond, s, t).
ConcreteMaterial concrete_with_creep_ponderation(const ConcreteMaterial& material, double phi, double pond,
                                                 double s, std::optional<double> t);

}  // namespace korval
