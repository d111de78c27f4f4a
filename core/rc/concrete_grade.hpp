// Concretes made from a grade (EN 1992-1-1 Table 3.1) or from a user curve, and
// the moduli with age and creep.
//
// Ages t in days; `s` is the cement coefficient (0.20 class R, 0.25 class N, 0.38
// class S). Moduli in MPa.
#pragma once

#include <optional>

#include "concrete_material.hpp"
#include "error.hpp"

namespace korval {

// The strengths of EN 1992-1-1 Table 3.1: f_ck from 12 to 90 MPa. Anything else
// fails as "unsupported operation: f_ck must lie within the EN 1992 range of 12 to
// 90 MPa, got <value> (strengths are in MPa, ...)": a strength given in Pa (30e6
// for C30) would otherwise make a material whose every result is off by that factor.
Status require_eurocode_strength(double f_ck);

// The grade of characteristic strength f_ck by Table 3.1, parabola-rectangle law.
// f_ck <= 50 takes the normal-strength relations, anything else (NaN included) the
// high-strength ones. No range check: the formulas apply as written.
ConcreteMaterial eurocode_concrete(double f_ck, double gamma_c, double alpha_cc);

// The same grade re-derived at age t: f_ck(t) = beta_cc(s, t) f_cm - 8, with the
// receiver's partial factors and law. Every other field, overrides included, is
// replaced by the fresh derivation. A material with a user curve is copied as is.
ConcreteMaterial concrete_at_age(const ConcreteMaterial& material, double s, double t);

// The law-6 concrete hosting `curve`: e_cm = e_cd = the initial tangent (the
// interval holding strain 0), f_cd = the peak absolute stress sampled at eps_min,
// eps_max, 0 and the interior break-points (NaN samples skipped), at least 1; all
// six strain limits equal -eps_min.
ConcreteMaterial concrete_from_piecewise_cubic(PiecewiseCubic curve);

// EN 1992 3.1.2(6): exp(s (1 - sqrt(28 / max(t, 0.5)))); a NaN age counts as 0.5.
double beta_cc(double s, double t);

// E_cm(28) = 22000 (f_cm / 10)^0.3, recomputed from f_cm whatever e_cm holds.
double e_cm_28(const ConcreteMaterial& material);

// The modular ratio e_ref / e_cm against the current modulus (no check of a zero
// modulus).
double modular_ratio(const ConcreteMaterial& material, double e_ref);

// E_cm(t) = E_cm(28) beta_cc(s, t)^0.3 (EN 1992 3.1.3(3)).
double aged_modulus(const ConcreteMaterial& material, double s, double t);

// The long-term modulus of the weighted law, `pond` being the short-term share:
// (1 - pond) / (phi / (1.05 E_cm(28)) + 1 / E_cm(t)) + pond E_cm(t). Without an age
// E_cm(t) is the fully aged value (t = +inf).
double creep_ponderation_modulus(const ConcreteMaterial& material, double phi, double pond, double s,
                                 std::optional<double> t);

}  // namespace korval
