// The six-node triangle (Tri6) mesh record, the meshing options, and the mesher of a
// single-material geometry.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"
#include "geometry/polygon.hpp"

namespace korval {

// Node order of an element: the corners c0, c1, c2, then the mid-side nodes of the
// edges c0-c1, c1-c2, c2-c0.
using Tri6 = std::array<std::uint64_t, 6>;

// Immutable once built. Nodes are numbered in order of first use, so corner and
// mid-side nodes are interleaved; nothing may assume the corners come first.
struct Mesh {
    std::vector<Point> nodes;            // mm, in the frame of the meshed geometry
    std::vector<Tri6> elements;          // corners counter-clockwise in meshes made here
    std::vector<std::uint64_t> regions;  // region index of each element
    double min_angle_deg = 0.0;          // smallest corner angle of any element, degrees
    double max_area = 0.0;               // largest corner-triangle area, mm^2
    std::uint64_t n_corner_nodes = 0;    // distinct nodes used as corners (see the importers)
};

struct MeshOptions {
    double max_area = 0.0;                 // largest element area wanted, mm^2
    double min_angle_deg = 0.0;            // smallest corner angle wanted, degrees
    std::uint64_t max_added_vertices = 0;  // least cap on the vertices refinement may add
};

// A Mesh holding the given lists. A region list whose length differs from the
// element count is replaced by zeros, one per element; nothing else is checked.
Mesh build_mesh(std::vector<Point> nodes, std::vector<Tri6> elements, std::vector<std::uint64_t> regions,
                std::uint64_t n_corner_nodes, double min_angle_deg, double max_area);

// A mesh made in the local frame of its geometry (geometry/local_frame.hpp): node
// coordinates relative to `reference`. The analyses solve on it as it is, so a
// translated section gets the same element terms, bit for bit.
struct LocalMesh {
    Mesh mesh;
    Point reference;
};

// The mesh with every node moved back into the global frame.
Mesh global_mesh(LocalMesh local);

// Meshes the geometry by constrained Delaunay triangulation of its rings, refined
// under options.max_area and options.min_angle_deg, with `extra_points` (global) as
// additional vertices (refused ones skipped), then adds mid-side nodes. Every region
// is 0. The rings are meshed in the geometry's local frame, so a translated
// geometry gets the translated mesh. Errors: "mesh refinement did not converge: "
// (a max_area that is not finite, or the vertex cap reached), "degenerate polygon: "
// (a ring point refused: "constraint ring: " and the reason), "empty mesh: " (no
// triangle inside the geometry). A cap whose mesh could not fit in physical memory
// throws MemoryExhausted before any refinement (memory_estimate.hpp).
Result<Mesh> mesh_geometry(const Geometry& geometry, const MeshOptions& options,
                           std::span<const Point> extra_points);
// The same mesh, left in the local frame of the geometry.
Result<LocalMesh> mesh_geometry_local(const Geometry& geometry, const MeshOptions& options,
                                      std::span<const Point> extra_points);

// --- shared by the meshers ---

// Cap on the vertices refinement may add: 4 (extra_points + area / max_area), the
// ratio taken as 0 when negative or not a number and also when max_area is 0 (a bound
// that can never be met must not lift the cap), clamped to 2^64 and truncated; at
// least max_added_vertices.
std::uint64_t refinement_vertex_cap(double area, double max_area, std::uint64_t extra_points,
                                    std::uint64_t max_added_vertices);

// "mesh refinement did not converge: <what>=<value> is not a finite element area"
// for a size that is NaN or infinite, before any meshing; success otherwise.
Status check_finite_mesh_size(std::string_view what, double size);

// Bound on circumradius / shortest edge for a minimum angle in degrees:
// 0.5 / sin(angle), +infinity when the sine is exactly 0.
double radius_edge_bound(double min_angle_deg);

// The failure of a ring point refused by the triangulator: kind "degenerate
// polygon: ", detail "constraint ring: " and the triangulator's reason.
EngineError constraint_ring_error(std::string_view reason);

// A number in an engine message: the shortest decimal text that reads back to the
// same value, never with an exponent, without ".0" for whole values; NaN and inf.
std::string message_number(double value);

}  // namespace korval
