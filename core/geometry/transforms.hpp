// Affine moves of a region: shift, rotate, mirror, align. Coordinates are the
// images of the receiver's in double arithmetic, not snapped again; reflections
// are re-oriented (exteriors counter-clockwise, holes clockwise). Lengths in mm.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "error.hpp"
#include "option_word.hpp"
#include "point.hpp"
#include "polygon.hpp"

namespace korval {

// x' = a x + b y + xoff, y' = d x + e y + yoff.
struct AffineMap {
    double a = 1.0;
    double b = 0.0;
    double xoff = 0.0;
    double d = 0.0;
    double e = 1.0;
    double yoff = 0.0;
};

AffineMap translation_map(double dx, double dy);
// Counter-clockwise by `angle_deg` degrees about `origin`.
AffineMap rotation_map(double angle_deg, Point origin);

// Maps every ring, then checks and orients as geometry_from_overlay does. A
// non-finite image coordinate fails with "degenerate polygon: non-finite coordinate".
Result<Geometry> affine_transform_geometry(const Geometry& geometry, const AffineMap& map);

Result<Geometry> shift_geometry(const Geometry& geometry, double dx, double dy);

// About `origin`, or the region's centroid when none is given.
Result<Geometry> rotate_geometry(const Geometry& geometry, double angle_deg,
                                 std::optional<Point> origin);

enum class MirrorAxis : std::uint8_t {
    X,  // across the line y = about
    Y,  // across the line x = about
};

// Exactly one letter: "x" or "X", "y" or "Y"; anything else is refused with
// "mirror axis must be 'x' or 'y', got " and the word as a quoted value.
WordResult<MirrorAxis> parse_mirror_axis(std::string_view word);

Result<Geometry> mirror_geometry(const Geometry& geometry, MirrorAxis axis, double about);

// Translates the centroid onto `to`, or onto the origin when none is given.
Result<Geometry> align_geometry_center(const Geometry& geometry, std::optional<Point> to);

enum class AlignSide : std::uint8_t { Left, Right, Top, Bottom };

// Exactly "left", "right", "top" or "bottom" (lower case, no blanks); anything
// else is refused with "align_to side must be left/right/top/bottom, got " and the
// word as a quoted value.
WordResult<AlignSide> parse_align_side(std::string_view word);

// Translates `geometry` so that its exterior box abuts that of `other` on `side`
// (Left puts it on the left of `other`), centred on the perpendicular axis.
Result<Geometry> align_geometry_to(const Geometry& geometry, const Geometry& other, AlignSide side);

}  // namespace korval
