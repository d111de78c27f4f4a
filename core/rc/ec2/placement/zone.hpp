// What drives the placement of a zone's bars: the diameter catalogue, the cover and
// spacing rules, the layer budget, the kind of member (for the detailing limits)
// and the zone's full set of choices. Immutable values; nothing is range-checked
// here, the placement refuses what it cannot use.
//
// Lengths in mm, forces in N, angles in degrees.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "rc/ec2/placement_kinds.hpp"
#include "rc/steel_material.hpp"

namespace korval {

// Bar diameters as given: order, duplicates and any value kept.
struct DiameterCatalogue {
    std::vector<double> diameters;
};

DiameterCatalogue standard_catalogue();  // 20, 25
DiameterCatalogue full_catalogue();      // 6 to 32

struct PlacementRules {
    double cover = 35.0;      // concrete face to the outside of the links
    double e_min = 50.0;      // smallest axis-to-axis pitch along a face
    double e_max = 200.0;     // largest pitch when bars are spread along a face
    double d_g = 20.0;        // largest aggregate size
    double k1 = 1.0;          // EN 1992 8.2(2): factor on the diameter in the clear spacing
    double k2 = 5.0;          // EN 1992 8.2(2): addition to d_g in the clear spacing
    double link_dia = 0.0;    // the bar axis lies cover + link_dia + phi/2 inside the face
    double devap_deg = 22.5;  // tolerance within which a face counts as top, bottom or side
};

// EN 1992 8.2(2): the least axis-to-axis distance of two bars (or bundles, by their
// equivalent diameters) of diameters phi_a and phi_b: half of each plus the clear
// spacing of the larger, floored at 20 mm.
double clear_axis_distance(double phi_a, double phi_b, const PlacementRules& rules);
// The same for two bars of one diameter: the clear spacing plus the diameter.
double clear_spacing_pitch(double phi, const PlacementRules& rules);
// The larger of e_min and clear_spacing_pitch; NaN operands are ignored.
double min_pitch(double phi, const PlacementRules& rules);
// The equivalent diameter phi sqrt(nb) of a bundle of nb bars (EN 1992 8.9.1).
inline double group_diameter(double phi, std::uint64_t nb) { return phi * std::sqrt(static_cast<double>(nb)); }
// Concrete face to bar axis: cover + link_dia + phi / 2.
inline double bar_axis_offset(double phi, const PlacementRules& rules) {
    return rules.cover + rules.link_dia + phi / 2.0;
}

// The layer budget.
struct LitsSpec {
    std::uint64_t max_layers = 1;  // 0 behaves like 1
    double layer_pitch = 30.0;     // axis-to-axis distance of successive layers
};

// The member whose EN 1992 minimum and maximum steel areas apply.
struct MemberKind {
    enum class Kind : std::uint8_t { Beam, Slab, Column };
    Kind kind = Kind::Beam;
    // Beam: tension-zone width bt and effective depth d. Slab: width b and overall
    // depth h. Column: design axial force n_ed, then 0.
    double first = 0.0;
    double second = 0.0;
};

// "beam", "slab" or "column".
const char* member_kind_name(const MemberKind& member);

struct ZoneSpec {
    Disposition disposition = Disposition::Bottom;
    std::vector<double> catalogue;
    SteelMaterial material;  // every placed bar gets a copy
    MemberKind member;
    WallMode mode = WallMode::Stricte;
    PlacementRules rules;
    LitsSpec lits;
    std::uint64_t bundle = 1;  // bars per bundle; 0 counts as 1, above 4 is refused
};

// Bars per group: the bundle size, at least 1.
inline std::uint64_t bars_per_group(const ZoneSpec& zone) { return zone.bundle > 1 ? zone.bundle : 1; }

}  // namespace korval
