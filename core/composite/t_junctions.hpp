// T-junction insertion: every pool vertex that lies on an edge of a ring (within the
// tolerance of the edge, away from both ends) is inserted into that edge, so that a
// region whose neighbour has a vertex along their shared boundary gets that vertex
// too and the two boundaries consist of exactly the same points.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "geometry/point.hpp"

namespace korval {

// Where v lies along the edge d-e when it is to be inserted into it: the parameter
// t = ((e - d) . (v - d)) / |e - d|^2, returned when v is exactly neither d nor e,
// the edge is longer than tol, v is more than tol from both ends (by hypot),
// 0 < t < 1, and v is at most tol from the edge's line.
std::optional<double> t_junction_parameter(Point d, Point e, Point v, double tol);

// A static index over the complete vertex pool (a k-d tree of its finite
// vertices) that lists, for an edge, the vertices that may lie near it: a superset
// of those passing t_junction_parameter, never missing one. The pool must outlive
// the index and not change while it is used.
class PoolSegmentIndex {
public:
    explicit PoolSegmentIndex(std::span<const Point> pool);

    std::span<const Point> vertices() const { return pool_; }

    // Replaces `out` by the indices of the vertices within about `reach` of the
    // segment d-e (generously rounded up), in no particular order.
    void collect_near(Point d, Point e, double reach, std::vector<std::size_t>& out) const;

private:
    struct Node {
        double xmin, ymin, xmax, ymax;
        std::size_t begin, end;    // range of `order_` covered
        std::size_t first_child;  // the second child follows it; 0 for a leaf
    };

    // Fills nodes_[slot] for order_[begin, end) and builds its subtree.
    void build_node(std::size_t slot, std::size_t begin, std::size_t end);

    std::span<const Point> pool_;
    std::vector<std::size_t> order_;  // pool indices, grouped by leaf
    std::vector<Node> nodes_;
};

// The open ring with the pool vertices that lie on its edges inserted: on each edge
// (the last one back to the first point) in order of t, ties in pool order, a
// vertex equal to the last output point skipped. Rings of two points or fewer come
// back unchanged.
Contour insert_ring_t_junctions(std::span<const Point> ring, const PoolSegmentIndex& pool, double tol);

}  // namespace korval
