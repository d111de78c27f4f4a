#include "mesh_properties.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "io/gmsh_index_map.hpp"

namespace korval {

PolygonMoments mesh_area_properties(const Mesh& mesh) {
    AreaIntegrals sums;
    const std::size_t n = mesh.nodes.size();
    for (const Tri6& element : mesh.elements) {
        for (int k = 0; k < 3; ++k) check_index(element[k], n);
        const Point p0 = mesh.nodes[element[0]], p1 = mesh.nodes[element[1]], p2 = mesh.nodes[element[2]];
        AreaIntegrals triangle;
        triangle.add_edge(p0, p1);
        triangle.add_edge(p1, p2);
        triangle.add_edge(p2, p0);
        sums.add_unsigned(triangle);
    }
    return sums.moments();
}

std::uint64_t mesh_region_count(const Mesh& mesh) {
    std::vector<std::uint64_t> distinct(mesh.regions);
    std::sort(distinct.begin(), distinct.end());
    return static_cast<std::uint64_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
}

double mesh_boundary_perimeter(const Mesh& mesh) {
    struct Edge {
        NodePair nodes;
        std::uint32_t uses = 0;
    };
    // Edges in order of first use, found through the map; that order fixes the sum.
    std::vector<Edge> edges;
    edges.reserve(mesh.elements.size() * 3 / 2 + 16);
    SeededIndexMap<NodePair> index(edges.capacity());
    const std::size_t n = mesh.nodes.size();
    for (const Tri6& element : mesh.elements) {
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t a = element[k], b = element[(k + 1) % 3];
            check_index(a, n);
            check_index(b, n);
            const NodePair key{std::min(a, b), std::max(a, b)};
            const std::uint64_t at = index.find_or_insert(key, edges.size());
            if (at == edges.size()) edges.push_back({key, 0});
            ++edges[at].uses;
        }
    }
    double total = -0.0;
    for (const Edge& edge : edges) {
        if (edge.uses != 1) continue;  // shared: interior
        const Point a = mesh.nodes[edge.nodes.low], b = mesh.nodes[edge.nodes.high];
        total += std::hypot(a.x - b.x, a.y - b.y);
    }
    return total;
}

namespace {

// Box of every node that an element references; NaN coordinates are passed over.
Bounds used_node_bounds(const Mesh& mesh) {
    constexpr double big = std::numeric_limits<double>::max();
    Bounds box{big, big, -big, -big};
    for (const Tri6& element : mesh.elements) {
        for (std::uint64_t node : element) {
            check_index(node, mesh.nodes.size());
            const Point p = mesh.nodes[node];
            if (p.x < box.xmin) box.xmin = p.x;
            if (p.x > box.xmax) box.xmax = p.x;
            if (p.y < box.ymin) box.ymin = p.y;
            if (p.y > box.ymax) box.ymax = p.y;
        }
    }
    return box;
}

}  // namespace

GeometricResults mesh_geometric_properties(const Mesh& mesh) {
    return geometric_results(mesh_area_properties(mesh), used_node_bounds(mesh), mesh_boundary_perimeter(mesh));
}

Result<WarpingResults> mesh_warping_properties(const Mesh& mesh, const PolygonMoments& moments, double nu) {
    Result<HomogeneousWarping> solved = solve_homogeneous_warping(mesh, moments, nu);
    if (!solved.ok()) return std::move(solved).error();
    return solved.value().warping;
}

}  // namespace korval
