/*
 * Supplies the preset diameter catalogues, the bar-to-bar distances derived from a zone's spacing
 * rules, and the member kind's name.
 */
#include "zone.hpp"

#include <cmath>

#include "panic.hpp"

namespace korval {

DiameterCatalogue standard_catalogue() { return {{20.0, 25.0}}; }

DiameterCatalogue full_catalogue() { return {{6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 20.0, 25.0, 32.0}}; }

double clear_axis_distance(double phi_a, double phi_b, const PlacementRules& rules) {
    // With the default rules and phi 20 and 25, the clear spacing is max(20, 25, 25, 20) = 25, so
    // the axis distance is 10 + 12.5 + 25 = 47.5 mm.
    const double clear = std::fmax(std::fmax(std::fmax(rules.k1 * phi_a, rules.k1 * phi_b), rules.d_g + rules.k2), 20.0);
    return phi_a / 2.0 + phi_b / 2.0 + clear;
}

double clear_spacing_pitch(double phi, const PlacementRules& rules) { return clear_axis_distance(phi, phi, rules); }

double min_pitch(double phi, const PlacementRules& rules) {
    // With the default rules and phi 20, the pitch is max(50, 45) = 50 mm.
    return std::fmax(rules.e_min, clear_spacing_pitch(phi, rules));
}

const char* member_kind_name(const MemberKind& member) {
    switch (member.kind) {
        case MemberKind::Kind::Beam: return "beam";
        case MemberKind::Kind::Slab: return "slab";
        case MemberKind::Kind::Column: return "column";
    }
    // Reached only when kind holds a value outside the three enumerators.
    panic("member kind out of range");
}

}  // namespace korval
