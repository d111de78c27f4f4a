// Placement of a zone's bars: one diameter from the zone's catalogue, the number of
// bars or bundles, the faces that carry them and the layers they need, under the
// EN 1992 detailing limits and the zone's cover and spacing rules.
#pragma once

#include <vector>

#include "error.hpp"
#include "layers.hpp"
#include "rc/concrete_section.hpp"
#include "zone.hpp"

namespace korval {

struct PlacementResult {
    std::vector<BarLayout> layers;  // in emission order
    double area_placed = 0.0;       // groups placed times the area of a group (mm^2)
    double area_required = 0.0;     // as asked by the caller, not raised to As,min
    double diameter = 0.0;          // the chosen diameter (mm)
    Governing governing = Governing::SpacingMax;
};

// Reads the section and the zone, changes neither. Every group placed lies in the
// concrete, cover + link_dia + phi / 2 or more from every edge of the outline and of
// the holes, and the EN 1992 8.2(2) axis distance or more from the other groups and
// from the bars and tendons already in the section (a tendon by its duct where it
// has one); a layout that cannot keep this gives way to more layers or the next
// diameter. Failures are errors of the kind "unsupported operation: ".
Result<PlacementResult> place_zone_bars(const ConcreteSection& section, const ZoneSpec& zone,
                                        double area_required);

// The same, then one unconfined bar per group appended to the section (a copy of
// the zone's steel, the area of the whole bundle), layout by layout. On failure the
// section is unchanged.
Result<PlacementResult> place_zone_into_section(ConcreteSection& section, const ZoneSpec& zone,
                                                double area_required);

}  // namespace korval
