#include "mesh/region_mesher.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "composite/vertex_pool.hpp"
#include "delaunay.hpp"
#include "memory_estimate.hpp"
#include "geometry/local_frame.hpp"
#include "geometry/measures.hpp"
#include "geometry/region_locator.hpp"
#include "refinement.hpp"
#include "tri6_assembly.hpp"
#include "worker_pool.hpp"

namespace korval {

namespace {

// Each pass adds the centroids of the elements still too large for their region;
// a region 100 times finer than the coarsest takes 7 to 11 (bench/region_mesher.cpp).
constexpr int kMaxPasses = 24;

constexpr std::size_t kNoRegion = SIZE_MAX;

// Faces a worker locates at a time (each a point location, about a microsecond).
constexpr std::size_t kFaceGrain = 256;

// The centroid of a face's three corners, where its region is decided.
Point face_centroid(const cdt::ConstrainedDelaunay& triangulation, cdt::TriangleId t) {
    const cdt::Triangulation& topology = triangulation.topology();
    const Point a = triangulation.position(topology.corner(t, 0));
    const Point b = triangulation.position(topology.corner(t, 1));
    const Point c = triangulation.position(topology.corner(t, 2));
    return {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0};
}

EngineError sizing_not_converged() {
    return engine_error(EngineErrorKind::MeshRefinementNotConverged, "composite per-region sizing did not converge");
}

// Sizes that can be met: none at 0 or below, and at least one above 0 to refine
// to (non-finite sizes are refused before).
bool sizes_can_be_met(std::span<const double> max_areas) {
    bool some_positive = false;
    for (double size : max_areas) {
        if (size <= 0.0) return false;
        some_positive = some_positive || size > 0.0;
    }
    return some_positive;
}

// The largest size, from 0: the whole triangulation is refined to it.
double coarsest_size(std::span<const double> max_areas) {
    double coarsest = 0.0;
    for (double size : max_areas) {
        if (size > coarsest) coarsest = size;
    }
    return coarsest;
}

// Snapping tolerance from the box of every exterior ring point of every region.
double snapping_tolerance(std::span<const Geometry> regions) {
    Bounds box = bounds_of({});
    for (const Geometry& geometry : regions) {
        for (const Polygon& polygon : geometry.polygons) add_bounds(box, bounds_of(polygon.exterior));
    }
    return snap_tolerance_for_extent(std::fmax(box.xmax - box.xmin, box.ymax - box.ymin));
}

// Every ring of every region (region, polygon, exterior then holes) snapped to one
// pool, so that the boundary shared by two regions becomes one constraint chain;
// rings left with fewer than three points are dropped.
std::vector<Contour> snapped_constraint_rings(std::span<const Geometry> regions, double tol) {
    VertexPool pool(tol);
    std::vector<Contour> rings;
    auto add = [&](const Ring& ring) {
        Contour snapped = snap_ring_to_vertex_pool(ring, pool, tol);
        if (snapped.size() >= 3) rings.push_back(std::move(snapped));
    };
    for (const Geometry& geometry : regions) {
        for (const Polygon& polygon : geometry.polygons) {
            add(polygon.exterior);
            for (const Ring& hole : polygon.holes) add(hole);
        }
    }
    return rings;
}

// The first size that is NaN or infinite, refused with its region's index.
Status check_finite_sizes(std::span<const double> max_areas) {
    for (std::size_t r = 0; r < max_areas.size(); ++r) {
        Status finite = check_finite_mesh_size("region " + std::to_string(r) + " max_area", max_areas[r]);
        if (!finite.ok()) return finite;
    }
    return success();
}

// The vertex caps of every region meshed alone at its own size, summed (saturating):
// the mesh the passes work towards, whatever the coarsest size of the first pass.
std::uint64_t regions_vertex_cap(std::span<const Geometry> regions, std::span<const double> max_areas) {
    std::uint64_t total = 0;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const std::uint64_t cap = refinement_vertex_cap(geometry_area(regions[r]), max_areas[r], 0, 0);
        total = cap > UINT64_MAX - total ? UINT64_MAX : total + cap;
    }
    return total;
}

}  // namespace

Result<Mesh> mesh_regions(std::span<const Geometry> regions, std::span<const double> max_areas,
                          const MeshOptions& options) {
    int passes = 0;
    return mesh_regions(regions, max_areas, options, passes);
}

Result<Mesh> mesh_regions(std::span<const Geometry> regions, std::span<const double> max_areas,
                          const MeshOptions& options, int& passes) {
    Result<LocalMesh> local = mesh_regions_local(regions, max_areas, options, passes);
    if (!local.ok()) return std::move(local).error();
    return global_mesh(std::move(local).value());
}

