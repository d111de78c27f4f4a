/*
 * Binds the design side of a concrete section to Python: action decks (Sollicitation) and their
 * weighted combinations, sizing targets, exposure classes, ConcreteSection's service stress, crack
 * and justification methods, and the crack-control module functions. A deck is filled in place by
 * add_action and set_ponderation, which parse their words before appending to efforts or writing
 * to overrides. combine and sizing_targets then read the whole deck through the engine. Python
 * gives action triples as (n, m_x, m_y), and CombinedAction and SizingTarget store them as [n,
 * m_y, m_x], so their getters read m_x at index 2 and m_y at index 1. Justification parses its
 * options, checks the prestress state with state_fits, and runs the engine with the interpreter
 * lock released.
 */
#include "design_classes.hpp"

#include <cmath>

#include "concrete_section_classes.hpp"
#include "frame/option_words.hpp"
#include "rc/ec2/crack_formulas.hpp"
#include "rc/ec2/exposure.hpp"

namespace korval::py {

namespace {

// --- Sollicitation: the word parsers run once every argument is converted.

PyResult<Sollicitation> make_sollicitation(std::string name, std::optional<std::string> section,
                                           std::string frame) {
    // The frame word is parsed before anything is moved, so a refused word leaves name and section
    // untouched.
    PyResult<EffortFrame> parsed = parse_effort_frame(frame);
    if (!parsed.ok()) return std::move(parsed.error());
    Sollicitation deck;
    deck.frame = *parsed;
    deck.name = std::move(name);
    deck.section = std::move(section);
    return deck;
}

// rho weights the tendons' stress gain in the ultimate verdicts of the effort's
// combinations: above 1 it would add capacity no tendon has.
PyResult<Unit> add_action(Sollicitation& self, std::string nature, Finite n, Finite m_x, Finite m_y,
                          std::string situation, std::string limit_state, Fraction rho, bool pre_weighted,
                          std::string label) {
    // The words are parsed in the order nature, situation, limit state, and the first failure
    // returns before the push_back. A refused call therefore leaves the deck unchanged.
    PyResult<ActionNature> parsed_nature = parse_action_nature(nature);
    if (!parsed_nature.ok()) return std::move(parsed_nature.error());
    PyResult<DesignSituation> parsed_situation = parse_design_situation(situation);
    if (!parsed_situation.ok()) return std::move(parsed_situation.error());
    PyResult<LimitState> parsed_state = parse_limit_state(limit_state);
    if (!parsed_state.ok()) return std::move(parsed_state.error());
    // Each effort is appended at the end, so combine's first-met grouping follows the order of the
    // add_action calls. n, m_x and m_y go in as given and are not reordered here.
    self.efforts.push_back(SollicitationEffort{std::move(label), n, m_x, m_y, rho, *parsed_state, *parsed_nature,
                                               pre_weighted, *parsed_situation});
    return Unit{};
}

// A negative factor would turn an action against itself; 0 leaves the action out.
PyResult<Unit> set_ponderation(Sollicitation& self, std::string limit_state, std::string nature,
                               NonNegative favorable, NonNegative defavorable) {
    // The limit state is parsed before the nature. Only when both parse is the entry written into
    // overrides, keyed by the pair.
    PyResult<LimitState> parsed_state = parse_limit_state(limit_state);
    if (!parsed_state.ok()) return std::move(parsed_state.error());
    PyResult<ActionNature> parsed_nature = parse_action_nature(nature);
    if (!parsed_nature.ok()) return std::move(parsed_nature.error());
    set_ponderation_entry(self.overrides, *parsed_state, *parsed_nature, favorable, defavorable);
    return Unit{};
}

// Both read the whole deck through the engine; an engine refusal reaches Python as an error, not
// as a partial list.
Result<std::vector<CombinedAction>> combine(const Sollicitation& self) { return combine_sollicitation(self); }
Result<std::vector<SizingTarget>> sizing_targets(const Sollicitation& self) {
    return sollicitation_sizing_targets(self);
}
std::string deck_name(const Sollicitation& self) { return self.name; }
std::optional<std::string> deck_section(const Sollicitation& self) { return self.section; }

// --- CombinedAction and SizingTarget: the triple is kept as [n, m_y, m_x].

std::array<double, 3> action_target(const CombinedAction& self) { return self.action; }
// These getters turn the stored [n, m_y, m_x] back into Python's names: m_x is read from index 2
// and m_y from index 1.
double action_n(const CombinedAction& self) { return self.action[0]; }
double action_m_x(const CombinedAction& self) { return self.action[2]; }
double action_m_y(const CombinedAction& self) { return self.action[1]; }
// The resultant moment: m_x = 3 and m_y = 4 give 5.
double action_moment(const CombinedAction& self) { return std::hypot(self.action[2], self.action[1]); }
std::string action_situation(const CombinedAction& self) { return design_situation_name(self.situation); }
std::string action_limit_state(const CombinedAction& self) { return limit_state_name(self.limit_state); }
// The stored triple is already in analysis order and is copied as it is; the label becomes the
// target's name.
SizingTarget action_sizing_target(const CombinedAction& self) { return SizingTarget{self.label, self.action}; }

// Python's (n, m_x, m_y) is stored as [n, m_y, m_x]: (name, 100, 20, 5) keeps [100, 5, 20].
SizingTarget make_sizing_target(std::string name, Finite n, Finite m_x, Finite m_y) {
    return SizingTarget{std::move(name), {n, m_y, m_x}};
}
double target_n(const SizingTarget& self) { return self.action[0]; }
double target_m_x(const SizingTarget& self) { return self.action[2]; }
double target_m_y(const SizingTarget& self) { return self.action[1]; }

// --- ExposureClass

PyResult<EnumRecord<ExposureClass>> make_exposure_class(std::string name) {
    // An unknown name is refused by the parser; a known one is wrapped as an EnumRecord.
    PyResult<ExposureClass> parsed = parse_exposure_class(name);
    if (!parsed.ok()) return std::move(parsed.error());
    return EnumRecord<ExposureClass>{*parsed};
}

std::string exposure_repr(const EnumRecord<ExposureClass>& self) {
    return std::string("ExposureClass(") + exposure_class_name(self.value) + ")";
}

double exposure_w_max(const EnumRecord<ExposureClass>& self) {
    // The limit is looked up by the class's byte value.
    return *exposure_crack_width_limit(static_cast<std::uint8_t>(self.value));
}

// Every exposure class gives the same bonded-prestressed limit; the record is not read.
double exposure_w_max_prestressed(const EnumRecord<ExposureClass>&) { return prestressed_crack_width_limit; }

std::optional<std::string> exposure_decompression(const EnumRecord<ExposureClass>& self) {
    // A class without a decompression rule gives None. Kind 1 is reported as "frequent", and any
    // other kind as "quasi_permanent".
    std::optional<std::uint8_t> kind = exposure_decompression_kind(self.value);
    if (!kind) return std::nullopt;
    return std::string(*kind == 1 ? "frequent" : "quasi_permanent");
}

}  // namespace

// --- Service checks of a ConcreteSection: the combination word is read once every
// argument is converted; the coefficient set takes alpha_cc, which no check reads.

Outcome concrete_section_sls_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                    std::string combination, Positive alpha_cc, bool cracked) {
    // The combination word is parsed first. A copy of the default coefficient set then gets only
    // alpha_cc changed, so the defaults shared by other calls are never altered.
    PyResult<std::uint8_t> kind = parse_sls_combination(combination);
    if (!kind.ok()) return std::move(kind.error());
    Ec2Params params = default_ec2_params;
    params.alpha_cc = alpha_cc;
    return to_python(check_sls_stress(self, params, {n, m_y, m_x}, *kind, cracked));
}

