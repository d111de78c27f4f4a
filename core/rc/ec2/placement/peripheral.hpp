// Placement all round the outline (disposition `Peripheral`).
#pragma once

#include "clearance.hpp"
#include "placement.hpp"

namespace korval {

// At least four groups along the concrete's outline offset inwards by the bar-axis
// distance (holes near the outline are skirted by that distance too), evenly
// spaced, else spread from corner to corner, the pitch or more apart; when neither
// keeps clear, more groups, up to what the outline holds; when no count does, the
// groups needed stepping over the stations that bars, ducts or narrow legs block
// (`walk_round_outline`). A diameter gives way to the next only when none of these
// keeps clear. `required` is the area already raised to As,min, `area_required`
// the caller's.
Result<PlacementResult> place_around_outline(const ConcreteSection& section, const SectionObstacles& obstacles,
                                             const ZoneSpec& zone, double required, double area_required);

}  // namespace korval
