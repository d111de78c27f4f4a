/*
 * Turns chosen faces of a constrained triangulation into Tri6 elements, numbering nodes lazily
 * through two tables sized at construction: vertex_node_ maps each triangulation vertex to its
 * corner node and edge_node_ maps each triangle edge slot to its mid-side node, kNone marking
 * entries not yet numbered. add_face fills both tables, takes a mid-side node from an already
 * added neighbour so a shared edge gets one node, and folds the face into the running smallest
 * angle and largest area. finish moves all of it into build_mesh and is the last call.
 */
#include "tri6_assembly.hpp"

#include <algorithm>
#include <cmath>

#include "panic.hpp"

namespace korval {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Angle at `at` between the edges to `a` and `b`, degrees (NaN for a zero edge).
double corner_angle_deg(Point at, Point a, Point b) {
    const double ux = a.x - at.x, uy = a.y - at.y;
    const double vx = b.x - at.x, vy = b.y - at.y;
    // A zero-length edge gives 0/0 and so NaN; the clamp stops rounding just past ±1 from making
    // acos return NaN for a nearly flat corner.
    const double cosine = (ux * vx + uy * vy) / (std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy));
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
}

}  // namespace

Tri6Assembly::Tri6Assembly(const cdt::ConstrainedDelaunay& triangulation)
    : triangulation_(triangulation),
      vertex_node_(triangulation.topology().vertex_slots(), kNone),
      edge_node_(3 * triangulation.topology().triangle_count(), kNone) {
    // About half the slots are finite faces; each brings about one vertex and three
    // half-shared edges.
    const std::size_t faces = triangulation.topology().triangle_count() / 2 + 1;
    elements_.reserve(faces);
    regions_.reserve(faces);
    nodes_.reserve(2 * faces + 8);
}

std::uint64_t Tri6Assembly::node_of_vertex(cdt::VertexId v) {
    std::uint64_t& node = vertex_node_[v];
    if (node == kNone) {
        node = nodes_.size();
        nodes_.push_back(triangulation_.position(v));
        ++corner_nodes_;
    }
    return node;
}

void Tri6Assembly::add_face(cdt::TriangleId t, std::uint64_t region) {
    const cdt::Triangulation& topology = triangulation_.topology();
    if (topology.is_ghost(t)) panic("Tri6 assembly: the unbounded face is not an element");
    Tri6 element{};
    for (int k = 0; k < 3; ++k) element[k] = node_of_vertex(topology.corner(t, k));
    for (int k = 0; k < 3; ++k) {
        std::uint64_t& node = edge_node_[3 * t + k];
        if (node == kNone) {
            // The face across this edge may already have made its mid-side node.
            const cdt::TriangleId n = topology.neighbour(t, k);
            // Edges on the hull border a ghost and always get their own node. Otherwise twin_index
            // finds the same edge in the neighbour's slots; if that face was added first its node
            // is reused, and if not, the neighbour will read this face's slot later.
            if (!topology.is_ghost(n)) node = edge_node_[3 * n + topology.twin_index(t, k)];
        }
        if (node == kNone) {
            node = nodes_.size();
            const Point a = triangulation_.position(topology.corner(t, k));
            const Point b = triangulation_.position(topology.corner(t, cdt::next_index(k)));
            nodes_.push_back({(a.x + b.x) / 2.0, (a.y + b.y) / 2.0});
        }
        element[3 + k] = node;
    }
    elements_.push_back(element);
    regions_.push_back(region);

    const Point p0 = nodes_[element[0]], p1 = nodes_[element[1]], p2 = nodes_[element[2]];
    // Starting at NaN makes the first non-NaN angle win, since !(x >= NaN) is true. NaN angles are
    // skipped. If all three are NaN, smallest stays NaN, the test below is false, and the running
    // minimum is unchanged.
    double smallest = std::nan("");
    for (double angle : {corner_angle_deg(p0, p1, p2), corner_angle_deg(p1, p2, p0), corner_angle_deg(p2, p0, p1)}) {
        if (!std::isnan(angle) && !(angle >= smallest)) smallest = angle;
    }
    if (smallest < min_angle_deg_) min_angle_deg_ = smallest;
    const double area = corner_triangle_area(p0, p1, p2);
    if (area > max_area_) max_area_ = area;
}

Mesh Tri6Assembly::finish() && {
    return build_mesh(std::move(nodes_), std::move(elements_), std::move(regions_), corner_nodes_, min_angle_deg_,
                      max_area_);
}

}  // namespace korval
