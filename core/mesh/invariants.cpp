/*
 * Checks a planar triangulation for broken structure and returns a description of the first
 * problem found, or nullopt when there is none. Each triangle slot is checked in turn: its corners
 * and orientation, whether it agrees with each neighbour on adjacency and constraint flags, and
 * whether each unconstrained finite edge is locally Delaunay. Each vertex is then checked against
 * the triangle it points to, and finally the triangle count is compared with the vertex count.
 */
#include "invariants.hpp"

#include "geometry/predicates.hpp"

namespace korval::cdt {

namespace {

std::string triangle_text(TriangleId t) { return "triangle " + std::to_string(t); }

}  // namespace

std::optional<std::string> find_invariant_violation(const ConstrainedDelaunay& triangulation) {
    // While every vertex is collinear there are no triangles, so there is nothing to check.
    if (!triangulation.is_planar()) return std::nullopt;
    const Triangulation& topology = triangulation.topology();
    const std::size_t count = topology.triangle_count();
    auto position = [&](TriangleId t, int k) { return triangulation.position(topology.corner(t, k)); };

    for (TriangleId t = 0; t < count; ++t) {
        int infinite = 0;
        for (int k = 0; k < 3; ++k) {
            if (topology.corner(t, k) == kInfinite) ++infinite;
            if (topology.corner(t, k) >= topology.vertex_slots()) return triangle_text(t) + " has an unknown corner";
            if (topology.corner(t, k) == topology.corner(t, next_index(k))) return triangle_text(t) + " repeats a corner";
        }
        // A ghost triangle has exactly one infinite corner, and a finite triangle has none.
        if (infinite > 1) return triangle_text(t) + " has two infinite corners";
        if (infinite == 0 && !(orient2d(position(t, 0), position(t, 1), position(t, 2)) > 0.0)) {
            return triangle_text(t) + " is not counter-clockwise";
        }
        for (int k = 0; k < 3; ++k) {
            const TriangleId n = topology.neighbour(t, k);
            if (n >= count) return triangle_text(t) + " lacks neighbour " + std::to_string(k);
            // The neighbour must hold the same two endpoints in the opposite order and point back
            // to t.
            const int j = topology.edge_index(n, topology.corner(t, next_index(k)), topology.corner(t, k));
            if (j < 0 || topology.neighbour(n, j) != t) {
                return triangle_text(t) + " and its neighbour " + std::to_string(n) + " disagree";
            }
            if (topology.is_constrained(t, k) != topology.is_constrained(n, j)) {
                return triangle_text(t) + " edge " + std::to_string(k) + " constrained on one side only";
            }
            // Ghost triangles, hull edges and constraint edges are exempt, because a constraint
            // edge may break the Delaunay property.
            if (infinite > 0 || topology.is_ghost(n) || topology.is_constrained(t, k)) continue;
            const Point apex = triangulation.position(topology.corner(n, previous_index(j)));
            if (incircle(position(t, 0), position(t, 1), position(t, 2), apex) > 0.0) {
                return triangle_text(t) + " edge " + std::to_string(k) + " is not locally Delaunay";
            }
        }
    }
    for (VertexId v = 0; v < topology.vertex_slots(); ++v) {
        const TriangleId t = topology.vertex_triangle(v);
        if (t >= count || topology.corner_index(t, v) < 0) {
            return "vertex " + std::to_string(v) + " does not point to a triangle of its own";
        }
    }
    // Counting the infinite vertex, the ghost triangles close the surface. For example, 3 finite
    // points plus infinity give 4 slots and 2·4−4 = 4 triangles: one finite triangle and three
    // ghosts.
    if (count != 2 * topology.vertex_slots() - 4) {
        return std::to_string(count) + " triangles for " + std::to_string(topology.vertex_slots()) +
               " vertices (infinite included)";
    }
    return std::nullopt;
}

}  // namespace korval::cdt
