#include "justify.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "crack_width.hpp"
#include "exposure.hpp"
#include "rc/biaxial.hpp"
#include "rc/equilibrium.hpp"
#include "rc/section_properties.hpp"
#include "rc/ultimate_concrete.hpp"
#include "sls_stress.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A ratio this close above 1 still counts as within capacity.
constexpr double kRatioBound = 1.000001;
// Strain limits are passed only beyond this margin.
constexpr double kStrainMargin = 1e-9;

bool is_ultimate(LimitState state) { return state.family == 2; }
bool is_cracked_service(LimitState state) { return state.family == 1; }

// What every combination of one call shares.
struct Context {
    const ConcreteSection& section;
    const JustifyOptions& options;
    const JustifyPrestress* prestress;
    double t_cu;  // concrete strain below which eps_cu2 is passed
    double t_c;   // centroid strain below which pivot C is passed
    double x_g;   // gross centroid
    double y_g;
};

Context make_context(const ConcreteSection& section, const JustifyOptions& options,
                     const JustifyPrestress* prestress) {
    const ConcreteProperties gross = concrete_section_properties(section, false);
    return {section,
            options,
            prestress,
            -section.concrete.eps_cu2 - kStrainMargin,
            -section.concrete.eps_c2 - kStrainMargin,
            gross.cx,
            gross.cy};
}

// The state with xi_1 weighted by the combination's rho: a combination without
// overstress participation leaves the tendons at their prestress.
std::vector<TendonPrestrain> combination_prestrains(const Context& ctx, double rho) {
    if (ctx.prestress == nullptr) return {};
    PrestressState weighted = ctx.prestress->state;
    weighted.xi_1 = rho * state_xi_1(ctx.prestress->state);
    return tendon_prestrains(ctx.section, weighted);
}

// The strain limits passed by a solved plane, in the order they are checked.
std::vector<std::string> exceeded_limits(const Context& ctx, const StrainPlane& plane,
                                         std::span<const TendonPrestrain> prestrains) {
    std::vector<std::string> exceeded;
    double lowest = kInf;
    for (const Point& p : ctx.section.outer) lowest = std::fmin(lowest, strain_at(plane, p.x, p.y));
    if (lowest < ctx.t_cu) exceeded.emplace_back("concrete (eps_cu2)");
    for (std::size_t i = 0; i < ctx.section.bars.size(); ++i) {
        const Bar& bar = ctx.section.bars[i];
        if (strain_at(plane, bar.x, bar.y) > bar.steel.eps_ud + kStrainMargin) {
            exceeded.push_back("bar " + std::to_string(i) + " (eps_ud)");
        }
    }
    if (ctx.prestress != nullptr) {
        const std::size_t paired = std::min(prestrains.size(), ctx.section.tendons.size());
        for (std::size_t i = 0; i < paired; ++i) {
            const Tendon& tendon = ctx.section.tendons[i];
            if (strain_at(plane, tendon.x, tendon.y) + prestrains[i].eps_p0 > tendon.strand.eps_ud + kStrainMargin) {
                exceeded.push_back("tendon " + std::to_string(i) + " (eps_ud)");
            }
        }
    }
    if (ctx.options.pivot_c && strain_at(plane, ctx.x_g, ctx.y_g) < ctx.t_c) {
        exceeded.emplace_back("pivot-C (centroid strain past eps_c2)");
    }
    return exceeded;
}

void judge_ultimate(const Context& ctx, const CombinedAction& combination, EffortVerdict& verdict) {
    const std::vector<TendonPrestrain> prestrains = combination_prestrains(ctx, combination.rho);
    const auto [n, m_y, m_x] = verdict.target;
    // Measured from the gross centroid's zero-moment point (n y_g, n x_g): from the
    // drawing's origin, the ray of a section drawn away from (0, 0) would start
    // outside its own diagram once n != 0. Under tension with unsymmetric steel that
    // point too can lie outside; the measure then starts from inside the diagram.
    const DiagramMeasure measure =
        diagram_measure_from_inside(biaxial_diagram(ctx.section, n, ctx.options.n_points, prestrains), m_x, m_y,
                                    ctx.options.fixer, n * ctx.y_g, n * ctx.x_g);
    verdict.ratio = measure.ratio;
    verdict.delta_m = measure.delta_m;

    // A plane that cannot be found is a verdict, not an error of the call.
    Result<EquilibriumResult> plane = solve_plane_equilibrium(ctx.section, verdict.target, StrainPlane{}, prestrains);
    verdict.equilibrium = plane.ok();
    if (plane.ok()) verdict.exceeded = exceeded_limits(ctx, {plane->eps0, plane->chi_x, plane->chi_y}, prestrains);

    const bool strains_hold = verdict.equilibrium && verdict.exceeded.empty();
    verdict.justified =
        verdict.ratio <= kRatioBound && (ctx.options.deformation == DeformationMode::NonBornees || strains_hold);
}