Result<CrackWidth> concrete_section_crack_width(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                                Finite kt, Finite w_max) {
    // kt and w_max are only required to be finite here and pass straight to the engine; the action
    // is reordered to [n, m_y, m_x].
    return section_crack_width(self, {n, m_y, m_x}, kt, w_max);
}

// --- Justification: the option words are read once every argument is converted;
// the engine runs without the interpreter lock while the receiver, the deck and
// the prestress state stay borrowed by the call's parameters.

namespace {

PyResult<JustifyOptions> justify_options(const std::string& deformation, const std::string& fixer, bool pivot_c,
                                         std::uint64_t n_points, bool crack) {
    // The deformation word is parsed before the fixer word; the options are filled only once both
    // have parsed.
    PyResult<DeformationMode> mode = parse_deformation_mode(deformation);
    if (!mode.ok()) return std::move(mode.error());
    PyResult<FixedComponent> fixed = parse_fixed_component(fixer);
    if (!fixed.ok()) return std::move(fixed.error());
    JustifyOptions options;
    options.n_points = n_points;
    options.fixer = *fixed;
    options.deformation = *mode;
    options.pivot_c = pivot_c;
    options.crack = crack;
    return options;
}

// A null reconciliation is replaced by kDefaultReconciliation, so the engine always receives one.
JustifyPrestress justify_prestress(const PrestressState& state, const Reconciliation* reconciliation) {
    return {state, reconciliation != nullptr ? *reconciliation : kDefaultReconciliation};
}

}  // namespace

