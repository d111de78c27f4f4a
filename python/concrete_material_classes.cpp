/*
 * Binds the section materials to Python as class tables: concrete, a user piecewise-cubic curve,
 * reinforcing steel, prestressing steel and structural steel. Most table entries forward to an
 * engine routine, sometimes through a one-line wrapper. The wrappers that do more are the grade
 * constructors: each checks its strengths first, then parses its option words into engine enums,
 * and only then builds the material. A failure at any of these steps returns an error instead of a
 * material. Modifier methods take the material as a const receiver and return a new value, so
 * calls chain. With `with_aged_strength`, the order of the chain matters, as its docstring states.
 */
#include "concrete_material_classes.hpp"

#include "frame/option_words.hpp"
#include "rc/concrete_grade.hpp"
#include "rc/concrete_laws.hpp"
#include "rc/concrete_modifiers.hpp"

namespace korval::py {

namespace {

// Most members are engine routines taking the record as receiver; the bodies below
// add what only the binding knows: option words, the copy of an argument, and the
// domain of each strength, modulus, factor and strain the caller gives (a value
// outside it is refused naming the parameter, before a material is made of it).

PyResult<ConcreteMaterial> concrete_eurocode(Positive f_ck, Positive gamma_c, Positive alpha_cc, std::string law) {
    // The grade check runs before anything is built. An `f_ck` outside the accepted range never
    // reaches `eurocode_concrete`. Its `Status` error is converted into the binding's error type
    // by `to_korval_error`, unlike the parse errors below, which are already of that type.
    Status graded = require_eurocode_strength(f_ck);
    if (!graded.ok()) return to_korval_error(graded.error());
    // The material is first built from the three strengths alone, and its law is set afterwards. A
    // bad law word therefore costs one discarded material. Because the strength is checked first,
    // a call with both a bad `f_ck` and a bad `law` reports the strength.
    ConcreteMaterial material = eurocode_concrete(f_ck, gamma_c, alpha_cc);
    PyResult<ConcreteLaw> parsed = parse_concrete_law(law);
    if (!parsed.ok()) return std::move(parsed.error());
    // Assigning the field and then calling `rebuild_concrete_law` must happen in this order. The
    // rebuild then works on the parsed law rather than on the one `eurocode_concrete` chose.
    material.law = *parsed;
    rebuild_concrete_law(material);
    return material;
}

// The argument is a const reference to the curve held by the Python object.
// `clone_piecewise_cubic` produces the value that `concrete_from_piecewise_cubic` consumes, and
// the caller's curve object is left as it was.
ConcreteMaterial concrete_specifique(const PiecewiseCubic& law) {
    return concrete_from_piecewise_cubic(clone_piecewise_cubic(law));
}

// `phi` is `NonNegative`, so `phi = 0` passes conversion. By the documented `E_cm/(1+phi)`, that
// value gives the unchanged modulus. `self` is const and the engine returns a new material.
ConcreteMaterial with_creep(const ConcreteMaterial& self, NonNegative phi) { return concrete_with_creep(self, phi); }
ConcreteMaterial with_confinement(const ConcreteMaterial& self, NonNegative sigma2) {
    return concrete_with_confinement(self, sigma2);
}
ConcreteMaterial with_modular_ratio(const ConcreteMaterial& self, Positive n) {
    return concrete_with_modular_ratio(self, n);
}
// Ages `t` (days) are not negative; infinity is the fully aged value.
double aged(const ConcreteMaterial& self, NonNegative s, Age t) { return aged_modulus(self, s, t); }
// Takes the same `s` and `t` as `aged`, which returns only the modulus. This method returns a
// whole material built with that modulus.
ConcreteMaterial with_aged_modulus(const ConcreteMaterial& self, NonNegative s, Age t) {
    return concrete_with_aged_modulus(self, s, t);
}
// Unlike the other modifiers, this one returns a `Result`. The engine can refuse an age too young
// for the strength relations, and that error reaches Python as the exception named in the
// docstring.
Result<ConcreteMaterial> with_aged_strength(const ConcreteMaterial& self, NonNegative s, Age t) {
    return concrete_with_aged_strength(self, s, t);
}
// No receiver: the table binds it as `beta_cc(s, t)` without `$self`, so it is called on the
// class. `t` is an `Age`, so infinity is accepted, and the docstring's value there is `exp(s)`.
double development(NonNegative s, Age t) { return beta_cc(s, t); }
// `e_ref` is `Positive`, so the ratio is never zero or negative through this argument. Example:
// `e_ref = 200000` against a modulus of 33000 gives about 6.06.
double ratio_to(const ConcreteMaterial& self, Positive e_ref) { return modular_ratio(self, e_ref); }
// `t` is optional; the table shows its default as `...`, and an absent `t` selects the fully aged
// modulus. By the documented formula, `phi = 0` makes the first term `(1 - pond) Ecm(t)`, so the
// result is `Ecm(t)` whatever `pond` is.
double ponderation_modulus(const ConcreteMaterial& self, NonNegative phi, NonNegative pond, NonNegative s,
                           std::optional<Age> t) {
    return creep_ponderation_modulus(self, phi, pond, s, t);
}
// Takes the same arguments as `ponderation_modulus` and returns a new linear-service material
// instead of a number.
ConcreteMaterial with_creep_ponderation(const ConcreteMaterial& self, NonNegative phi, NonNegative pond,
                                        NonNegative s, std::optional<Age> t) {
    return concrete_with_creep_ponderation(self, phi, pond, s, t);
}

// The curve's own checks order the break-points and limits, refusing NaN among them
// in their own words; an infinite one, or a coefficient that is not finite, would
// make strains or stresses of the law so.
using CurveStrain = Checked<double, ValueDomain::Finite, NanInput::Passes>;
// `breaks` and the two limits let NaN through conversion, so that `piecewise_cubic_new` can refuse
// it with its own ordering message. The coefficients have no such pass and are refused at
// conversion. Both vectors are moved out of their checked wrappers into the engine call.
Result<PiecewiseCubic> make_curve(Checked<std::vector<double>, ValueDomain::Finite, NanInput::Passes> breaks,
                                  Checked<std::vector<CubicCoefficients>, ValueDomain::Finite> coeffs,
                                  CurveStrain eps_min, CurveStrain eps_max) {
    return piecewise_cubic_new(std::move(breaks.value), std::move(coeffs.value), eps_min, eps_max);
}

// `eps_min` is negated and `eps_max` is not, so the compressive limit, held negative under the
// tension-positive sign rule, comes back as a magnitude. Example: limits -0.0035 and 0.0002 give
// `(0.0035, 0.0002)`.
std::array<double, 2> curve_ultimate_strain(const PiecewiseCubic& self) { return {-self.eps_min, self.eps_max}; }

// The ductility class is read once every argument has been converted.
PyResult<SteelMaterial> steel_eurocode(Positive f_yk, Positive gamma_s, std::string ductility, bool hardening) {
    // The name `"f_yk"` is passed so that the range error names this argument.
    Status graded = require_reinforcing_strength("f_yk", f_yk);
    if (!graded.ok()) return to_korval_error(graded.error());
    // Parsing happens only after the strength check. A bad `f_yk` together with a bad ductility
    // word reports `f_yk`.
    PyResult<DuctilityClass> parsed = parse_ductility_class(ductility);
    if (!parsed.ok()) return std::move(parsed.error());
    // Converts implicitly from `SteelMaterial` to the `PyResult` success case. `hardening` needs
    // no parsing.
    return eurocode_steel(f_yk, gamma_s, *parsed, hardening);
}

SteelMaterial with_eps_ud(const SteelMaterial& self, Positive eps_ud) { return steel_with_eps_ud(self, eps_ud); }
SteelMaterial with_k(const SteelMaterial& self, Positive k) { return steel_with_k(self, k); }
SteelMaterial with_sls_stress_limit(const SteelMaterial& self, Positive limit) {
    return steel_with_sls_stress_limit(self, limit);
}
SteelMaterial with_section_pieu(const SteelMaterial& self, Positive factor) {
    return steel_with_section_pieu(self, factor);
}
SteelMaterial with_fatigue_simplifie(const SteelMaterial& self, Positive cap) {
    return steel_with_fatigue_simplifie(self, cap);
}
// Each leg is independently optional. A present value must still be `Positive`; `None` leaves that
// leg to the engine.
SteelMaterial with_fissure_max(const SteelMaterial& self, std::optional<Positive> frequent,
                               std::optional<Positive> quasi_permanent) {
    return steel_with_fissure_max(self, frequent, quasi_permanent);
}

// The exposure word is the only input that can fail here. The receiver is const and the result is
// a new material.
PyResult<SteelMaterial> steel_with_exposition_xf(const SteelMaterial& self, std::string exposure) {
    PyResult<ExposureClass> parsed = parse_exposure_class(exposure);
    if (!parsed.ok()) return std::move(parsed.error());
    return steel_with_exposure(self, *parsed);
}

// The strand type is matched before the law.
PyResult<StrandMaterial> strand_eurocode(Positive f_p01k, Positive f_pk, Positive gamma_p, std::string strand_type,
                                         std::string law) {
    // A single check covers both strengths and their relation. The docstring states that `f_p01k`
    // above `f_pk` is refused along with out-of-range values.
    Status graded = require_prestressing_grade(f_p01k, f_pk);
    if (!graded.ok()) return to_korval_error(graded.error());
    // The strand type is parsed before the law. When both words are bad, the error names the
    // strand type.
    PyResult<StrandType> type = parse_strand_type(strand_type);
    if (!type.ok()) return std::move(type.error());
    PyResult<TendonLaw> parsed_law = parse_strand_law(law);
    if (!parsed_law.ok()) return std::move(parsed_law.error());
    return eurocode_strand(f_p01k, f_pk, gamma_p, *type, *parsed_law);
}

StrandMaterial strand_k(const StrandMaterial& self, Positive k) { return strand_with_k(self, k); }
StrandMaterial strand_sls_stress_limit(const StrandMaterial& self, Positive limit) {
    return strand_with_sls_stress_limit(self, limit);
}

// Bound as a static constructor. Per its docstring it yields an elastic-perfectly-plastic steel,
// and `charpente` below adds `f_u` for a hardening branch.
StructuralSteel structural_eurocode(Positive f_y, Positive gamma_m0) { return eurocode_structural_steel(f_y, gamma_m0); }
StructuralSteel structural_charpente(Positive f_y, Positive f_u, Positive gamma_m0) {
    return charpente_structural_steel(f_y, f_u, gamma_m0);
}
// Returns a new steel with the hardening branch set by `f_ud` and `eps_u`. The receiver stays
// unchanged.
StructuralSteel with_hardening(const StructuralSteel& self, Positive f_ud, Positive eps_u) {
    return structural_steel_with_hardening(self, f_ud, eps_u);
}

// A law evaluated at a strain: NaN has no stress and is refused; an infinite strain
// gives the law's limit (its plateau, or an infinity where the law keeps rising).
template <auto evaluate, class Law>
double at_strain(const Law& self, Strain eps) {
    // `evaluate` is a non-type template parameter naming the engine routine, so this one template
    // serves the stress and the tangent of every law in the tables below. The `Strain` argument
    // type applies the NaN and infinity rule described above before the routine runs.
    return evaluate(self, eps);
}

}  // namespace

// `eurocode`, `specifique` and `beta_cc` have no `$self` and are called on the class; the other
// methods need an instance. Several entries bind engine routines directly, with no wrapper here,
// for example `concrete_with_pic_strain`, `concrete_with_els_stress_coeffs` and `e_cm_28`. Getters
// read the record's fields as they are.
const ClassDef concrete_material_class(
    "ConcreteMaterial", "An EN 1992 concrete material (grade-driven).", class_layout<ConcreteMaterial>(),
    {
        method<"eurocode(f_ck, gamma_c=1.5, alpha_cc=1.0, law=\"parabola\")", concrete_eurocode>(
            "`ConcreteMaterial.eurocode(f_ck, gamma_c=1.5, alpha_cc=1.0, law=\"parabola\")`.\n"
            "`f_ck` is the characteristic cylinder strength in MPa (N/mm^2), from 12 to 90 as in EN 1992-1-1\n"
            "Table 3.1 (30 for C30/37); any other value is refused. `law` chooses the stress-strain law, in any\n"
            "case: \"parabola\" (also \"ultimate\", \"parabola_rectangle\"), \"block\" (\"rectangular_block\"),\n"
            "\"sargin\", \"bilinear\" (\"elasto_plastic\"), the linear service law \"service\"\n"
            "(\"service_linear\", tension carried) and \"cracked\" (\"service_no_tension\")."),
        method<"specifique(law)", concrete_specifique>(
            "`ConcreteMaterial.specifique(law)` - a concrete whose law is the user's `PiecewiseCubic` curve.\n"
            "The section then integrates the curve directly, tension\n"
            "included; `e_cm` is the curve's initial tangent and `f_cd` its peak absolute stress over\n"
            "the usable domain."),
        method<"stress($self, eps)", at_strain<concrete_law_stress, ConcreteMaterial>>(
            "Stress at strain `eps` under the active law (MPa, tension positive)."),
        method<"tangent($self, eps)", at_strain<concrete_law_tangent, ConcreteMaterial>>(
            "Tangent modulus dsigma/deps at strain `eps` under the active law (MPa)."),
        method<"with_creep($self, phi)", with_creep>(
            "Effective-modulus creep adjustment: a new material with `E_c,eff = E_cm/(1+phi)`."),
        method<"with_confinement($self, sigma2)", with_confinement>(
            "Confined-concrete enhancement (cl. 3.1.9) for a lateral confining stress `sigma2`\n"
            "(MPa): `f_cd` and the parabola-rectangle strains grow with `sigma2 / f_ck`; `sigma2 = 0`\n"
            "returns the material unchanged."),
        method<"with_pic_strain($self, eps_c2)", concrete_with_pic_strain>(
            "Override the peak strain `eps_c2` of the parabola-rectangle law (positive magnitude).\n"
            "The value must be finite and positive."),
        method<"with_rupture_strain($self, eps_cu2)", concrete_with_rupture_strain>(
            "Override the ultimate strain `eps_cu2` of the parabola-rectangle law (positive magnitude).\n"
            "The value must be finite and positive."),
        method<"with_law_degree($self, n)", concrete_with_law_degree>(
            "Override the degree `n` of the parabola-rectangle law (EN 1992 Eq. 3.17 exponent); 2.0 is the\n"
            "normal-strength value. The value must be finite and positive."),
        method<"with_els_stress_coeffs($self, characteristic=None, quasi_permanent=None)",
               concrete_with_els_stress_coeffs>(
            "Override the SLS concrete-compression stress-limit coefficients;\n"
            "the defaults are 0.6 and 0.45 of f_ck. `characteristic` governs the\n"
            "characteristic and frequent combinations of the service-stress check, `quasi_permanent` the\n"
            "quasi-permanent one; a coefficient left out or `None` falls back to its default."),
        method<"with_modular_ratio($self, n)", with_modular_ratio>(
            "SLS modular-ratio preset: a new linear-service material with `E_c = 200000/n`\n"
            "(presets: n = 5 short term / construction, n = 15 infinite time)."),
        method<"e_cm_28($self)", e_cm_28>(
            "The 28-day mean modulus `Ecm = 22000 (fcm/10)^0.3` (recomputed from `f_cm`)."),
        method<"aged_modulus($self, s, t)", aged>(
            "EN 1992 cl. 3.1.3(3) aged modulus `Ecm(t)` (MPa) at concrete age `t` (days) for the\n"
            "cement coefficient `s` (0.20 class R, 0.25 class N, 0.38 class S): `Ecm (beta_cc(t))^0.3`;\n"
            "`t=float(\"inf\")` gives the fully aged value `exp(0.3 s) Ecm`."),
        method<"with_aged_modulus($self, s, t)", with_aged_modulus>(
            "New linear-service material whose modulus is the EN 1992 aged [`aged_modulus`] `Ecm(t)`."),
        method<"beta_cc(s, t)", development>(
            "EN 1992 cl. 3.1.2(6) strength-development coefficient `beta_cc(t) = exp(s(1 - sqrt(28/t)))`\n"
            "(`t` in days, taken as at least 0.5): below 1 before 28 days, 1 at 28, `exp(s)` at infinity."),
        method<"with_aged_strength($self, s, t)", with_aged_strength>(
            "EN 1992 cl. 3.1.2 at-transfer / early-age design strength: a new material re-derived as the\n"
            "grade `f_ck(t) = beta_cc(t) f_cm - 8` under the same law. Valid for t >= 3 days; `t=28`\n"
            "reproduces the 28-day grade. Every grade-derived field is re-derived, earlier overrides\n"
            "included: apply shape and modulus modifiers after this one. An age too young for the\n"
            "strength relations (`f_ck(t) <= 0`) raises `KorvalError`."),
        method<"modular_ratio($self, e_ref=200000.0)", ratio_to>(
            "The SLS modular ratio (equivalence coefficient) `n = e_ref / E_c` against the current modulus."),
        method<"creep_ponderation_modulus($self, phi, pond=0.25, s=0.25, t=...)", ponderation_modulus>(
            "Long-term effective modulus of the weighted (CT/LT) law:\n"
            "`(1 - pond) / (phi / (1.05 Ecm) + 1 / Ecm(t)) + pond Ecm(t)`, `pond` being the short-term\n"
            "share; without `t` the fully aged `Ecm(inf)` is used."),
        method<"with_creep_ponderation($self, phi, pond=0.25, s=0.25, t=...)", with_creep_ponderation>(
            "New linear-service material set to the weighted short-/long-term modulus "
            "[`creep_ponderation_modulus`]: after this\n"
            "the linear service law uses the weighted long-term modulus."),
        getter<&ConcreteMaterial::f_ck>("f_ck"),
        getter<&ConcreteMaterial::f_cd>("f_cd"),
        getter<&ConcreteMaterial::f_cm>("f_cm"),
        getter<&ConcreteMaterial::f_ctm>("f_ctm"),
        getter<&ConcreteMaterial::e_cm>("e_cm"),
        getter<&ConcreteMaterial::eps_c2>("eps_c2"),
        getter<&ConcreteMaterial::eps_cu2>("eps_cu2"),
        getter<&ConcreteMaterial::n>(
            "n",
            "Parabola-rectangle law degree `n` (EN 1992 Eq 3.17 exponent)."),
        getter<&ConcreteMaterial::sls_char_coeff>(
            "sls_char_coeff",
            "SLS characteristic-combination concrete-compression coefficient override; `None` defers to\n"
            "the default 0.6. It also governs the frequent combination."),
        getter<&ConcreteMaterial::sls_qp_coeff>(
            "sls_qp_coeff",
            "SLS quasi-permanent concrete-compression coefficient override; `None` defers to `k_sls_qp` (0.45)."),
        getter<&ConcreteMaterial::eps_c1>("eps_c1"),
        getter<&ConcreteMaterial::eps_cu1>("eps_cu1"),
        getter<&ConcreteMaterial::e_cd>("e_cd"),
        getter<&ConcreteMaterial::k_sargin>("k_sargin"),
        getter<&ConcreteMaterial::eps_c3>("eps_c3"),
        getter<&ConcreteMaterial::eps_cu3>("eps_cu3"),
    });

// The constructor makes an instance of the class actually called, so a Python
// subclass constructs an instance of itself.
const ClassDef piecewise_cubic_class(
    "PiecewiseCubic",
    "A piecewise-cubic stress-strain law (a user curve: UHPFRC, measured curves).\n\n"
    "On each interval `[b_i, b_(i+1)]` of the strictly increasing `breaks` the stress is\n"
    "`a0 + a1 eps + a2 eps^2 + a3 eps^3` (absolute strain), one `(a0, a1, a2, a3)` tuple per interval;\n"
    "outside the break-points the end cubics extrapolate. `eps_min` / `eps_max` are the usable\n"
    "compressive / tensile strains. The class is standalone and evaluated through\n"
    "`stress`/`tangent`; `ConcreteMaterial.specifique` turns it into a concrete.",
    class_layout<PiecewiseCubic>(),
    {
        constructor<PiecewiseCubic, "PiecewiseCubic(breaks, coeffs, eps_min, eps_max)", make_curve>(),
        method<"stress($self, eps)", at_strain<piecewise_cubic_stress, PiecewiseCubic>>("Stress at strain `eps` (MPa, tension positive)."),
        method<"tangent($self, eps)", at_strain<piecewise_cubic_tangent, PiecewiseCubic>>("Tangent modulus dsigma/deps at strain `eps` (MPa)."),
        method<"ultimate_strain($self)", curve_ultimate_strain>(
            "Usable strain limits `(compressive, tensile)` as positive magnitudes."),
    },
    Subclassing::Allowed);

// `with_e_s` and `with_els_traction_coeffs` bind engine routines directly. The other modifiers go
// through the one-line wrappers above, and `with_exposition_xf` is the only one that parses a
// word.
const ClassDef steel_material_class(
    "SteelMaterial", "An EN 1992 reinforcing steel (grade-driven).", class_layout<SteelMaterial>(),
    {
        method<"eurocode(f_yk, gamma_s=1.15, ductility=\"B\", hardening=False)", steel_eurocode>(
            "`SteelMaterial.eurocode(f_yk, gamma_s=1.15, ductility=\"B\", hardening=False)`.\n"
            "`f_yk` is the characteristic yield strength in MPa (N/mm^2), from 150 to 1500, the range of\n"
            "reinforcing steels from old plain bars to high-strength bars (500 for B500B); any other value\n"
            "is refused."),
        method<"with_eps_ud($self, eps_ud)", with_eps_ud>(
            "New material with an explicit usable strain limit `eps_ud` "
            "(e.g. 0.025), enforced\n"
            "even on the horizontal top branch, so that a tension-controlled section reaches pivot A there."),
        method<"with_e_s($self, e_s)", steel_with_e_s>(
            "New material with the elastic modulus `E_s` (MPa) overridden (e.g. a non-standard / stainless\n"
            "steel); the design values are recomputed. The value must be finite and positive."),
        method<"with_k($self, k)", with_k>(
            "New material with the hardening ratio `k = (f_t/f_y)_k` overridden instead of the\n"
            "ductility-class value; only the inclined top branch uses it."),
        method<"with_sls_stress_limit($self, limit)", with_sls_stress_limit>(
            "New material with an explicit SLS tensile-stress limit (MPa, e.g. 300): the service check\n"
            "then uses it instead of 0.8 f_yk."),
        method<"with_els_traction_coeffs($self, characteristic=None, frequent=None, quasi_permanent=None)",
               steel_with_els_traction_coeffs>(
            "Override the per-combination SLS tensile-stress coefficients:\n"
            "`k` in sigma_s <= k f_yk for the characteristic, frequent and\n"
            "quasi-permanent combinations. A coefficient left out or `None` is unset; given ones must be\n"
            "finite and positive."),
        method<"with_section_pieu($self, factor)", with_section_pieu>(
            "New material with the pile SLS-tension factor on f_yk (e.g. 2/3, for the steel of a pile):\n"
            "the service check caps sigma_s at the tighter of factor * f_yk and the normal limit."),
        method<"with_fatigue_simplifie($self, cap)", with_fatigue_simplifie>(
            "New material with the simplified-fatigue passive-rebar stress cap (MPa, e.g. 300);\n"
            "`fatigue` then caps the passive-bar stress."),
        method<"with_exposition_xf($self, exposure)", steel_with_exposition_xf>(
            "New material carrying an exposure class "
            "(`XF1..XF4` included);\n"
            "`simplified_crack` then takes its w_max from this class."),
        method<"with_fissure_max($self, frequent=None, quasi_permanent=None)", with_fissure_max>(
            "New material with the crack-width limits (mm) of the frequent and quasi-permanent\n"
            "combinations; each leg overrides the w_max of\n"
            "`simplified_crack` for its combination."),
        getter<&SteelMaterial::f_yk>("f_yk"),
        getter<&SteelMaterial::f_yd>("f_yd"),
        getter<&SteelMaterial::eps_yd>("eps_yd"),
        getter<&SteelMaterial::eps_ud>("eps_ud"),
        getter<&SteelMaterial::e_s>("e_s"),
        getter<&SteelMaterial::k>("k"),
        getter<&SteelMaterial::sls_stress_limit>("sls_stress_limit"),
        getter<&SteelMaterial::section_pieu>("section_pieu"),
        getter<&SteelMaterial::fatigue_simplifie>("fatigue_simplifie"),
        getter<&SteelMaterial::els_char_coeff>(
            "els_char_coeff",
            "SLS characteristic-combination tensile-stress coefficient override: `k` in\n"
            "sigma_s <= k f_yk; `None` defers."),
        getter<&SteelMaterial::els_freq_coeff>(
            "els_freq_coeff",
            "SLS frequent-combination tensile-stress coefficient override: `k` in sigma_s <= k f_yk;\n"
            "`None` defers."),
        getter<&SteelMaterial::els_qp_coeff>(
            "els_qp_coeff",
            "SLS quasi-permanent-combination tensile-stress coefficient override: `k` in\n"
            "sigma_s <= k f_yk; `None` defers."),
    });

// Only `stress` is exposed for the strand law; there is no `tangent` entry as the concrete and
// curve classes have. `with_e_p` and `with_uls_perfect_stress` are bound to engine routines
// directly.
const ClassDef strand_material_class(
    "StrandMaterial", "An EN 1992 prestressing steel (grade-driven).", class_layout<StrandMaterial>(),
    {
        method<"eurocode(f_p01k, f_pk, gamma_p=1.15, strand_type=\"strand\", law=\"bilinear\")", strand_eurocode>(
            "`StrandMaterial.eurocode(f_p01k, f_pk, gamma_p=1.15, strand_type=\"strand\", law=\"bilinear\")`.\n"
            "`f_p01k` (the 0.1 % proof stress) and `f_pk` (the tensile strength) are in MPa (N/mm^2), each\n"
            "from 400 to 2500, the range of prestressing bars, wires and strands (1640 and 1860 for a Y1860\n"
            "strand); any other value is refused, as is an `f_p01k` above `f_pk`."),
        method<"stress($self, eps)", at_strain<strand_law_stress, StrandMaterial>>("Stress at strain `eps` (MPa, tension positive)."),
        method<"with_e_p($self, e_p)", strand_with_e_p>(
            "New material with the elastic modulus `E_p` (MPa) overridden instead of the family default\n"
            "(195000 strand, 205000 wire and bar); the design values are recomputed. The value must be\n"
            "finite and positive."),
        method<"with_k($self, k)", strand_k>(
            "New material with the ratio `k = f_pk / f_p0.1k` overridden instead of the grade-derived\n"
            "value; only the inclined top-branch law uses it."),
        method<"with_sls_stress_limit($self, limit)", strand_sls_stress_limit>(
            "New material with an explicit prestress SLS tensile-stress limit (MPa):\n"
            "`fatigue` then caps the tendon stress at it instead of 0.8 f_pk."),
        method<"with_uls_perfect_stress($self, sigma)", strand_with_uls_perfect_stress>(
            "Set the admissible ULS stress (MPa) for the perfectly-plastic law:\n"
            "it caps the horizontal-plateau design stress at min(f_pd, sigma), so a\n"
            "value above f_pd has no effect; the inclined and strand laws are unaffected. A value that is\n"
            "not finite and positive raises."),
        getter<&StrandMaterial::f_p01k>("f_p01k"),
        getter<&StrandMaterial::f_pk>("f_pk"),
        getter<&StrandMaterial::f_pd>("f_pd"),
        getter<&StrandMaterial::e_p>("e_p"),
        getter<&StrandMaterial::eps_pd>("eps_pd"),
        getter<&StrandMaterial::eps_ud>("eps_ud"),
        getter<&StrandMaterial::k>("k"),
        getter<&StrandMaterial::sls_stress_limit>("sls_stress_limit"),
        getter<&StrandMaterial::uls_perfect_stress>(
            "uls_perfect_stress",
            "Admissible ULS stress (MPa) for the perfectly-plastic law; `None` defers to `f_pd`."),
    });

// The same field `eps_u` is exposed twice. `eps_uk` reads exactly what `eps_u` reads, so the two
// can never differ.
const ClassDef structural_steel_class(
    "StructuralSteel", "An EN 1993 structural steel (grade-driven; elastic-perfectly-plastic).",
    class_layout<StructuralSteel>(),
    {
        method<"eurocode(f_y, gamma_m0=1.0)", structural_eurocode>(
            "`StructuralSteel.eurocode(f_y, gamma_m0=1.0)` (elastic-perfectly-plastic)."),
        method<"charpente(f_y, f_u, gamma_m0=1.0)", structural_charpente>(
            "`StructuralSteel.charpente(f_y, f_u, gamma_m0=1.0)` \u2014 "
            "a bilinear structural steel\n"
            "hardening to `f_ud = f_u/gamma_m0` at the rupture strain `15 f_y / E`."),
        method<"with_hardening($self, f_ud, eps_u)", with_hardening>(
            "Add an inclined hardening branch reaching design ultimate `f_ud` at strain `eps_u`."),
        method<"stress($self, eps)", at_strain<structural_steel_stress, StructuralSteel>>(
            "Stress at strain `eps` (MPa, tension positive); the top branch continues past `eps_u`."),
        getter<&StructuralSteel::f_y>("f_y"),
        getter<&StructuralSteel::f_yd>("f_yd"),
        getter<&StructuralSteel::f_ud>(
            "f_ud", "Design ultimate stress `f_ud` (= `f_yd` when perfectly plastic; f_u/gamma_m0 for `charpente`)."),
        getter<&StructuralSteel::e>("e"),
        getter<&StructuralSteel::eps_yd>("eps_yd"),
        getter<&StructuralSteel::eps_u>(
            "eps_u", "Usable ultimate (rupture) strain `eps_u`."),
        getter<&StructuralSteel::eps_u>("eps_uk", "Alias of `eps_u`."),
        getter<&StructuralSteel::hardening>("hardening"),
    });

}  // namespace korval::py