// The crack-width limit of a combination: the first bar's leg for its kind, else
// its exposure class, else the set's default.
double crack_width_limit(const ConcreteSection& section, std::uint8_t els_kind, const Ec2Params& params) {
    if (section.bars.empty()) return params.w_max;
    const SteelMaterial& steel = section.bars.front().steel;
    if (steel.fissure_max) {
        const std::optional<double>& leg =
            els_kind == 2 ? steel.fissure_max->quasi_permanent : steel.fissure_max->frequent;
        if (leg) return *leg;
    }
    return exposure_crack_width_limit(steel.exposure).value_or(params.w_max);
}

// w_k of the section under the target; 0 when nothing is in tension.
Result<double> crack_width_under(const ConcreteSection& section, const std::array<double, 3>& target,
                                 const Ec2Params& params) {
    Result<std::optional<CrackWidthInputs>> inputs = crack_width_inputs(section, target);
    if (!inputs.ok()) return std::move(inputs.error());
    if (!*inputs) return 0.0;
    const double k1k2k4 = params.crack_k1 * params.crack_k2 * params.crack_k4;
    return section_crack_formula(**inputs, params.kt, params.crack_k3, k1k2k4).w_k;
}

// The quotient of a stress and its limit, taking part only under a usable limit.
double limit_quotient(double ratio, double value, double limit) {
    if (!(limit > 0.0) || !std::isfinite(limit)) return ratio;
    return std::fmax(ratio, value / limit);
}

// Service verdicts pass no prestress: they do not depend on the tendons' state,
// only on the deck's P efforts in the target.
Status judge_service(const Context& ctx, EffortVerdict& verdict) {
    const Ec2Params& params = ctx.options.params;
    const std::uint8_t kind = verdict.limit_state.kind;
    const bool cracked = is_cracked_service(verdict.limit_state);
    Result<SlsStressVerdict> stresses = check_sls_stress(ctx.section, params, verdict.target, kind, cracked);
    if (!stresses.ok()) return std::move(stresses.error());

    double ratio = 0.0;
    ratio = limit_quotient(ratio, stresses->sigma_c, stresses->sigma_c_limit);
    ratio = limit_quotient(ratio, stresses->sigma_c_mean, stresses->sigma_c_mean_limit);
    ratio = limit_quotient(ratio, stresses->sigma_s, stresses->sigma_s_limit);

    bool justified = stresses->ok;
    if (ctx.options.crack && cracked && ctx.section.tendons.empty()) {
        const double w_lim = crack_width_limit(ctx.section, kind, params);
        Result<double> w_k = crack_width_under(ctx.section, verdict.target, params);
        if (!w_k.ok()) return std::move(w_k.error());
        justified = justified && w_lim >= *w_k;
        if (w_lim > 0.0) ratio = std::fmax(ratio, *w_k / w_lim);
    }

    const double moment = std::hypot(verdict.target[2], verdict.target[1]);
    verdict.ratio = ratio;
    verdict.justified = justified;
    verdict.equilibrium = stresses->ok || std::isfinite(ratio);
    if (!std::isfinite(ratio)) {
        verdict.delta_m = kInf;
    } else if (ratio > 0.0) {
        verdict.delta_m = moment * (1.0 - 1.0 / ratio);
    } else {
        verdict.delta_m = -moment;
    }
    return success();
}

// Service verdicts take prestress from the deck's P efforts, never from the state
// (which the ultimate verdicts give the tendons): a state that tensions a tendon, given
// with a service combination that holds no P effort, would be left out of that
// verdict unseen. A state of untensioned tendons leaves nothing out.
Status require_prestressed_service(const Sollicitation& deck, const std::vector<CombinedAction>& combinations,
                                   const PrestressState& state) {
    const auto tensioned = [](const std::pair<double, double>& entry) { return entry.first != 0.0; };
    if (std::none_of(state.entries.begin(), state.entries.end(), tensioned)) return success();
    for (const CombinedAction& combination : combinations) {
        if (is_ultimate(combination.limit_state) || combination.prestressed) continue;
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "sollicitation '" + deck.name + "': a prestress state is given, but the service "
                            "combination '" + combination.label + "' holds no P effort, and the service verdicts "
                            "take prestress from the deck's P efforts, not from the state: add a P effort of "
                            "situation '" +
                                design_situation_name(combination.situation) + "' and limit state '" +
                                limit_state_name(combination.limit_state) +
                                "' with the action of the tendons on the concrete, in the deck's effort frame "
                                "(for this state, minus prestress_isostatic_action(state) about the origin)");
    }
    return success();
}

// The hyperstatic action on the section, (n, m_x, m_y) in the deck's frame, of a
// decomposition's hyperstatic part. That part is in the sign of the tendons' pull
// (total minus the pull, about the origin), while a deck's efforts, P efforts
// included, are actions on the section: the action is its opposite. A frame at the
// origin along the section's axes keeps the effort as it is, infinite components
// included.
std::array<double, 3> hyperstatic_action_in_deck_frame(const ConcreteSection& section, const EffortFrame& frame,
                                                       const std::array<double, 3>& hyperstatic) {
    const std::array<double, 3> action{-hyperstatic[0], -hyperstatic[1], -hyperstatic[2]};
    const auto [x0, y0, theta] = resolve_effort_frame(frame, section);
    if (x0 == 0.0 && y0 == 0.0 && theta == 0.0) return action;
    const auto [n, m_y, m_x] = effort_in_frame(action[0], action[2], action[1], x0, y0, theta);
    return {n, m_x, m_y};
}

