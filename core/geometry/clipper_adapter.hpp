// The polygon boolean-operation engine: unions, intersections, differences and
// outline offsets on snap-rounded integer coordinates.
//
// Every operand ring, exterior or hole, is handed over as one closed path with
// even-odd fill, so the orientation of an operand's rings does not matter. Both
// operands share one integer grid (see clipper_adapter.cpp); every output
// coordinate lies on it. Each result polygon is one exterior (counter-clockwise)
// with its holes (clockwise), every ring stored closed, no ring crossing another.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "error.hpp"
#include "polygon.hpp"

namespace korval {

enum class BooleanOp : std::uint8_t {
    Intersection,
    Union,
    Difference,  // subject minus clip
    SymmetricDifference,
};

// The one entry to the boolean engine. Operand coordinates must be finite (callers
// check their inputs; a non-finite one is an internal failure). The result may be
// empty.
std::vector<Polygon> polygon_boolean(std::span<const Polygon> subject,
                                     std::span<const Polygon> clip, BooleanOp op);

// Round joins of an outline offset take 8 to 200 steps per full turn.
inline constexpr std::uint64_t min_offset_steps_per_turn = 8;
inline constexpr std::uint64_t max_offset_steps_per_turn = 200;

// The region whose boundary lies at distance |amount| (mm) from the boundary of
// `polygons`: on the void side for a positive amount, on the material side for a
// negative one. Material is told from void by orientation, so `polygons` must have
// counter-clockwise exteriors and clockwise holes. Convex corners get round joins
// whose consecutive points subtend at most 2*pi / n around the corner, n being
// `steps_per_turn` clamped to [8, 200]. The grid is that of the operand's bounding
// box widened by 2.2*|amount| on every side; a widened box beyond the double range
// fails with "degenerate polygon: non-finite coordinate".
Result<std::vector<Polygon>> polygon_outline_offset(std::span<const Polygon> polygons,
                                                    double amount,
                                                    std::uint64_t steps_per_turn);

}  // namespace korval
