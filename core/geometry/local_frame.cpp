/*
 * Derives a region's reference points from the box of its exterior rings, and moves rings into
 * that frame. box_reference rounds the box centre to a multiple of a power of two, for sums.
 * mesh_origin keeps the bare centre, for the mesher. Both fall back to the origin when the box is
 * empty or not finite. local_geometry applies to_local to every exterior and hole point, keeping
 * the order of rings and polygons.
 */
#include "local_frame.hpp"

#include <cmath>

namespace korval {

namespace {

// Box of the exterior rings, empty when there are none (no internal failure:
// callers sum empty regions too).
Bounds exteriors_box(const Geometry& geometry) {
    // Starting from the empty box means a region with no polygons stays empty, and box_centre then
    // maps it to the origin.
    Bounds box = bounds_of({});
    for (const Polygon& polygon : geometry.polygons) add_bounds(box, bounds_of(polygon.exterior));
    return box;
}

Ring local_ring(const Ring& ring, Point reference) {
    Ring local;
    local.reserve(ring.size());
    for (const Point p : ring) local.push_back(to_local(p, reference));
    return local;
}

// The centre of the box; the origin for a box that is empty or not finite.
Point box_centre(const Bounds& box) {
    // For the empty box, inf plus -inf gives NaN, and the isfinite test below turns that into the
    // origin.
    const double x = (box.xmin + box.xmax) / 2.0;
    const double y = (box.ymin + box.ymax) / 2.0;
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    return {x, y};
}

}  // namespace

Point box_reference(const Bounds& box) {
    const double extent = std::fmax(box.xmax - box.xmin, box.ymax - box.ymin);
    const Point centre = box_centre(box);
    // A single point has zero extent, and the empty box has -inf extent. In both cases the plain
    // centre is kept.
    if (!(extent > 0.0) || !std::isfinite(extent)) return centre;
    // The step is the power of two at or above the extent. For an extent of 300 the step is 512,
    // and a centre x of 1000.5 rounds to 2 * 512 = 1024.
    const double step = std::exp2(std::ceil(std::log2(extent)));
    return {std::round(centre.x / step) * step, std::round(centre.y / step) * step};
}

Point region_reference(const Geometry& geometry) { return box_reference(exteriors_box(geometry)); }

Point mesh_origin(const Geometry& geometry) { return box_centre(exteriors_box(geometry)); }

Point mesh_origin(std::span<const Geometry> regions) {
    Bounds box = bounds_of({});
    for (const Geometry& geometry : regions) add_bounds(box, exteriors_box(geometry));
    return box_centre(box);
}

Geometry local_geometry(const Geometry& geometry, Point reference) {
    Geometry local;
    local.polygons.reserve(geometry.polygons.size());
    for (const Polygon& polygon : geometry.polygons) {
        Polygon moved{local_ring(polygon.exterior, reference), {}};
        moved.holes.reserve(polygon.holes.size());
        for (const Ring& hole : polygon.holes) moved.holes.push_back(local_ring(hole, reference));
        local.polygons.push_back(std::move(moved));
    }
    return local;
}

}  // namespace korval
