// Placement all round the outline (disposition `Peripheral`).
#pragma once

#include "placement.hpp"

namespace korval {

// At least four groups, evenly spaced along the outline moved inwards by the bar
// axis distance; `required` is the area already raised to As,min, `area_required`
// the caller's.
Result<PlacementResult> place_around_outline(const ConcreteSection& section, const ZoneSpec& zone, double required,
                                             double area_required);

}  // namespace korval
