#include "combination.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "panic.hpp"

namespace korval {

namespace {

struct FactorPair {
    double favorable = 1.0;
    double defavorable = 1.0;
};

bool is_ultimate(LimitState state) { return state.family == 2; }
bool is_accidental_ultimate(LimitState state) { return state.family == 2 && state.kind == 1; }

// Defaults of the serviceability states (any kind, cracked or not) and of the
// durable ultimate state, indexed [favourable 0 / defavourable 1][ELS 0 / ELU 1][G, P, Q].
// The durable G defavourable factor is 1.35 x 1.05, kept as that product.
constexpr double default_factors[2][2][3] = {
    {{0.95, 0.9, 0.0}, {0.95, 1.0, 0.0}},
    {{1.05, 1.1, 1.0}, {1.35 * 1.05, 1.0, 1.35}},
};

// Every factor of the accidental ultimate state is 1, except the favourable Q (0).
FactorPair default_pair(LimitState state, ActionNature nature) {
    const auto index = static_cast<std::size_t>(nature);
    if (is_accidental_ultimate(state)) return {nature == ActionNature::Q ? 0.0 : 1.0, 1.0};
    const std::size_t family = is_ultimate(state) ? 1 : 0;
    return {default_factors[0][family][index], default_factors[1][family][index]};
}

const PonderationFactor* find_override(const Sollicitation& deck, LimitState state, ActionNature nature) {
    for (const PonderationFactor& entry : deck.overrides) {
        if (entry.limit_state == state && entry.nature == nature) return &entry;
    }
    return nullptr;
}

// Factors of a G or P effort within its group.
FactorPair effort_factors(const Sollicitation& deck, const SollicitationEffort& effort) {
    if (effort.pre_weighted) return {};
    if (const PonderationFactor* entry = find_override(deck, effort.limit_state, effort.nature)) {
        return {entry->favorable, entry->defavorable};
    }
    return default_pair(effort.limit_state, effort.nature);
}

// The factor of a Q effort, or none when an override of exactly 0 leaves it out.
std::optional<double> variable_factor(const Sollicitation& deck, const SollicitationEffort& effort) {
    if (effort.pre_weighted) return 1.0;
    if (const PonderationFactor* entry = find_override(deck, effort.limit_state, effort.nature)) {
        if (entry->defavorable == 0.0) return std::nullopt;
        return entry->defavorable;
    }
    return default_pair(effort.limit_state, effort.nature).defavorable;
}

struct Variant {
    double factor;
    std::string_view suffix;
};

// One variant when both factors agree, else the favourable one then the defavourable one.
std::vector<Variant> variants_of(FactorPair pair) {
    if (std::fabs(pair.favorable - pair.defavorable) < 1e-12) return {{pair.favorable, ""}};
    return {{pair.favorable, "[fav]"}, {pair.defavorable, "[def]"}};
}

std::string_view effort_label(const SollicitationEffort& effort) {
    if (!effort.label.empty()) return effort.label;
    static constexpr std::array<std::string_view, 3> letters = {"G", "P", "Q"};
    const auto index = static_cast<std::size_t>(effort.nature);
    check_index(index, letters.size());
    return letters[index];
}

// The label `base` + joiner + `part` + `suffix`, allocated once.
std::string joined_label(std::string_view base, std::string_view part, std::string_view suffix) {
    const std::string_view joiner = base.empty() ? "" : "+";
    std::string label;
    label.reserve(base.size() + joiner.size() + part.size() + suffix.size());
    label.append(base).append(joiner).append(part).append(suffix);
    return label;
}

std::array<double, 3> plus_scaled(const std::array<double, 3>& base, double factor, const SollicitationEffort& effort) {
    return {base[0] + factor * effort.n, base[1] + factor * effort.m_y, base[2] + factor * effort.m_x};
}

struct Base {
    std::string label;
    std::array<double, 3> action{};
    double rho = 0.0;
    double prestress_factor = 1.0;  // the factor of the P effort the base holds
};

// How a pairing step weights its efforts. Permanent efforts start the bases. A P effort
// that stands sets its combinations' rho (its own, never multiplied by its factor) and
// prestress factor. One that joins is the same prestress's further effect: it is
// weighted by the factor of the P effort it joins, and keeps the base's rho.
enum class Pairing { Permanent, StandingPrestress, JoiningPrestress };

// Each base with each variant of each effort: the effort's label joined, its weighted
// action added.
std::vector<Base> paired_with_each(const Sollicitation& deck, const std::vector<Base>& bases,
                                   std::span<const SollicitationEffort* const> efforts, Pairing pairing) {
    std::vector<Base> paired;
    for (const Base& base : bases) {
        for (const SollicitationEffort* effort : efforts) {
            for (const Variant& variant : variants_of(effort_factors(deck, *effort))) {
                Base next{joined_label(base.label, effort_label(*effort), variant.suffix), {}, base.rho,
                          base.prestress_factor};
                double factor = variant.factor;
                if (pairing == Pairing::StandingPrestress) {
                    next.rho = effort->rho;
                    next.prestress_factor = variant.factor;
                } else if (pairing == Pairing::JoiningPrestress) {
                    factor *= base.prestress_factor;
                }
                next.action = plus_scaled(base.action, factor, *effort);
                paired.push_back(std::move(next));
            }
        }
    }
    return paired;
}

struct Group {
    DesignSituation situation;
    LimitState limit_state;
};

// Persistent situations go with the serviceability and durable ultimate states,
// accidental and seismic ones with the accidental ultimate state.
bool group_is_combined(const Group& group) {
    const bool persistent = group.situation == DesignSituation::Service ||
                            group.situation == DesignSituation::Infinie ||
                            group.situation == DesignSituation::Construction;
    return persistent != is_accidental_ultimate(group.limit_state);
}

std::vector<Group> groups_in_order(const Sollicitation& deck) {
    std::vector<Group> groups;
    for (const SollicitationEffort& effort : deck.efforts) {
        bool known = false;
        for (const Group& group : groups) {
            known = known || (group.situation == effort.situation && group.limit_state == effort.limit_state);
        }
        if (!known) groups.push_back({effort.situation, effort.limit_state});
    }
    return groups;
}

Status combine_group(const Sollicitation& deck, const Group& group, std::vector<CombinedAction>& out) {
    std::vector<const SollicitationEffort*> by_nature[3];
    for (const SollicitationEffort& effort : deck.efforts) {
        if (effort.situation != group.situation || !(effort.limit_state == group.limit_state)) continue;
        by_nature[static_cast<std::size_t>(effort.nature)].push_back(&effort);
    }
    const auto& permanent = by_nature[0];
    const auto& prestress = by_nature[1];
    const auto& variable = by_nature[2];
    if (permanent.empty()) {
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "sollicitation '" + deck.name +
                                "': at least one permanent (G) effort is required per (situation, "
                                "limit-state) group");
    }

