// Placement all round the outline (disposition `Peripheral`).
#pragma once

#include "clearance.hpp"
#include "placement.hpp"

namespace korval {

// At least four groups, evenly spaced along the concrete's outline offset inwards
// by the bar-axis distance (holes near the outline are skirted by that distance
// too); a diameter whose groups do not keep clear gives way to the next. `required`
// is the area already raised to As,min, `area_required` the caller's.
Result<PlacementResult> place_around_outline(const ConcreteSection& section, const SectionObstacles& obstacles,
                                             const ZoneSpec& zone, double required, double area_required);

}  // namespace korval
