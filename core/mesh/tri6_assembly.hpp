// Turns faces of a triangulation into Tri6 elements: nodes are numbered in order of
// first use (each face adds its new corners, then the new mid-side nodes of its edges
// c0-c1, c1-c2, c2-c0), and a mid-side node is shared by the faces on both sides of
// its edge. Also gathers the smallest corner angle and the largest area.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "delaunay.hpp"
#include "mesh.hpp"

namespace korval {

// |(p1 - p0) x (p2 - p0)| / 2: the area (mm^2) of an element's corner triangle.
inline double corner_triangle_area(Point p0, Point p1, Point p2) {
    return std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)) / 2.0;
}

class Tri6Assembly {
public:
    explicit Tri6Assembly(const cdt::ConstrainedDelaunay& triangulation);

    // Appends the finite triangle t as an element of the given region.
    void add_face(cdt::TriangleId t, std::uint64_t region);
    std::size_t element_count() const { return elements_.size(); }
    Mesh finish() &&;

private:
    static constexpr std::uint64_t kNone = UINT64_MAX;

    std::uint64_t node_of_vertex(cdt::VertexId v);

    const cdt::ConstrainedDelaunay& triangulation_;
    std::vector<std::uint64_t> vertex_node_;  // per triangulation vertex
    std::vector<std::uint64_t> edge_node_;    // per triangle edge (3 t + k)
    std::vector<Point> nodes_;
    std::vector<Tri6> elements_;
    std::vector<std::uint64_t> regions_;
    std::uint64_t corner_nodes_ = 0;
    double min_angle_deg_ = 180.0;
    double max_area_ = 0.0;
};

}  // namespace korval
