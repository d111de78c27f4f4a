// Connectivity of a planar triangulation, with no geometry: flat arrays of corner
// and neighbour indices.
//
// The triangulation covers the whole plane: a vertex at infinity (`kInfinite`)
// closes the convex hull, and the "ghost" triangles that contain it make up the
// unbounded face. Every triangle lists its corners counter-clockwise; edge k runs
// from corner k to corner k+1 (mod 3) and neighbour k lies across it. Triangle
// slots are reused when triangles are replaced, so indices stay dense.
#pragma once

#include <cstdint>
#include <vector>

namespace korval::cdt {

using VertexId = std::uint32_t;
using TriangleId = std::uint32_t;

inline constexpr VertexId kInfinite = 0;
inline constexpr VertexId kNoVertex = UINT32_MAX;
inline constexpr TriangleId kNoTriangle = UINT32_MAX;

inline int next_index(int k) { return k == 2 ? 0 : k + 1; }
inline int previous_index(int k) { return k == 0 ? 2 : k - 1; }

class Triangulation {
public:
    Triangulation();

    // Vertex 0 is the vertex at infinity; vertices are never removed.
    VertexId add_vertex();
    std::size_t vertex_slots() const { return vertex_triangle_.size(); }

    std::size_t triangle_count() const { return neighbours_.size() / 3; }
    // A new slot holding (a, b, c); its neighbours are unset.
    TriangleId add_triangle(VertexId a, VertexId b, VertexId c);
    // Reuses slot t for (a, b, c): neighbours unset, flags cleared, generation bumped.
    void reset_triangle(TriangleId t, VertexId a, VertexId b, VertexId c);

    VertexId corner(TriangleId t, int k) const { return corners_[3 * t + k]; }
    TriangleId neighbour(TriangleId t, int k) const { return neighbours_[3 * t + k]; }
    bool is_ghost(TriangleId t) const {
        return corner(t, 0) == kInfinite || corner(t, 1) == kInfinite || corner(t, 2) == kInfinite;
    }
    // Index of corner v in t, or -1.
    int corner_index(TriangleId t, VertexId v) const;
    // Index of the edge of t that runs from `from` to `to`, or -1.
    int edge_index(TriangleId t, VertexId from, VertexId to) const;
    // Index k of the edge of n = neighbour(t, k_t) that is shared with t.
    int twin_index(TriangleId t, int k) const;

    // Makes t (across its edge k) and n (across its edge j) neighbours.
    void link(TriangleId t, int k, TriangleId n, int j) {
        neighbours_[3 * t + k] = n;
        neighbours_[3 * n + j] = t;
    }
    void set_neighbour(TriangleId t, int k, TriangleId n) { neighbours_[3 * t + k] = n; }

    // Constraint edges: recorded on both triangles that share them.
    bool is_constrained(TriangleId t, int k) const { return (flags_[t] >> k) & 1U; }
    void set_constrained_one_side(TriangleId t, int k, bool on);
    void set_constrained(TriangleId t, int k, bool on);

    // Region label kept by the owner: triangles outside the meshed domain.
    bool is_outside(TriangleId t) const { return (flags_[t] & kOutsideBit) != 0; }
    void set_outside(TriangleId t, bool outside);

    // Changes whenever slot t is reused, so queued references to it can be checked.
    std::uint32_t generation(TriangleId t) const { return generations_[t]; }

    TriangleId vertex_triangle(VertexId v) const { return vertex_triangle_[v]; }
    void set_vertex_triangle(VertexId v, TriangleId t) { vertex_triangle_[v] = t; }

private:
    static constexpr std::uint8_t kOutsideBit = 1U << 3;

    std::vector<VertexId> corners_;        // 3 per triangle
    std::vector<TriangleId> neighbours_;   // 3 per triangle
    std::vector<std::uint8_t> flags_;      // bits 0-2: edge constrained; bit 3: outside
    std::vector<std::uint32_t> generations_;
    std::vector<TriangleId> vertex_triangle_;  // one triangle incident to each vertex
};

}  // namespace korval::cdt
