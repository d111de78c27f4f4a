// Resolution of the ordered material regions of a composite section into disjoint,
// conforming regions, ready for one conforming mesh.
#pragma once

#include <span>
#include <vector>

#include "error.hpp"
#include "geometry/material.hpp"

namespace korval {

// Later regions win: each region loses what later regions cover where that overlap
// exceeds 1e-9 mm^2 (a smaller overlap stays in both). Then all rings are snapped to
// one vertex pool (tolerance max(extent, 1) * 1e-7 mm over the kept regions' box)
// and every pool vertex lying on a ring's edge is inserted into it, so neighbours
// share exactly equal boundary vertices. Regions that vanish, in the overlap removal
// or because their rings collapse in snapping, are dropped without a message; the
// survivors keep input order and a copy of their material.
// Errors: "non-positive material area: all material regions were subtracted away"
// when nothing survives; "non-positive material area: net area <= 0" when a region
// keeps rings after snapping but no area.
Result<std::vector<MaterialRegion>> resolve_composite_regions(std::span<const MaterialRegion> regions);

}  // namespace korval