// Judges each of the deck's combinations in turn, the first error ending the call.
Result<JustificationResult> judge_combinations(const ConcreteSection& section, const Sollicitation& deck,
                                               std::vector<CombinedAction>& combinations,
                                               const JustifyOptions& options, const JustifyPrestress* prestress) {
    const Context ctx = make_context(section, options, prestress);
    const auto [x0, y0, theta] = resolve_effort_frame(deck.frame, section);
    JustificationResult result;
    result.section = deck.section;
    result.verdicts.reserve(combinations.size());
    for (CombinedAction& combination : combinations) {
        EffortVerdict verdict;
        verdict.label = std::move(combination.label);
        verdict.situation = combination.situation;
        verdict.limit_state = combination.limit_state;
        const auto [n, m_y, m_x] = combination.action;
        verdict.target = transform_effort(n, m_y, m_x, x0, y0, theta);
        if (is_ultimate(combination.limit_state)) {
            Status usable = require_ultimate_concrete(section);
            if (!usable.ok()) return std::move(usable.error());
            judge_ultimate(ctx, combination, verdict);
        } else {
            Status status = judge_service(ctx, verdict);
            if (!status.ok()) return std::move(status.error());
        }
        // An infinite or NaN ratio holds the maximum at +inf for good.
        result.max_ratio = std::isfinite(verdict.ratio) ? std::fmax(result.max_ratio, verdict.ratio) : kInf;
        result.justified = result.justified && verdict.justified;
        result.verdicts.push_back(std::move(verdict));
    }
    return result;
}

}  // namespace

Result<JustificationResult> justify_sollicitation(const ConcreteSection& section, const Sollicitation& deck,
                                                  const JustifyOptions& options, const JustifyPrestress* prestress) {
    Result<std::vector<CombinedAction>> combinations = combine_sollicitation(deck);
    if (!combinations.ok()) return std::move(combinations.error());
    if (prestress != nullptr) {
        Status service = require_prestressed_service(deck, *combinations, prestress->state);
        if (!service.ok()) return std::move(service.error());
    }
    return judge_combinations(section, deck, *combinations, options, prestress);
}

Result<TotalPrestressJustification> justify_total_prestress_deck(const ConcreteSection& section,
                                                                 const Sollicitation& deck,
                                                                 const JustifyPrestress& prestress,
                                                                 std::array<double, 3> total,
                                                                 const JustifyOptions& options) {
    // "P_hyper" carries the hyperstatic action only: the service verdicts still need
    // the caller's own P efforts for the tendons' isostatic part, which it joins.
    Result<std::vector<CombinedAction>> combinations = combine_sollicitation(deck);
    if (!combinations.ok()) return std::move(combinations.error());
    Status service = require_prestressed_service(deck, *combinations, prestress.state);
    if (!service.ok()) return std::move(service.error());

    const PrestressDecomposition decomposition = decompose_total_prestress(section, prestress.state, total);
    const std::array<double, 3>& hyper = decomposition.hyperstatic;

    Sollicitation with_hyper = deck;
    // A NaN component counts as non-zero: the justification then shows it.
    if (hyper[0] != 0.0 || hyper[1] != 0.0 || hyper[2] != 0.0) {
        // The hyperstatic part is about the origin while the deck's efforts are in its
        // frame: its action enters the deck in that frame, which the justification
        // moves back.
        const std::array<double, 3> in_frame = hyperstatic_action_in_deck_frame(section, deck.frame, hyper);
        std::vector<std::pair<DesignSituation, LimitState>> groups;
        for (const SollicitationEffort& effort : deck.efforts) {
            const std::pair<DesignSituation, LimitState> group{effort.situation, effort.limit_state};
            if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
        }
        // A service verdict reads its combination's action alone: there "P_hyper" joins each
        // P effort of the group, at that effort's factor (the hyperstatic moment is the same
        // prestress's effect), so that it sees the concrete's whole prestress action. An
        // ultimate verdict takes the isostatic part from the tendons: there "P_hyper" stands
        // beside the group's P efforts, at rho 0.
        for (const auto& [situation, limit_state] : groups) {
            with_hyper.efforts.push_back(SollicitationEffort{"P_hyper", in_frame[0], in_frame[1], in_frame[2], 0.0,
                                                             limit_state, ActionNature::P, true, situation,
                                                             !is_ultimate(limit_state)});
        }
        // Where the deck's service combinations hold a P effort, "P_hyper" joins it: the
        // copy's need no second look.
        combinations = combine_sollicitation(with_hyper);
        if (!combinations.ok()) return std::move(combinations.error());
    }

    Result<JustificationResult> justification =
        judge_combinations(section, with_hyper, *combinations, options, &prestress);
    if (!justification.ok()) return std::move(justification.error());
    return TotalPrestressJustification{std::move(*justification), decomposition};
}

}  // namespace korval
