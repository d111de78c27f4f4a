/*
 * Stores connectivity as flat arrays indexed 3 t + k, with one flags byte and one generation
 * counter per triangle slot, plus one incident triangle per vertex. Indices are 32-bit and checked
 * on growth, so no id can reach the UINT32_MAX sentinels.
 */
#include "triangulation.hpp"

#include <new>

#include "panic.hpp"

namespace korval::cdt {

namespace {

// Indices are 32-bit to halve the memory traffic of the hot loops; running out of
// them is treated like running out of memory.
void check_room(std::size_t count) {
    // The largest id handed out is UINT32_MAX - 2, which keeps it clear of kNoTriangle and
    // kNoVertex.
    if (count >= static_cast<std::size_t>(UINT32_MAX) - 1) throw std::bad_alloc();
}

}  // namespace

// Slot 0 is taken by kInfinite, so the first add_vertex returns 1.
Triangulation::Triangulation() { vertex_triangle_.push_back(kNoTriangle); }

VertexId Triangulation::add_vertex() {
    check_room(vertex_triangle_.size());
    vertex_triangle_.push_back(kNoTriangle);
    return static_cast<VertexId>(vertex_triangle_.size() - 1);
}

TriangleId Triangulation::add_triangle(VertexId a, VertexId b, VertexId c) {
    const std::size_t t = triangle_count();
    check_room(t);
    corners_.insert(corners_.end(), {a, b, c});
    neighbours_.insert(neighbours_.end(), {kNoTriangle, kNoTriangle, kNoTriangle});
    flags_.push_back(0);
    generations_.push_back(0);
    return static_cast<TriangleId>(t);
}

void Triangulation::reset_triangle(TriangleId t, VertexId a, VertexId b, VertexId c) {
    corners_[3 * t] = a;
    corners_[3 * t + 1] = b;
    corners_[3 * t + 2] = c;
    neighbours_[3 * t] = neighbours_[3 * t + 1] = neighbours_[3 * t + 2] = kNoTriangle;
    flags_[t] = 0;
    // The counter wraps after 2^32 reuses of one slot.
    ++generations_[t];
}

int Triangulation::corner_index(TriangleId t, VertexId v) const {
    for (int k = 0; k < 3; ++k) {
        if (corner(t, k) == v) return k;
    }
    return -1;
}

int Triangulation::edge_index(TriangleId t, VertexId from, VertexId to) const {
    for (int k = 0; k < 3; ++k) {
        if (corner(t, k) == from && corner(t, next_index(k)) == to) return k;
    }
    return -1;
}

int Triangulation::twin_index(TriangleId t, int k) const {
    // Both triangles are counter-clockwise, so the neighbour holds the shared edge with its ends
    // reversed.
    const int j = edge_index(neighbour(t, k), corner(t, next_index(k)), corner(t, k));
    if (j < 0) panic("triangulation: neighbours do not share their edge");
    return j;
}

void Triangulation::set_constrained_one_side(TriangleId t, int k, bool on) {
    const auto bit = static_cast<std::uint8_t>(1U << k);
    flags_[t] = on ? (flags_[t] | bit) : (flags_[t] & ~bit);
}

void Triangulation::set_constrained(TriangleId t, int k, bool on) {
    set_constrained_one_side(t, k, on);
    // The neighbour must already be linked across edge k; twin_index panics if it does not hold
    // the edge.
    set_constrained_one_side(neighbour(t, k), twin_index(t, k), on);
}

void Triangulation::set_outside(TriangleId t, bool outside) {
    flags_[t] = outside ? (flags_[t] | kOutsideBit) : (flags_[t] & ~kOutsideBit);
}

}  // namespace korval::cdt
