/*
 * Turns a single-material geometry into a six-node triangle mesh. Rings are moved into the
 * geometry's local frame and inserted as constraints, and extra points are added. A vertex cap is
 * derived from the area and checked against memory, and the triangulation is refined inside the
 * rings. Tri6Assembly then expands each kept triangle into an element. mesh_geometry moves the
 * local result back to the global frame.
 */
#include "mesh.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "delaunay.hpp"
#include "geometry/local_frame.hpp"
#include "geometry/measures.hpp"
#include "memory_estimate.hpp"
#include "refinement.hpp"
#include "text.hpp"
#include "tri6_assembly.hpp"

namespace korval {

namespace {

// pi / 180, turning min_angle_deg into radians for std::sin.
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Each ring as constraint edges: closing point dropped, rings of fewer than three
// points skipped.
std::optional<cdt::InsertFailure> insert_rings(cdt::ConstrainedDelaunay& triangulation, const Geometry& geometry) {
    // One buffer shared by every ring, so its storage is reused.
    std::vector<Point> ring;
    auto insert = [&](const Ring& stored) -> std::optional<cdt::InsertFailure> {
        // Zero or one point is skipped before front and back are read.
        if (stored.size() <= 1) return std::nullopt;
        ring.assign(stored.begin(), stored.end());
        // A closed ring repeats its first point; e.g. a square stored as 5 points becomes 4
        // constraint vertices.
        if (ring.front() == ring.back()) ring.pop_back();
        if (ring.size() < 3) return std::nullopt;
        return triangulation.insert_constraint_ring(ring);
    };
    for (const Polygon& polygon : geometry.polygons) {
        // Stops at the first refused ring, an exterior before its holes, so later rings are never
        // inserted.
        if (const auto failure = insert(polygon.exterior)) return failure;
        for (const Ring& hole : polygon.holes) {
            if (const auto failure = insert(hole)) return failure;
        }
    }
    return std::nullopt;
}

}  // namespace

Mesh build_mesh(std::vector<Point> nodes, std::vector<Tri6> elements, std::vector<std::uint64_t> regions,
                std::uint64_t n_corner_nodes, double min_angle_deg, double max_area) {
    if (regions.size() != elements.size()) regions.assign(elements.size(), 0);
    return Mesh{std::move(nodes), std::move(elements), std::move(regions), min_angle_deg, max_area, n_corner_nodes};
}

std::uint64_t refinement_vertex_cap(double area, double max_area, std::uint64_t extra_points,
                                    std::uint64_t max_added_vertices) {
    double q = max_area == 0.0 ? 0.0 : area / max_area;
    if (!(q >= 0.0)) q = 0.0;  // negative or not a number
    // e.g. area 100 mm^2, max_area 1, no extra points: 4 (0 + 100) = 400, then raised to
    // max_added_vertices if that is larger.
    const double count = 4.0 * (static_cast<double>(extra_points) + q);
    constexpr double kTwoTo64 = 18446744073709551616.0;
    // Converting a double at or beyond 2^64 to uint64 is undefined, so such counts saturate
    // instead.
    const std::uint64_t cap = count >= kTwoTo64 ? std::numeric_limits<std::uint64_t>::max()
                                                : static_cast<std::uint64_t>(count);
    return std::max(cap, max_added_vertices);
}

double radius_edge_bound(double min_angle_deg) {
    const double s = std::sin(min_angle_deg * kRadiansPerDegree);
    // e.g. 30 degrees gives sin 0.5 and a bound of 1.0; at 0 degrees the infinite bound switches
    // off the angle condition in assess_triangle.
    return s == 0.0 ? std::numeric_limits<double>::infinity() : 0.5 / s;
}

EngineError constraint_ring_error(std::string_view reason) {
    return engine_error(EngineErrorKind::DegeneratePolygon, "constraint ring: " + std::string(reason));
}

std::string message_number(double value) { return plain_decimal(value); }

Status check_finite_mesh_size(std::string_view what, double size) {
    if (std::isfinite(size)) return success();
    return engine_error(EngineErrorKind::MeshRefinementNotConverged,
                        std::string(what) + "=" + message_number(size) + " is not a finite element area");
}

Mesh global_mesh(LocalMesh local) {
    std::vector<Point>& nodes = local.mesh.nodes;
    for (Point& node : nodes) node = to_global(node, local.reference);
    // Mid-side nodes are made again from the moved corners, so that each stays the
    // exact midpoint of its edge once rounded to the global frame.
    for (const Tri6& element : local.mesh.elements) {
        for (int k = 0; k < 3; ++k) {
            const Point a = nodes[element[k]], b = nodes[element[(k + 1) % 3]];
            nodes[element[3 + k]] = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
        }
    }
    return std::move(local.mesh);
}

Result<Mesh> mesh_geometry(const Geometry& geometry, const MeshOptions& options,
                           std::span<const Point> extra_points) {
    Result<LocalMesh> local = mesh_geometry_local(geometry, options, extra_points);
    if (!local.ok()) return std::move(local).error();
    return global_mesh(std::move(local).value());
}

Result<LocalMesh> mesh_geometry_local(const Geometry& geometry, const MeshOptions& options,
                                      std::span<const Point> extra_points) {
    // Checked first, so a NaN or infinite max_area fails before any triangulation work.
    if (Status finite = check_finite_mesh_size("max_area", options.max_area); !finite.ok()) {
        return std::move(finite).error();
    }
    // Rings and extra points must be converted with this same reference, which is returned with
    // the mesh.
    const Point reference = mesh_origin(geometry);
    cdt::ConstrainedDelaunay triangulation;
    if (const auto failure = insert_rings(triangulation, local_geometry(geometry, reference))) {
        return constraint_ring_error(cdt::failure_name(*failure));
    }
    std::vector<Point> local_extra;
    local_extra.reserve(extra_points.size());
    for (const Point p : extra_points) local_extra.push_back(to_local(p, reference));
    triangulation.insert_points(local_extra);  // a refused point is skipped

    // Built before refinement so check_mesh_memory can throw MemoryExhausted, rather than return
    // an error, before any vertex is added.
    const std::uint64_t cap =
        refinement_vertex_cap(geometry_area(geometry), options.max_area, 0, options.max_added_vertices);
    check_mesh_memory(cap);

    cdt::RefineOptions refine_options;
    refine_options.criteria = {options.max_area, radius_edge_bound(options.min_angle_deg)};
    refine_options.max_added_vertices = cap;
    // Only faces inside the rings are refined; the outcome then lists the outside ones by 1-based
    // position in finite_triangles().
    refine_options.faces = cdt::RefinedFaces::Inside;
    const cdt::RefineOutcome outcome = cdt::refine(triangulation, refine_options);
    if (!outcome.completed) {
        return engine_error(EngineErrorKind::MeshRefinementNotConverged,
                            "exceeded " + std::to_string(cap) + " added vertices at max_area=" +
                                message_number(options.max_area) + ", min_angle=" +
                                message_number(options.min_angle_deg) +
                                " deg; coarsen max_area (acute input geometry can prevent convergence)");
    }

    const std::vector<cdt::TriangleId> faces = triangulation.finite_triangles();
    // One slot past the face count because excluded_faces holds 1-based indices; slot 0 is never
    // set.
    std::vector<bool> excluded(faces.size() + 1, false);
    for (std::size_t f : outcome.excluded_faces) excluded[f] = true;
    Tri6Assembly assembly(triangulation);
    // Walks faces in finite_triangles order so each 1-based f matches faces[f - 1].
    for (std::size_t f = 1; f <= faces.size(); ++f) {
        if (!excluded[f]) assembly.add_face(faces[f - 1], 0);
    }
    // Reached when no finite face survives the exclusion, so no element was assembled.
    if (assembly.element_count() == 0) {
        return engine_error(EngineErrorKind::EmptyMesh, "no interior triangles after refinement");
    }
    return LocalMesh{std::move(assembly).finish(), reference};
}

}  // namespace korval