Outcome concrete_section_justify(const ConcreteSection& self, const Sollicitation& sollicitation,
                                 std::string deformation, std::string fixer, bool pivot_c, std::uint64_t n_points,
                                 bool crack, const PrestressState* prestress, const Reconciliation* reconciliation) {
    // The options are parsed before the prestress fit, so a bad word is reported ahead of a
    // tendon-count mismatch.
    PyResult<JustifyOptions> options = justify_options(deformation, fixer, pivot_c, n_points, crack);
    if (!options.ok()) return std::move(options.error());
    Status fits = state_fits(self, prestress);
    if (!fits.ok()) return to_korval_error(std::move(fits.error()));
    std::optional<JustifyPrestress> state;
    // state is engaged only when a prestress is given. Its address is passed to the engine, and
    // null otherwise.
    if (prestress != nullptr) state = justify_prestress(*prestress, reconciliation);
    // The lambda captures by reference, and everything it uses lives in this frame for the whole
    // engine call.
    return to_python(without_interpreter([&] {
        return justify_sollicitation(self, sollicitation, *options, state ? &*state : nullptr);
    }));
}

// Here the prestress state is required, so state_fits always checks it. total_prestress is passed
// on as given, with no reordering in this wrapper.
Outcome concrete_section_justify_total_prestress(const ConcreteSection& self, const Sollicitation& sollicitation,
                                                 const PrestressState& prestress,
                                                 FiniteTuple<3> total_prestress,
                                                 const Reconciliation* reconciliation, std::string deformation,
                                                 std::string fixer, bool pivot_c, std::uint64_t n_points, bool crack) {
    PyResult<JustifyOptions> options = justify_options(deformation, fixer, pivot_c, n_points, crack);
    if (!options.ok()) return std::move(options.error());
    Status fits = state_fits(self, &prestress);
    if (!fits.ok()) return to_korval_error(std::move(fits.error()));
    const JustifyPrestress state = justify_prestress(prestress, reconciliation);
    Result<TotalPrestressJustification> result = without_interpreter(
        [&] { return justify_total_prestress_deck(self, sollicitation, state, total_prestress, *options); });
    if (!result.ok()) return to_korval_error(std::move(result.error()));
    // Python receives the pair (justification, decomposition); any engine error is converted
    // before this point.
    return to_python(std::pair(std::move(result->justification), std::move(result->decomposition)));
}

