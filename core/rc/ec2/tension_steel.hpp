// The steel that ties the tension face of a section bent about its horizontal
// axis: the bars, and optionally the bonded tendons, lying strictly beyond the
// gross centroid's height on that side. Its resultant places the effective depth
// of the shear and brittle-failure checks.
//
// Heights in mm (section frame), forces in N.
#pragma once

#include <cstddef>

#include "rc/concrete_section.hpp"

namespace korval {

enum class TensionTies : unsigned char {
    Bars,                  // passive reinforcement only
    BarsAndBondedTendons,  // an unbonded tendon does not follow the concrete's strain
};

struct TensionSteel {
    std::size_t count = 0;  // bars and tendons taken
    double bar_area = 0.0;  // the bars' area (mm^2)
    double chord = 0.0;     // design force along the member: A f_yd of each bar, A_p f_pd cos of each tendon
    double level = 0.0;     // height of that force's resultant; meaningful when count > 0
};

// `top`: the tension face is the top one (y beyond centroid_y), else the bottom.
// The level weights each piece by its design force; when every piece has the same
// design strength the weights are the areas exactly, so bar-only sections of one
// steel keep the area-weighted level to the last digit. Pieces of no area
// (placeholders for the sizers) still place the steel: at their mean level, where
// nothing weights them.
TensionSteel tension_steel(const ConcreteSection& section, double centroid_y, bool top, TensionTies ties);

// The effective depth of that steel from the opposite face: y_top - level for a
// bottom tension face, level - y_bottom for a top one.
inline double depth_to(const TensionSteel& steel, double y_bottom, double y_top, bool top) {
    return top ? steel.level - y_bottom : y_top - steel.level;
}

}  // namespace korval