Result<LocalMesh> mesh_regions_local(std::span<const Geometry> global_regions, std::span<const double> max_areas,
                                     const MeshOptions& options, int& passes) {
    passes = 0;
    if (global_regions.empty()) {
        return engine_error(EngineErrorKind::NonPositiveMaterialArea, "no regions to mesh");
    }
    if (max_areas.size() != global_regions.size()) panic("one max-area per region");
    if (Status finite = check_finite_sizes(max_areas); !finite.ok()) return std::move(finite).error();
    // A size of 0 or below is never met, whatever the number of passes.
    if (!sizes_can_be_met(max_areas)) return sizing_not_converged();
    check_mesh_memory(regions_vertex_cap(global_regions, max_areas));

    // Every region is meshed and located in the regions' common local frame.
    const Point reference = mesh_origin(global_regions);
    std::vector<Geometry> local_regions;
    local_regions.reserve(global_regions.size());
    for (const Geometry& geometry : global_regions) local_regions.push_back(local_geometry(geometry, reference));
    const std::span<const Geometry> regions = local_regions;

    const double coarsest = coarsest_size(max_areas);
    double total_area = 0.0;
    for (const Geometry& geometry : regions) total_area += geometry_area(geometry);
    const std::vector<Contour> rings = snapped_constraint_rings(regions, snapping_tolerance(regions));
    const RegionLocator locator(regions);

    cdt::RefineOptions refine_options;
    refine_options.criteria = {coarsest, radius_edge_bound(options.min_angle_deg)};
    // Every face enclosed by some ring is refined, whatever its parity: regions
    // overlap and nest (a bar fills the hole of the region around it), and which
    // region holds a face is decided afterwards, against the regions' own polygons.
    // Faces outside all rings are left alone: refining them would follow every
    // sliver between the outline and its convex hull (a vertex a hair inside a
    // straight boundary) down to the sliver's width.
    refine_options.faces = cdt::RefinedFaces::Enclosed;

    std::vector<Point> extra_points;  // centroids of elements too large for their region
    std::vector<Point> oversize;
    std::vector<std::size_t> face_regions;                          // region of each face, or kNoRegion
    std::vector<std::pair<cdt::TriangleId, std::size_t>> elements;  // face and region, in face order
    for (passes = 1; passes <= kMaxPasses; ++passes) {
        cdt::ConstrainedDelaunay triangulation;
        for (const Contour& ring : rings) {
            if (const auto failure = triangulation.insert_constraint_ring(ring)) {
                return constraint_ring_error(cdt::failure_name(*failure));
            }
        }
        triangulation.insert_points(extra_points);  // a refused point is skipped

        refine_options.max_added_vertices =
            refinement_vertex_cap(total_area, coarsest, extra_points.size(), options.max_added_vertices);
        if (!cdt::refine(triangulation, refine_options).completed) {
            return engine_error(EngineErrorKind::MeshRefinementNotConverged,
                                "composite mesh exceeded " + std::to_string(refine_options.max_added_vertices) +
                                    " added vertices at coarsest max_area=" + message_number(coarsest) +
                                    ", min_angle=" + message_number(options.min_angle_deg) + " deg");
        }

        // The region of every face (on the worker pool: each face is independent),
        // then, in face order, the faces that become elements and the centroids of
        // those too large. The Tri6 mesh is assembled only in the pass that is kept.
        const std::vector<cdt::TriangleId> faces = triangulation.finite_triangles();
        face_regions.resize(faces.size());
        parallel_chunks(faces.size(), kFaceGrain, [&](std::size_t begin, std::size_t end, std::size_t) {
            for (std::size_t f = begin; f < end; ++f) {
                const std::optional<std::size_t> region = locator.region_of(face_centroid(triangulation, faces[f]));
                face_regions[f] = region ? *region : kNoRegion;
            }
        });
        elements.clear();
        oversize.clear();
        const cdt::Triangulation& topology = triangulation.topology();
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const std::size_t region = face_regions[f];
            if (region == kNoRegion) continue;
            const cdt::TriangleId t = faces[f];
            elements.emplace_back(t, region);
            const double area = corner_triangle_area(triangulation.position(topology.corner(t, 0)),
                                                     triangulation.position(topology.corner(t, 1)),
                                                     triangulation.position(topology.corner(t, 2)));
            if (area > max_areas[region]) oversize.push_back(face_centroid(triangulation, t));
        }
        if (elements.empty()) {
            return engine_error(EngineErrorKind::EmptyMesh, "no interior triangles after refinement");
        }
        if (oversize.empty()) {
            Tri6Assembly assembly(triangulation);
            for (const auto& [t, region] : elements) assembly.add_face(t, region);
            return LocalMesh{std::move(assembly).finish(), reference};
        }
        extra_points.insert(extra_points.end(), oversize.begin(), oversize.end());
    }
    passes = kMaxPasses;
    return sizing_not_converged();
}

Result<LocalMesh> mesh_composite_regions(std::span<const MaterialRegion> regions, std::span<const double> max_areas,
                                         const MeshOptions& options) {
    int passes = 0;
    return mesh_regions_local(region_geometries(regions), max_areas, options, passes);
}

std::vector<Geometry> region_geometries(std::span<const MaterialRegion> regions) {
    std::vector<Geometry> geometries;
    geometries.reserve(regions.size());
    for (const MaterialRegion& region : regions) geometries.push_back(region.geometry);
    return geometries;
}

}  // namespace korval
