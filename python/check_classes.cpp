/*
 * Binds the section checks and the shear formulas for the Python layer. Each section_* entry point
 * first checks its inputs against the section (the prestress state's fit, the prestrains, or the
 * parsed side and direction), then calls the core check. A core failure is passed through
 * to_korval_error where the return type is PyResult, and returned unchanged where it is a Result.
 * The two shear entry points share run_shear and differ only in the prestress action they hand it.
 * The ClassDef objects give each verdict's members their Python names and docstrings, and the
 * FunctionDef objects expose three shear formulas with signatures and defaults.
 */
#include "check_classes.hpp"

#include "frame/option_words.hpp"
#include "rc/ec2/shear_formulas.hpp"
#include "rc/section_properties.hpp"
#include "rc/steel_material.hpp"
#include "rc/ultimate.hpp"

namespace korval::py {

namespace {

// Shared body of both shear entry points, which run it in a fixed order: the link steel grade is
// checked, then the options are built and completed from the side string, then the core check
// runs. The wrapper-typed arguments of the callers arrive here as plain doubles.
PyResult<ShearVerdict> run_shear(const ConcreteSection& self, double v_ed, const ShearPrestress& prestress, double n_ed,
                                 double asw_s, double f_ywk, double alpha_deg, const std::string& side, double m_ed,
                                 double alpha_l, std::optional<double> b_w, std::optional<double> d,
                                 std::optional<double> a_sl, std::optional<double> z, double gamma_s) {
    // A grade failure stops the call before any option is built, so a bad f_ywk is reported even
    // when the side string is also bad.
    Status graded = require_reinforcing_strength("f_ywk", f_ywk);
    if (!graded.ok()) return to_korval_error(graded.error());
    // Braced initialisation fills ShearCheckOptions in member order. Reordering either the struct
    // or this list would silently swap values of the same type, such as v_ed and n_ed.
    ShearCheckOptions options{b_w, d, a_sl, z, v_ed, n_ed, m_ed, asw_s, f_ywk, alpha_deg, alpha_l};
    PyResult<ShearCheckOptions> input = parse_shear_side(side, options);
    // parse_shear_side already yields the Python-facing error, so it is moved on without
    // to_korval_error.
    if (!input.ok()) return std::move(input.error());
    // A copy of the defaults, so setting gamma_s for one call leaves default_ec2_params unchanged
    // for every other call.
    Ec2Params params = default_ec2_params;
    params.gamma_s = gamma_s;
    Result<ShearVerdict> verdict = shear_check(self, params, *input, prestress);
    // Core errors are converted here, and the verdict is moved out of the Result rather than
    // copied.
    if (!verdict.ok()) return to_korval_error(std::move(verdict.error()));
    return std::move(*verdict);
}

}  // namespace

// Plain shear check: a default-constructed ShearPrestress stands for no prestress action, and the
// rest of the arguments go to run_shear as given.
PyResult<ShearVerdict> section_shear(const ConcreteSection& self, Finite v_ed, Finite n_ed, NonNegative asw_s,
                                     Positive f_ywk, double alpha_deg, std::string side, Finite m_ed,
                                     NonNegative alpha_l, std::optional<Positive> b_w, std::optional<Positive> d,
                                     std::optional<NonNegative> a_sl, std::optional<Positive> z, Positive gamma_s) {
    return run_shear(self, v_ed, ShearPrestress{}, n_ed, asw_s, f_ywk, alpha_deg, side, m_ed, alpha_l, b_w, d, a_sl,
                     z, gamma_s);
}

// The isostatic prestress action does not depend on the reconciliation.
PyResult<ShearVerdict> section_shear_prestressed(const ConcreteSection& self, Finite v_ed,
                                                 const PrestressState& prestress, Finite n_ed, NonNegative asw_s,
                                                 Positive f_ywk, double alpha_deg, std::string side, Finite m_ed,
                                                 NonNegative alpha_l, std::optional<Positive> b_w,
                                                 std::optional<Positive> d, std::optional<NonNegative> a_sl,
                                                 std::optional<Positive> z, Positive gamma_s,
                                                 const Reconciliation*) {
    // The state must fit the section before shear_prestress derives an action from it. A state
    // that does not fit returns a converted error, and no shear is computed.
    Status fits = state_fits(self, &prestress);
    if (!fits.ok()) return to_korval_error(std::move(fits.error()));
    // Apart from the derived prestress action, this is the same call as section_shear.
    return run_shear(self, v_ed, shear_prestress(self, prestress), n_ed, asw_s, f_ywk, alpha_deg, side, m_ed,
                     alpha_l, b_w, d, a_sl, z, gamma_s);
}

Result<PrincipalStressVerdict> section_principal_tensile(const ConcreteSection& self, Finite v_ed, Finite n_ed) {
    // The last argument is the axial force from prestress, fixed at 0.0 for a section without it.
    return principal_tensile_check(self, v_ed, n_ed, 0.0);
}

Result<PrincipalStressVerdict> section_principal_tensile_prestressed(const ConcreteSection& self, Finite v_ed,
                                                                     const PrestressState& prestress, Finite n_ed,
                                                                     const Reconciliation*) {
    Status fits = state_fits(self, &prestress);
    if (!fits.ok()) return std::move(fits.error());
    // The prestress enters only as the axial force that prestress_axial_force derives from the
    // fitted state. The fit error is returned unconverted because the return type is a Result.
    return principal_tensile_check(self, v_ed, n_ed, prestress_axial_force(self, prestress));
}

// A missing reconciliation is the return to state 0, "identique".
PyResult<FatigueVerdict> section_fatigue(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                         const PrestressState* prestress, std::string direction,
                                         std::optional<NonNegative> f_ct_limit, const Reconciliation* reconciliation,
                                         double phi) {
    // The direction is parsed before the state is checked, so a bad direction is reported even
    // when the state does not fit too.
    PyResult<FatigueDirection> parsed = parse_fatigue_direction(direction);
    if (!parsed.ok()) return std::move(parsed.error());
    // The state arrives as a pointer, and is passed on to state_fits and check_fatigue in the same
    // form.
    Status fits = state_fits(self, prestress);
    if (!fits.ok()) return to_korval_error(std::move(fits.error()));
    // The forces go in as {n, m_y, m_x}, the moments swapped from the parameter order, and
    // section_cover_zone follows the same order. A null reconciliation falls back to
    // kDefaultReconciliation.
    Result<FatigueVerdict> verdict =
        check_fatigue(self, {n, m_y, m_x}, prestress, reconciliation ? *reconciliation : kDefaultReconciliation, phi,
                      *parsed, f_ct_limit);
    if (!verdict.ok()) return to_korval_error(std::move(verdict.error()));
    return std::move(*verdict);
}

// The limit outside the zone defaults to the zone's: one limit for the whole section.
Result<CoverZoneVerdict> section_cover_zone(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                            const PrestressState& prestress, Finite f_tlim_ze,
                                            std::optional<Finite> f_tlim_hze, const Reconciliation* reconciliation,
                                            double phi) {
    Status fits = state_fits(self, &prestress);
    if (!fits.ok()) return std::move(fits.error());
    // With f_tlim_ze 2.5 and no f_tlim_hze, value_or makes both limits 2.5, so the zone and the
    // rest of the section are held to the same limit.
    return check_cover_zone(self, {n, m_y, m_x}, prestress, reconciliation ? *reconciliation : kDefaultReconciliation,
                            phi, f_tlim_ze, f_tlim_hze.value_or(f_tlim_ze));
}

Result<BrittleFailureVerdict> section_brittle_failure(const ConcreteSection& self, const PrestressState& prestress,
                                                      const Reconciliation*) {
    // The fit is the only check made here before the core check, and the reconciliation argument
    // takes no part in it.
    Status fits = state_fits(self, &prestress);
    if (!fits.ok()) return std::move(fits.error());
    return check_brittle_failure(self, prestress);
}

// The centroid strain of the ultimate plane against eps_c2 of the base concrete,
// whatever law the concrete follows.
Result<Pivot3Verdict> section_pivot3(const ConcreteSection& self, Finite theta, Finite n,
                                     const PrestressState* prestress, const Reconciliation*) {
    // The possibly null state goes straight to prestrains_of, which is the only check this entry
    // point makes before the solve. Its error is returned as it is.
    Result<std::vector<TendonPrestrain>> prestrains = prestrains_of(self, prestress);
    if (!prestrains.ok()) return std::move(prestrains.error());
    Result<UltimateResult> ultimate = solve_ultimate_bending(self, theta, n, *prestrains);
    if (!ultimate.ok()) return std::move(ultimate.error());
    // The section properties are computed only once the ultimate solve has succeeded.
    const ConcreteProperties gross = concrete_section_properties(self, false);
    // The plane evaluated at the centroid is eps0 plus each curvature times the centroid
    // coordinate. For example, eps0 = -0.002, chi_x = 1e-5, cx = 50 and chi_y = 0 give -0.002 +
    // 0.0005 = -0.0015.
    const double eps_centroid = ultimate->eps0 + ultimate->chi_x * gross.cx + ultimate->chi_y * gross.cy;
    // The limit comes from eps_c2 of the section's own concrete, not from any law chosen for the
    // check.
    return pivot3_verdict(eps_centroid, self.concrete.eps_c2);
}

// Each getter entry binds one ShearVerdict member pointer to a Python attribute name and
// docstring. Renaming a member means editing the pointer here, while the Python name stays as
// written.
const ClassDef shear_verdict_class(
    "ShearVerdict",
    "EN 1992-1-1 cl. 6.2 shear verdict of a section. Forces in N, lengths in mm, stresses in MPa;\n"
    "the shear acts along the section's y axis.",
    class_layout<ShearVerdict>(),
    {
        getter<&ShearVerdict::v_ed>("v_ed", "The design shear force V_Ed, as given."),
        getter<&ShearVerdict::v_rd_c>(
            "v_rd_c", "V_Rd,c, the resistance without shear links: the larger of `v_rd_c_cracked` and\n"
                      "`v_rd_c_uncracked`."),
        getter<&ShearVerdict::v_rd_c_cracked>("v_rd_c_cracked", "Eq. 6.2a, with the floor of Eq. 6.2b."),
        getter<&ShearVerdict::v_rd_c_min>("v_rd_c_min", "The floor of Eq. 6.2b alone, (v_min + k1 sigma_cp) b_w d."),
        getter<&ShearVerdict::v_rd_c_uncracked>(
            "v_rd_c_uncracked", "Eq. 6.4 for a section uncracked in bending under axial compression; 0 where it\n"
                                "does not apply."),
        getter<&ShearVerdict::k_size>("k_size", "Size factor k = min(1 + sqrt(200 / d), 2)."),
        getter<&ShearVerdict::rho_l>("rho_l", "Longitudinal ratio A_sl / (b_w d), at most 0.02."),
        getter<&ShearVerdict::sigma_cp>(
            "sigma_cp", "Mean axial stress of Eq. 6.2 with EN 1992's sign, compression positive (a net tension\n"
                        "gives a negative value), at most 0.2 f_cd."),
        getter<&ShearVerdict::links_required>("links_required", "V_Ed exceeds V_Rd,c: the section needs links."),
        getter<&ShearVerdict::cot_theta>("cot_theta", "Cotangent of the strut angle chosen, within 1 to 2.5."),
        getter<&ShearVerdict::v_rd_s>(
            "v_rd_s", "Resistance of the links given (`asw_s`), Eq. 6.13; 0 when none are given."),
        getter<&ShearVerdict::v_rd_max>("v_rd_max", "Strut-crushing limit at the chosen angle, Eq. 6.14."),
        getter<&ShearVerdict::v_rd>(
            "v_rd", "The governing resistance: `v_rd_c` when no links are required, else the smaller of\n"
                    "`v_rd_s` and `v_rd_max`. So 0 when links are required and none are given (`asw_s` 0):\n"
                    "the section fails, and `asw_s_req` gives the link ratio it needs."),
        getter<&ShearVerdict::asw_s_req>(
            "asw_s_req", "Link ratio A_sw/s (mm^2/mm) that carries V_Ed at the chosen angle, whether or not\n"
                         "links are required."),
        getter<&ShearVerdict::asw_s_min>("asw_s_min", "Minimum link ratio A_sw/s (mm^2/mm), Eq. 9.5N."),
        getter<&ShearVerdict::strut_crushed>(
            "strut_crushed", "No strut angle within the bounds carries V_Ed: a larger web is needed."),
        getter<&ShearVerdict::delta_f_td>(
            "delta_f_td", "Additional tensile force in the longitudinal steel, Eq. 6.18."),
        getter<&ShearVerdict::f_td>("f_td", "The chord force, `delta_f_td` + |M_Ed| / z."),
        getter<&ShearVerdict::chord_capacity>(
            "chord_capacity", "What the tension chord carries: A f_yd of its bars plus A f_pd of its bonded\n"
                              "tendons, or a given `a_sl` times f_yd of the first bar."),
        getter<&ShearVerdict::b_w>(
            "b_w", "Web width used by Eq. 6.2a, rho_l and the minimum links (given, or the narrowest width of\n"
                   "the section)."),
        getter<&ShearVerdict::b_w_nom>(
            "b_w_nom", "Web width less the ducts' shares of EN 1992-1-1 6.2.3(6), used by V_Rd,max, the\n"
                       "uncracked V_Rd,c and the strut angle; equal to `b_w` without ducts or when `b_w` is given."),
        getter<&ShearVerdict::d>(
            "d", "Effective depth used: given, or to the resultant (by design force) of the tension bars and\n"
                 "bonded tendons beyond the centroid, 0.9 h without any."),
        getter<&ShearVerdict::a_sl>("a_sl", "Tension steel area used (mm^2)."),
        getter<&ShearVerdict::z>("z", "Lever arm used (given, or 0.9 d)."),
        getter<&ShearVerdict::ok>(
            "ok", "The strut holds, V_Ed is within `v_rd` and `v_rd_max`, and the chord carries `f_td`."),
    });

// These attributes carry names only, with no docstrings, and each name matches its member.
const ClassDef principal_stress_verdict_class(
    "PrincipalStressVerdict", "Principal tensile stress at the centroid against 0.7 f_ctm.",
    class_layout<PrincipalStressVerdict>(),
    {
        getter<&PrincipalStressVerdict::tau>("tau"),
        getter<&PrincipalStressVerdict::sigma_cp>("sigma_cp"),
        getter<&PrincipalStressVerdict::sigma_1>("sigma_1"),
        getter<&PrincipalStressVerdict::sigma_1_limit>("sigma_1_limit"),
        getter<&PrincipalStressVerdict::ok>("ok"),
    });

// Each stress is listed next to its limit, in the same order as the getters.
const ClassDef fatigue_verdict_class("FatigueVerdict", "Simplified fatigue verdict.", class_layout<FatigueVerdict>(),
                                     {
                                         getter<&FatigueVerdict::sigma_p>("sigma_p"),
                                         getter<&FatigueVerdict::sigma_p_limit>("sigma_p_limit"),
                                         getter<&FatigueVerdict::sigma_c>("sigma_c"),
                                         getter<&FatigueVerdict::sigma_c_limit>("sigma_c_limit"),
                                         getter<&FatigueVerdict::sigma_ct>("sigma_ct"),
                                         getter<&FatigueVerdict::sigma_ct_limit>("sigma_ct_limit"),
                                         getter<&FatigueVerdict::sigma_s>("sigma_s"),
                                         getter<&FatigueVerdict::sigma_s_limit>("sigma_s_limit"),
                                         getter<&FatigueVerdict::ok>("ok"),
                                     });

// f_tlim_hze holds the limit applied outside the zone, which section_cover_zone sets equal to
// f_tlim_ze when none is given.
const ClassDef cover_zone_verdict_class("CoverZoneVerdict", "Cover-zone tensile-limit verdict.",
                                        class_layout<CoverZoneVerdict>(),
                                        {
                                            getter<&CoverZoneVerdict::sigma_t_zone>("sigma_t_zone"),
                                            getter<&CoverZoneVerdict::f_tlim_ze>("f_tlim_ze"),
                                            getter<&CoverZoneVerdict::sigma_t_outside>("sigma_t_outside"),
                                            getter<&CoverZoneVerdict::f_tlim_hze>("f_tlim_hze"),
                                            getter<&CoverZoneVerdict::ok>("ok"),
                                        });

// This is what section_brittle_failure returns once the prestress state fits the section.
const ClassDef brittle_failure_verdict_class("BrittleFailureVerdict", "Brittle-failure (non-fragile) verdict.",
                                             class_layout<BrittleFailureVerdict>(),
                                             {
                                                 getter<&BrittleFailureVerdict::m_cr>("m_cr"),
                                                 getter<&BrittleFailureVerdict::m_rd>("m_rd"),
                                                 getter<&BrittleFailureVerdict::sigma_cp>("sigma_cp"),
                                                 getter<&BrittleFailureVerdict::a_s_min>("a_s_min"),
                                                 getter<&BrittleFailureVerdict::ok>("ok"),
                                             });

// Filled by pivot3_verdict from the centroid strain and eps_c2 that section_pivot3 computes.
const ClassDef pivot3_verdict_class("Pivot3Verdict",
                                    "Pivot-3 verdict: the ultimate plane's strain at the gross centroid against\n"
                                    "-eps_c2 of the base concrete.",
                                    class_layout<Pivot3Verdict>(),
                                    {
                                        getter<&Pivot3Verdict::eps_centroid>("eps_centroid"),
                                        getter<&Pivot3Verdict::eps_limit>("eps_limit"),
                                        getter<&Pivot3Verdict::ok>("ok"),
                                    });

namespace {

// --- Shear formula functions: each input the caller gives is refused outside the
// formula's own domain (a negative ratio, length or factor; a strength that is not
// positive). The angle terms keep the formulas' own refusal, which names the angle.

double formula_v_rd_c(NonNegative c_rdc, NonNegative k, NonNegative rho_l, Positive f_ck, Finite sigma_cp,
                      NonNegative b_w, NonNegative d, NonNegative k1, NonNegative v_min) {
    // The core v_rd_c returns a plain double, so once past the parameter types this formula has no
    // failing path.
    return v_rd_c(c_rdc, k, rho_l, f_ck, sigma_cp, b_w, d, k1, v_min);
}

// Only the amounts and sin_alpha are typed by domain here. The cotangents go to v_rd_s unchecked,
// and its Result carries their refusal.
Result<double> formula_v_rd_s(NonNegative asw_s, NonNegative z, Positive f_ywd, double cot_theta, double cot_alpha,
                              NonNegative sin_alpha) {
    return v_rd_s(asw_s, z, f_ywd, cot_theta, cot_alpha, sin_alpha);
}

// f_cd must be positive and the four factors non-negative, while both cotangents pass unchecked to
// v_rd_max.
Result<double> formula_v_rd_max(NonNegative alpha_cw, NonNegative b_w, NonNegative z, NonNegative nu1, Positive f_cd,
                                double cot_theta, double cot_alpha) {
    return v_rd_max(alpha_cw, b_w, z, nu1, f_cd, cot_theta, cot_alpha);
}

}  // namespace

// The names and defaults in the signature string follow formula_v_rd_c's parameters in the same
// order. With the default sigma_cp 0 and v_min 0, inputs of c_rdc 0.12, k 2, rho_l 0.01 and f_ck
// 27 give 0.12·2·(100·0.01·27)^(1/3) = 0.72. Multiplied by the default b_w d = 1000·1, that is
// 720.
const FunctionDef v_rd_c_function =
    function<"v_rd_c(c_rdc, k, rho_l, f_ck, sigma_cp=0.0, b_w=1000.0, d=1.0, k1=0.15, v_min=0.0)", formula_v_rd_c>(
        "EN 1992-1-1 Eqs. 6.2a/6.2b: shear resistance without designed shear reinforcement (N),\n"
        "`max(c_rdc k (100 rho_l f_ck)^(1/3) + k1 sigma_cp, v_min + k1 sigma_cp) b_w d`. `c_rdc` is\n"
        "C_Rd,c itself (e.g. 0.18/1.5); `sigma_cp` compression positive, negative under axial tension\n"
        "(MPa); `v_min` the floor of Eq. 6.3N (MPa). No cap is applied to `k` or `rho_l`; a tension\n"
        "that takes the bracket below zero gives 0.");

// The defaults cot_alpha 0 and sin_alpha 1 reduce the formula to asw_s z f_ywd cot_theta. For
// example, asw_s 0.5, z 450, f_ywd 435 and cot_theta 2.5 give 0.5·450·435·2.5 = 244687.5.
const FunctionDef v_rd_s_function =
    function<"v_rd_s(asw_s, z, f_ywd, cot_theta, cot_alpha=0.0, sin_alpha=1.0)", formula_v_rd_s>(
        "EN 1992-1-1 Eqs. 6.8/6.13: link resistance `asw_s z f_ywd (cot_theta + cot_alpha) sin_alpha`\n"
        "(N); `asw_s` in mm^2/mm, vertical links by default. A `cot_theta`, `cot_alpha` or `sin_alpha`\n"
        "that is not finite (an angle of 0 or 180 degrees) raises `KorvalError`.");

// With the default cot_alpha 0 the angle factor is cot_theta / (1 + cot_theta²). That is 0.5 at
// cot_theta 1 and 2.5/7.25 ≈ 0.345 at cot_theta 2.5.
const FunctionDef v_rd_max_function =
    function<"v_rd_max(alpha_cw, b_w, z, nu1, f_cd, cot_theta, cot_alpha=0.0)", formula_v_rd_max>(
        "EN 1992-1-1 Eqs. 6.9/6.14: strut-crushing limit\n"
        "`alpha_cw b_w z nu1 f_cd (cot_theta + cot_alpha) / (1 + cot_theta^2)` (N). A `cot_theta` or\n"
        "`cot_alpha` that is not finite (an angle of 0 or 180 degrees) raises `KorvalError`.");

}  // namespace korval::py