    std::vector<Base> bases = paired_with_each(deck, {Base{}}, permanent, Pairing::Permanent);
    // Each P effort that stands gives combinations of its own; those that join are
    // added to each of them in turn, and stand themselves only when none does.
    std::vector<const SollicitationEffort*> standing;
    std::vector<const SollicitationEffort*> joining;
    for (const SollicitationEffort* p : prestress) (p->joins_prestress ? joining : standing).push_back(p);
    if (standing.empty()) std::swap(standing, joining);
    if (!standing.empty()) {
        bases = paired_with_each(deck, bases, standing, Pairing::StandingPrestress);
        for (const SollicitationEffort* p : joining) {
            bases = paired_with_each(deck, bases, {&p, 1}, Pairing::JoiningPrestress);
        }
    }

    std::vector<std::optional<double>> variable_factors;
    for (const SollicitationEffort* q : variable) variable_factors.push_back(variable_factor(deck, *q));
    const bool prestressed = !prestress.empty();
    for (Base& base : bases) {
        const std::size_t at = out.size();
        out.push_back({std::move(base.label), base.action, base.rho, group.limit_state, group.situation, prestressed});
        for (std::size_t i = 0; i < variable.size(); ++i) {
            if (!variable_factors[i]) continue;
            // The new label is complete before push_back may move the base's.
            out.push_back({joined_label(out[at].label, effort_label(*variable[i]), ""),
                           plus_scaled(base.action, *variable_factors[i], *variable[i]), base.rho,
                           group.limit_state, group.situation, prestressed});
        }
    }
    return success();
}

}  // namespace

const char* design_situation_name(DesignSituation situation) {
    static constexpr std::array<const char*, 5> names = {"service", "infinie", "construction", "accidentelle",
                                                         "seisme"};
    const auto index = static_cast<std::size_t>(situation);
    check_index(index, names.size());
    return names[index];
}

Result<std::vector<CombinedAction>> combine_sollicitation(const Sollicitation& deck) {
    std::vector<CombinedAction> combinations;
    for (const Group& group : groups_in_order(deck)) {
        if (!group_is_combined(group)) continue;
        Status status = combine_group(deck, group, combinations);
        if (!status.ok()) return std::move(status.error());
    }
    return combinations;
}

Result<std::vector<SizingTarget>> sollicitation_sizing_targets(const Sollicitation& deck) {
    Result<std::vector<CombinedAction>> combinations = combine_sollicitation(deck);
    if (!combinations.ok()) return std::move(combinations.error());
    std::vector<SizingTarget> targets;
    targets.reserve(combinations->size());
    for (CombinedAction& combination : *combinations) {
        targets.push_back({std::move(combination.label), combination.action});
    }
    return targets;
}

void set_ponderation_entry(std::vector<PonderationFactor>& overrides, LimitState limit_state, ActionNature nature,
                           double favorable, double defavorable) {
    std::erase_if(overrides, [&](const PonderationFactor& entry) {
        return entry.limit_state == limit_state && entry.nature == nature;
    });
    overrides.push_back({limit_state, nature, favorable, defavorable});
}

}  // namespace korval
