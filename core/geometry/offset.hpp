// Growing or shrinking a region's outline (mm).
#pragma once

#include <cstdint>

#include "error.hpp"
#include "polygon.hpp"

namespace korval {

// The region whose boundary lies `amount` mm out of the receiver's boundary
// (exteriors grow, holes shrink) for a positive amount, into it for a negative
// one. Convex corners are rounded with `n_segments` steps per full turn, 0 read as
// 1 and the count bounded to [8, 200]. Fails with "degenerate polygon: non-finite
// coordinate" for a non-finite amount (or one whose grid leaves the double range),
// and with "non-positive material area: net area <= 0" when nothing is left.
Result<Geometry> offset_geometry(const Geometry& geometry, double amount, std::uint64_t n_segments);

}  // namespace korval