namespace {

// --- EffortVerdict and JustificationResult

std::string verdict_situation(const EffortVerdict& self) { return design_situation_name(self.situation); }
// The enums are turned into their names for Python.
std::string verdict_limit_state(const EffortVerdict& self) { return limit_state_name(self.limit_state); }

// --- Module functions of crack control: each input is refused outside the formula's
// own domain (a tensile steel stress, lengths, ratios and limits that are not negative;
// the ratio and modulus that divide, positive). The minimum area keeps its documented
// 0 for a steel stress at or below 0.

CrackWidth crack_width_direct(NonNegative sigma_s, NonNegative cover, NonNegative bar_dia, Positive rho_p_eff,
                              NonNegative f_ct_eff, NonNegative alpha_e, Positive e_s, NonNegative kt,
                              NonNegative w_max) {
    // k3 and k1k2k4 are always the standard constants; the caller supplies every other factor. The
    // width is then compared with w_max.
    const CrackFormulaResult result = crack_width_from_inputs(sigma_s, cover, bar_dia, rho_p_eff, f_ct_eff, alpha_e,
                                                              e_s, kt, standard_crack_k3, standard_crack_k1k2k4);
    return crack_width_verdict(result, w_max);
}

// sigma_s may be any finite value here; the comparison is left to simplified_crack.
SimplifiedCrackVerdict simplified_crack_check(Finite sigma_s, NonNegative w_max) {
    return simplified_crack(sigma_s, w_max);
}

// Computes kc k fct_eff act / sigma_s: kc = 0.4, k = 1.0, fct_eff = 2.9 MPa, act = 30000 mm^2 and
// sigma_s = 200 MPa give 174 mm^2.
double minimum_crack_control_area(NonNegative kc, NonNegative k, NonNegative fct_eff, NonNegative act,
                                  Finite sigma_s) {
    return crack_control_min_as(kc, k, fct_eff, act, sigma_s);
}

// By the docstring, h = 550 mm lies halfway between 300 and 800, so k = 1.0 - 0.35 * 0.5 = 0.825.
double crack_control_factor(NonNegative h) { return crack_control_k(h); }

}  // namespace

// The add_action signature sets every default: a zero effort, situation "service", limit state
// "elu", rho 0 and an empty label.
const ClassDef sollicitation_class(
    "Sollicitation",
    "An action deck: named section efforts, each with its nature (G, P, Q), design situation and limit\n"
    "state, and overrides of the partial factors. `combine` gives the weighted combinations. A\n"
    "combination holds at most one G, one P and one Q: two G efforts of one group are alternatives,\n"
    "never added, so give the total permanent action as one G.",
    class_layout<Sollicitation>(),
    {
        constructor<Sollicitation, "Sollicitation(name, section=None, frame=\"brut\")", make_sollicitation>(),
        method<"add_action($self, nature, n=0.0, m_x=0.0, m_y=0.0, situation=\"service\", limit_state=\"elu\", "
               "rho=0.0, pre_weighted=False, label=\"\")",
               add_action>(
            "Append one effort: `nature` G / P / Q, the effort `(n, m_x, m_y)` with `m_x = integral sigma y`\n"
            "and `m_y = integral sigma x`, its design situation and limit state. `rho`, in [0, 1], is the\n"
            "overstress participation a P effort passes to its combinations (a combination without a P\n"
            "effort has rho 0: the tendons of a `justify` prestress state then gain no stress at the\n"
            "ultimate limit state); a `pre_weighted` effort is already factored. An empty `label` shows as\n"
            "the nature's letter. Efforts of one nature in one group are alternatives, never added: give the\n"
            "total permanent action as one G."),
        method<"set_ponderation($self, limit_state, nature, favorable, defavorable)", set_ponderation>(
            "Override the partial factors of one (limit state, nature); a later call with the same key\n"
            "replaces the earlier one. A Q effort only takes `defavorable`; 0 leaves it out."),
        method<"combine($self)", combine>(
            "The weighted combinations, grouped by (situation, limit state) in first-met order: each G\n"
            "variant, with each P variant when the group has prestress, alone and then with each Q. A\n"
            "combination holds at most one G, one P and one Q effort; two G efforts are never added."),
        method<"sizing_targets($self)", sizing_targets>("The combinations as `SizingTarget`s, in the same order."),
        getter<deck_name>("name"),
        getter<deck_section>("section"),
    });

// target exposes the stored analysis-order triple; n, m_x and m_y go through the reordering
// getters.
const ClassDef combined_action_class(
    "CombinedAction", "One weighted combination of a deck's efforts.", class_layout<CombinedAction>(),
    {
        getter<&CombinedAction::label>("label"),
        getter<action_target>("target", "The analysis-order triple `(n, m_y, m_x)`."),
        getter<action_n>("n"),
        getter<action_m_x>("m_x", "`integral sigma y` (N mm)."),
        getter<action_m_y>("m_y", "`integral sigma x` (N mm)."),
        getter<action_moment>("moment", "`hypot(m_x, m_y)`."),
        getter<&CombinedAction::rho>("rho"),
        getter<action_situation>("situation"),
        getter<action_limit_state>("limit_state"),
        method<"sizing_target($self)", action_sizing_target>("This combination as a `SizingTarget`."),
    });

