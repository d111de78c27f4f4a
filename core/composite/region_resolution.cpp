#include "composite/region_resolution.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "composite/t_junctions.hpp"
#include "composite/vertex_pool.hpp"
#include "geometry/clipper_adapter.hpp"
#include "geometry/measures.hpp"
#include "geometry/planar.hpp"
#include "geometry/region.hpp"

namespace korval {

namespace {

struct OpenPolygon {
    Contour exterior;
    std::vector<Contour> holes;
};

struct KeptRegion {
    std::vector<Polygon> polygons;
    const Material* material;
};

EngineError all_subtracted_away() {
    return engine_error(EngineErrorKind::NonPositiveMaterialArea, "all material regions were subtracted away");
}

// What is left of each region once every later region has taken its overlap.
// Always the later region's own input is subtracted, never its resolved form.
std::vector<KeptRegion> remove_overlaps(std::span<const MaterialRegion> regions) {
    std::vector<KeptRegion> kept;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        std::vector<Polygon> current = regions[i].geometry.polygons;
        for (std::size_t k = i + 1; k < regions.size() && !current.empty(); ++k) {
            const std::vector<Polygon>& later = regions[k].geometry.polygons;
            if (overlap_area(current, later) > min_net_area) {
                current = polygon_boolean(current, later, BooleanOp::Difference);
            }
        }
        if (geometry_area(current) > min_net_area) kept.push_back({std::move(current), &regions[i].material});
    }
    return kept;
}

// max(extent, 1) * 1e-7 over every point of every ring, holes included.
double resolution_tolerance(const std::vector<KeptRegion>& kept) {
    Bounds box = bounds_of({});
    for (const KeptRegion& region : kept) add_bounds(box, polygons_bounds(region.polygons));
    return snap_tolerance_for_extent(std::max(box.xmax - box.xmin, box.ymax - box.ymin));
}

// The region's polygons with their collapsed rings dropped and the others closed;
// none when nothing is left.
std::vector<Polygon> rebuilt_polygons(const std::vector<OpenPolygon>& snapped) {
    std::vector<Polygon> polygons;
    for (const OpenPolygon& open : snapped) {
        if (open.exterior.size() <= 2) continue;
        Polygon polygon{closed_ring(open.exterior), {}};
        for (const Contour& hole : open.holes) {
            if (hole.size() > 2) polygon.holes.push_back(closed_ring(hole));
        }
        polygons.push_back(std::move(polygon));
    }
    return polygons;
}

}  // namespace

Result<std::vector<MaterialRegion>> resolve_composite_regions(std::span<const MaterialRegion> regions) {
    std::vector<KeptRegion> kept = remove_overlaps(regions);
    if (kept.empty()) return all_subtracted_away();
    const double tol = resolution_tolerance(kept);

    // One pool for every ring of every region, in region, polygon, ring order.
    VertexPool pool(tol);
    std::vector<std::vector<OpenPolygon>> snapped(kept.size());
    for (std::size_t r = 0; r < kept.size(); ++r) {
        for (const Polygon& polygon : kept[r].polygons) {
            OpenPolygon open{snap_ring_to_vertex_pool(polygon.exterior, pool, tol), {}};
            for (const Ring& hole : polygon.holes) open.holes.push_back(snap_ring_to_vertex_pool(hole, pool, tol));
            snapped[r].push_back(std::move(open));
        }
        kept[r].polygons.clear();  // no longer needed
    }

    // The pool is complete: every region's own vertices and its neighbours'.
    const PoolSegmentIndex index(pool.vertices());
    for (std::vector<OpenPolygon>& polygons : snapped) {
        for (OpenPolygon& open : polygons) {
            open.exterior = insert_ring_t_junctions(open.exterior, index, tol);
            for (Contour& hole : open.holes) hole = insert_ring_t_junctions(hole, index, tol);
        }
    }

    std::vector<MaterialRegion> resolved;
    for (std::size_t r = 0; r < kept.size(); ++r) {
        std::vector<Polygon> polygons = rebuilt_polygons(snapped[r]);
        if (polygons.empty()) continue;
        Result<Geometry> geometry = geometry_from_overlay(std::move(polygons));
        if (!geometry) return std::move(geometry).error();
        resolved.push_back({std::move(geometry).value(), *kept[r].material});
    }
    if (resolved.empty()) return all_subtracted_away();
    return resolved;
}

}  // namespace korval
