// Cutting a region along a line, and completing a region drawn as a half or a
// quarter across the section's axes. Both go through the boolean engine, so
// their results are snap-rounded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "error.hpp"
#include "point.hpp"
#include "polygon.hpp"

namespace korval {

struct SplitResult {
    std::optional<Geometry> left;   // left of the line directed from p1 to p2
    std::optional<Geometry> right;
};

// Splits along the infinite line through p1 and p2; an empty side is none. Points
// closer than 1e-12 mm leave the line undefined: (the region, none). Fails only
// for non-finite points (or a cut too large for the double range), with
// "degenerate polygon: non-finite coordinate". The cut rectangles reach about ten
// times the line points' distance from the origin; where that would carry them,
// with the region, beyond the exact range (exact_range.hpp), a region wholly on one
// side of the line is that side as it is, and one that the line crosses is cut by
// rectangles centred on it.
Result<SplitResult> split_geometry(const Geometry& geometry, Point p1, Point p2);

// The rectangle on side `side` (+1 left, -1 right) of the line through `mid` along
// the unit vector `u` with left normal `n`: length 2 `reach` along the line, depth
// `reach` away from it.
Polygon split_half_plane(Point mid, Point u, Point n, double reach, double side);

enum class SymmetryAxes : std::uint8_t { Y, Z, YZ };

enum class SymmetryAxis : std::uint8_t {
    FlipY,  // mirror across the x axis: y to -y
    FlipX,  // mirror across the y axis: x to -x
};

// The word trimmed of white space and with ASCII letters lower-cased: "y", "z",
// "yz" or "zy". Anything else fails with "unsupported operation: unknown SYMETRIE
// <quoted word> (expected Y, Z, or YZ)".
Result<SymmetryAxes> parse_symetrie(std::string_view text);

// The mirror steps, in the order applied: Y [FlipY], Z [FlipX], YZ [FlipX, FlipY].
std::span<const SymmetryAxis> symmetry_steps(SymmetryAxes axes);

// For each step: unites the current region with its mirror image.
Result<Geometry> geometry_complete_symmetry(const Geometry& geometry,
                                            std::span<const SymmetryAxis> steps);

// Parses the symmetry word, then completes the region.
Result<Geometry> complete_symmetry(const Geometry& geometry, std::string_view sym);

}  // namespace korval