const ClassDef sizing_target_class(
    "SizingTarget", "An already-combined design action for the reinforcement sizing.", class_layout<SizingTarget>(),
    {
        constructor<SizingTarget, "SizingTarget(name, n=0.0, m_x=0.0, m_y=0.0)", make_sizing_target>(),
        getter<&SizingTarget::name>("name"),
        getter<target_n>("n"),
        getter<target_m_x>("m_x"),
        getter<target_m_y>("m_y"),
    });

// The class is built from its name only; the limits are derived on each read, not stored.
const ClassDef exposure_class_class(
    "ExposureClass", "EN 1992 Table 4.1 exposure class -> crack-width limit + decompression rule.",
    class_layout<EnumRecord<ExposureClass>>(),
    {
        constructor<EnumRecord<ExposureClass>, "ExposureClass(name)", make_exposure_class>(),
        repr_slot<exposure_repr>(),
        getter<exposure_w_max>("w_max",
                               "Reinforced-concrete crack-width limit `w_max` (mm), quasi-permanent (Table 7.1N)."),
        getter<exposure_w_max_prestressed>("w_max_prestressed",
                                           "Bonded-prestressed crack-width limit `w_max` (mm) = 0.2."),
        getter<exposure_decompression>(
            "decompression", "The decompression SLS combination (\"frequent\" / \"quasi_permanent\") or `None`."),
    });

// Each field is filled by check_sls_stress; this table only exposes them, with their units and
// meanings.
const ClassDef sls_stress_verdict_class(
    "SlsStressVerdict", "SLS stress-limit verdict.", class_layout<SlsStressVerdict>(),
    {
        getter<&SlsStressVerdict::sigma_c>(
            "sigma_c", "Peak concrete compression (MPa) as a magnitude, 0 or above: minus the signed, tension-\n"
                       "positive `concrete_stress_min` of the elastic state (`StressState`)."),
        getter<&SlsStressVerdict::sigma_c_limit>(
            "sigma_c_limit", "Its limit (MPa): k f_ck, k = 0.6 (characteristic, frequent) or 0.45 (quasi-permanent)\n"
                             "unless the concrete sets its own; for a pile min(0.6 k3 fck*, 0.6 f_ck)."),
        getter<&SlsStressVerdict::sigma_c_mean>(
            "sigma_c_mean", "Mean concrete compression of a pile (MPa, a magnitude): the compression at the gross\n"
                            "centroid; 0 for any other section."),
        getter<&SlsStressVerdict::sigma_c_mean_limit>(
            "sigma_c_mean_limit", "Its limit, 0.3 k3 fck* (MPa); `inf` for a section that is not a pile."),
        getter<&SlsStressVerdict::sigma_s>(
            "sigma_s", "Largest tensile bar stress (MPa); 0 when no bar is in tension."),
        getter<&SlsStressVerdict::sigma_s_limit>(
            "sigma_s_limit", "The steel limit (MPa), from the first bar's steel: 0.8 f_yk unless the steel sets\n"
                             "its own; 0 for a section without bars."),
        getter<&SlsStressVerdict::ok>("ok", "Each of the three stresses within its limit."),
    });

const ClassDef crack_width_class(
    "CrackWidth", "Crack-width result.", class_layout<CrackWidth>(),
    {
        getter<&CrackWidth::s_r_max>(
            "s_r_max", "Maximum crack spacing s_r,max (mm), EN 1992 Eq. 7.11; 0 when no bar is in tension."),
        getter<&CrackWidth::eps_diff>(
            "eps_diff", "Mean strain difference eps_sm - eps_cm, Eq. 7.9, never below 0.6 sigma_s / E_s; 0 when\n"
                        "no bar is in tension."),
        getter<&CrackWidth::w_k>(
            "w_k", "Crack width w_k = s_r,max (eps_sm - eps_cm) (mm), Eq. 7.8; 0 when no bar is in tension."),
        getter<&CrackWidth::ok>("ok", "`w_k` is at most the limit `w_max` given to the call."),
    });

