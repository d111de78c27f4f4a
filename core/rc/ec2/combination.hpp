// Combination of actions: a deck of section efforts tagged with nature, design
// situation and limit state, turned by partial factors into the ordered list of
// combinations that the justification and the sizing check.
//
// Efforts are given in the user convention (n, m_x = integral sigma y, m_y =
// integral sigma x); combinations and sizing targets keep the analysis order
// [n, m_y, m_x]. Forces in N, moments in N mm.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "options.hpp"

namespace korval {

enum class DesignSituation : std::uint8_t { Service, Infinie, Construction, Accidentelle, Seisme };

// "service", "infinie", "construction", "accidentelle", "seisme".
const char* design_situation_name(DesignSituation situation);

struct SollicitationEffort {
    std::string label;  // may be empty: the nature's letter stands for it
    double n = 0.0;
    double m_x = 0.0;
    double m_y = 0.0;
    double rho = 0.0;  // read from P efforts only
    LimitState limit_state;
    ActionNature nature = ActionNature::G;
    bool pre_weighted = false;  // already factored: factor 1 in every variant
    DesignSituation situation = DesignSituation::Service;
    // P efforts only: joins every combination of its group's other P efforts (its
    // action added at the factor of the P effort it joins, its label after theirs)
    // instead of standing beside them. With no other P effort in the group it stands
    // as any P effort does.
    bool joins_prestress = false;
};

// An override of the default factors; (limit_state, nature) is unique in a deck.
struct PonderationFactor {
    LimitState limit_state;
    ActionNature nature = ActionNature::G;
    double favorable = 0.0;
    double defavorable = 0.0;
};

struct Sollicitation {
    EffortFrame frame;
    std::string name;
    std::vector<SollicitationEffort> efforts;
    std::vector<PonderationFactor> overrides;
    std::optional<std::string> section;  // label of the section the deck belongs to
};

struct CombinedAction {
    std::string label;
    std::array<double, 3> action{};  // [n, m_y, m_x]
    double rho = 0.0;
    LimitState limit_state;
    DesignSituation situation = DesignSituation::Service;
    bool prestressed = false;  // holds a P effort (every combination of a group with one does)
};

struct SizingTarget {
    std::string name;
    std::array<double, 3> action{};  // [n, m_y, m_x]
};

// The combinations of every group (situation, limit state) in first-met order.
// Fails when a combined group holds no permanent effort.
Result<std::vector<CombinedAction>> combine_sollicitation(const Sollicitation& deck);

// The same combinations as named triples.
Result<std::vector<SizingTarget>> sollicitation_sizing_targets(const Sollicitation& deck);

// Replaces the entry of key (limit_state, nature), the new one going last.
void set_ponderation_entry(std::vector<PonderationFactor>& overrides, LimitState limit_state, ActionNature nature,
                           double favorable, double defavorable);

}  // namespace korval
