/*
 * Maps a region through an affine map (x' = a x + b y + xoff, y' = d x + e y + yoff) point by
 * point over every exterior and hole ring, then hands the images to geometry_from_overlay, which
 * checks them and re-orients the rings. Mirroring reverses ring orientation, so that
 * re-orientation is needed. Translation, rotation about a point, mirroring across a horizontal or
 * vertical line, centring, and placing a region beside another's bounding box all just build such
 * a map. The word parsers accept only the listed spellings and refuse anything else with the word
 * quoted.
 */
#include "transforms.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "measures.hpp"
#include "planar.hpp"
#include "region.hpp"
#include "text.hpp"

namespace korval {

namespace {

// pi / 180 as a double.
constexpr double radians_per_degree = 0.017453292519943295;

// Reserves one extra slot because a closing point may be appended; an affine image keeps a closed
// ring closed, so the append happens only for an open input ring, and an empty ring stays empty.
Ring mapped_ring(const Ring& ring, const AffineMap& map) {
    Ring image;
    image.reserve(ring.size() + 1);
    for (Point p : ring) {
        image.push_back(Point{map.a * p.x + map.b * p.y + map.xoff, map.d * p.x + map.e * p.y + map.yoff});
    }
    if (!image.empty() && image.back() != image.front()) image.push_back(image.front());
    return image;
}

// The region's centroid; a region without one (never a valid Geometry) counts as
// centred on the origin.
Point centroid_or_origin(const Geometry& geometry) {
    return area_centroid(geometry.polygons).value_or(Point{0.0, 0.0});
}

}  // namespace

AffineMap translation_map(double dx, double dy) {
    return AffineMap{1.0, 0.0, dx, 0.0, 1.0, dy};
}

// Counter-clockwise rotation by the angle about `origin`, whose offsets are origin minus its
// rotated image, so origin stays fixed. For 90° about (1,0): c≈0, s=1, offsets (1,-1), and (1,0)
// maps back to (1,0).
AffineMap rotation_map(double angle_deg, Point origin) {
    const double theta = angle_deg * radians_per_degree;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return AffineMap{c, -s, (origin.x - c * origin.x) + s * origin.y,
                     s, c,  (origin.y - s * origin.x) - c * origin.y};
}

Result<Geometry> affine_transform_geometry(const Geometry& geometry, const AffineMap& map) {
    std::vector<Polygon> images;
    images.reserve(geometry.polygons.size());
    for (const Polygon& polygon : geometry.polygons) {
        Polygon image;
        image.exterior = mapped_ring(polygon.exterior, map);
        image.holes.reserve(polygon.holes.size());
        for (const Ring& hole : polygon.holes) image.holes.push_back(mapped_ring(hole, map));
        images.push_back(std::move(image));
    }
    return geometry_from_overlay(std::move(images));
}

Result<Geometry> shift_geometry(const Geometry& geometry, double dx, double dy) {
    return affine_transform_geometry(geometry, translation_map(dx, dy));
}

Result<Geometry> rotate_geometry(const Geometry& geometry, double angle_deg,
                                 std::optional<Point> origin) {
    // Without an origin the region turns about its own area centroid.
    return affine_transform_geometry(
        geometry, rotation_map(angle_deg, origin.value_or(centroid_or_origin(geometry))));
}

WordResult<MirrorAxis> parse_mirror_axis(std::string_view word) {
    if (word == "x" || word == "X") return WordResult<MirrorAxis>::accepted(MirrorAxis::X);
    if (word == "y" || word == "Y") return WordResult<MirrorAxis>::accepted(MirrorAxis::Y);
    return WordResult<MirrorAxis>::refused("mirror axis must be 'x' or 'y', got " + quoted(word));
}

Result<Geometry> mirror_geometry(const Geometry& geometry, MirrorAxis axis, double about) {
    // X mirrors across the line y = about (y' = 2·about − y; about 3 sends y 1 to 5); Y mirrors
    // across x = about.
    const AffineMap map = axis == MirrorAxis::X ? AffineMap{1.0, 0.0, 0.0, 0.0, -1.0, about + about}
                                                : AffineMap{-1.0, 0.0, about + about, 0.0, 1.0, 0.0};
    return affine_transform_geometry(geometry, map);
}

Result<Geometry> align_geometry_center(const Geometry& geometry, std::optional<Point> to) {
    const Point target = to.value_or(Point{0.0, 0.0});
    // Moves the centroid, not the box centre, onto the target, which defaults to the origin.
    const Point c = centroid_or_origin(geometry);
    return affine_transform_geometry(geometry, translation_map(target.x - c.x, target.y - c.y));
}

WordResult<AlignSide> parse_align_side(std::string_view word) {
    if (word == "left") return WordResult<AlignSide>::accepted(AlignSide::Left);
    if (word == "right") return WordResult<AlignSide>::accepted(AlignSide::Right);
    if (word == "top") return WordResult<AlignSide>::accepted(AlignSide::Top);
    if (word == "bottom") return WordResult<AlignSide>::accepted(AlignSide::Bottom);
    return WordResult<AlignSide>::refused("align_to side must be left/right/top/bottom, got " +
                                          quoted(word));
}

Result<Geometry> align_geometry_to(const Geometry& geometry, const Geometry& other, AlignSide side) {
    const Bounds s = geometry_bounds(geometry);
    const Bounds o = geometry_bounds(other);
    const double scx = (s.xmin + s.xmax) / 2.0;
    const double scy = (s.ymin + s.ymax) / 2.0;
    const double ocx = (o.xmin + o.xmax) / 2.0;
    const double ocy = (o.ymin + o.ymax) / 2.0;
    double tx = 0.0, ty = 0.0;
    // Each side butts the moved box against the matching edge of the other box and centres it
    // along that edge. For Left with this box at x 0..2 and the other at 10..14, tx = 8, so the
    // box ends at 10.
    switch (side) {
        case AlignSide::Left: tx = o.xmin - s.xmax; ty = ocy - scy; break;
        case AlignSide::Right: tx = o.xmax - s.xmin; ty = ocy - scy; break;
        case AlignSide::Top: tx = ocx - scx; ty = o.ymax - s.ymin; break;
        case AlignSide::Bottom: tx = ocx - scx; ty = o.ymin - s.ymax; break;
    }
    return affine_transform_geometry(geometry, translation_map(tx, ty));
}

}  // namespace korval