const ClassDef simplified_crack_verdict_class("SimplifiedCrackVerdict", "Simplified crack-control verdict.",
                                              class_layout<SimplifiedCrackVerdict>(),
                                              {
                                                  getter<&SimplifiedCrackVerdict::sigma_s>("sigma_s"),
                                                  getter<&SimplifiedCrackVerdict::sigma_s_limit>("sigma_s_limit"),
                                                  getter<&SimplifiedCrackVerdict::ok>("ok"),
                                              });

// A read-only view of one combination's verdict, returned inside a JustificationResult.
const ClassDef effort_verdict_class(
    "EffortVerdict",
    "The verdict of one combination of a justification: its ratio to the section's capacity (ultimate)\n"
    "or to the service limits, the moment margin and whether it is justified.",
    class_layout<EffortVerdict>(),
    {
        getter<&EffortVerdict::label>("label"),
        getter<verdict_situation>("situation"),
        getter<verdict_limit_state>("limit_state"),
        getter<&EffortVerdict::target>("target",
                                       "The combination in the section frame, `(n, m_y, m_x)` (N, N mm)."),
        getter<&EffortVerdict::ratio>("ratio", "Utilisation: at most 1 within capacity, `inf` when none was found."),
        getter<&EffortVerdict::delta_m>("delta_m", "Moment margin (N mm): negative within capacity."),
        getter<&EffortVerdict::equilibrium>(
            "equilibrium", "Ultimate: a plane-section equilibrium was found. Service: the stresses pass or the\n"
                           "ratio is finite."),
        getter<&EffortVerdict::exceeded>("exceeded",
                                         "The strain limits the ultimate equilibrium plane passes, in order."),
        getter<&EffortVerdict::justified>("justified"),
    });

const ClassDef justification_result_class(
    "JustificationResult", "The justification of a section under every combination of a deck.",
    class_layout<JustificationResult>(),
    {
        getter<&JustificationResult::section>("section", "The deck's section label, or `None`."),
        getter<&JustificationResult::max_ratio>("max_ratio",
                                                "The largest ratio: 0 without verdicts, `inf` once one is infinite."),
        getter<&JustificationResult::justified>("justified", "Every verdict is justified."),
        getter<&JustificationResult::verdicts>("verdicts",
                                               "A new list of the `EffortVerdict`s, in combination order."),
    });

// The defaults are e_s = 200000 MPa, kt = 0.4 and w_max = 0.3 mm; the other six inputs have no
// default.
const FunctionDef crack_width_function =
    function<"crack_width(sigma_s, cover, bar_dia, rho_p_eff, f_ct_eff, alpha_e, e_s=200000.0, kt=0.4, w_max=0.3)",
             crack_width_direct>("Direct EN 1992 crack width (cl. 7.3.4): a standalone helper over explicit inputs.");

const FunctionDef simplified_crack_function = function<"simplified_crack(sigma_s, w_max)", simplified_crack_check>(
    "A conservative surrogate for the rigorous `crack_width`: the steel stress `sigma_s` (MPa) against\n"
    "`1000 w_max`, with the passed `w_max` (mm) used verbatim.");

const FunctionDef crack_control_min_as_function =
    function<"crack_control_min_as(kc, k, fct_eff, act, sigma_s)", minimum_crack_control_area>(
        "EN 1992 cl. 7.3.2 Eq 7.1 crack-control minimum reinforcement `kc k fct_eff act / sigma_s` (mm^2):\n"
        "`kc` 0.4 in bending and 1.0 in tension, `k` from `crack_control_k`, `fct_eff` usually `f_ctm`,\n"
        "`act` the tension-zone concrete area; 0 for `sigma_s <= 0`. The result is meant for\n"
        "`SizingOptions.with_crack_control_min`.");

// Exposed as a module function so that its k can feed crack_control_min_as.
const FunctionDef crack_control_k_function = function<"crack_control_k(h)", crack_control_factor>(
    "EN 1992 cl. 7.3.2(2) coefficient `k`: 1.0 for `h<=300`, 0.65 for `h>=800`, linear between\n"
    "(`h` the web or flange depth in mm).");

}  // namespace korval::py
