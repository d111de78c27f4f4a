#include "mesh_properties.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/local_frame.hpp"
#include "seeded_index_map.hpp"

namespace korval {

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

PolygonMoments mesh_area_properties(const Mesh& mesh) {
    // Summed about the centre of the nodes' box, the centroid moved back at the end
    // (local_frame.hpp): an imported mesh in site coordinates keeps its digits.
    const Point reference = box_reference(used_node_bounds(mesh));
    AreaIntegrals sums;
    for (const Tri6& element : mesh.elements) {
        const Point p0 = to_local(mesh.nodes[element[0]], reference);
        const Point p1 = to_local(mesh.nodes[element[1]], reference);
        const Point p2 = to_local(mesh.nodes[element[2]], reference);
        AreaIntegrals triangle;
        triangle.add_edge(p0, p1);
        triangle.add_edge(p1, p2);
        triangle.add_edge(p2, p0);
        sums.add_unsigned(triangle);
    }
    return in_global_frame(sums.moments(), reference);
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

// Interleaves the bits of two 32-bit cells (x in the even bits): the Z-order curve.
std::uint64_t z_order(std::uint32_t x, std::uint32_t y) {
    auto spread = [](std::uint64_t v) {
        v = (v | (v << 16)) & 0x0000ffff0000ffffULL;
        v = (v | (v << 8)) & 0x00ff00ff00ff00ffULL;
        v = (v | (v << 4)) & 0x0f0f0f0f0f0f0f0fULL;
        v = (v | (v << 2)) & 0x3333333333333333ULL;
        v = (v | (v << 1)) & 0x5555555555555555ULL;
        return v;
    };
    return spread(x) | (spread(y) << 1);
}

// The cell of a coordinate on 2^32 cells from `low` to `high`; a coordinate or an
// extent that is not finite gives cell 0.
std::uint32_t grid_cell(double value, double low, double high) {
    constexpr double last = 4294967295.0;
    const double t = (value - low) / (high - low) * last;
    return std::isfinite(t) ? static_cast<std::uint32_t>(std::clamp(t, 0.0, last)) : 0;
}

// The same mesh with its elements sorted along a Z-order curve through their corner
// centroids and its nodes numbered in order of first use, unused nodes last in
// their order. A file's numbering is its writer's (a mesh generator numbers its
// corners, then every mid-side node): scattered over the section, it makes the
// ordering and the factorisation of the warping system about 1.4 times slower at
// 1e6 elements. The properties do not depend on the numbering.
Mesh spatially_numbered(const Mesh& mesh) {
    const Bounds box = used_node_bounds(mesh);
    std::vector<std::pair<std::uint64_t, std::size_t>> keyed(mesh.elements.size());
    for (std::size_t e = 0; e < keyed.size(); ++e) {
        const Tri6& element = mesh.elements[e];
        const Point a = mesh.nodes[element[0]], b = mesh.nodes[element[1]], c = mesh.nodes[element[2]];
        keyed[e] = {z_order(grid_cell((a.x + b.x + c.x) / 3.0, box.xmin, box.xmax),
                            grid_cell((a.y + b.y + c.y) / 3.0, box.ymin, box.ymax)),
                    e};
    }
    std::sort(keyed.begin(), keyed.end());

    constexpr std::uint64_t unset = UINT64_MAX;
    std::vector<std::uint64_t> number(mesh.nodes.size(), unset);
    std::vector<Point> nodes;
    nodes.reserve(mesh.nodes.size());
    std::vector<Tri6> elements(keyed.size());
    std::vector<std::uint64_t> regions(mesh.regions.size() == keyed.size() ? keyed.size() : 0);
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        const std::size_t e = keyed[k].second;
        for (int j = 0; j < 6; ++j) {
            const std::uint64_t node = mesh.elements[e][j];
            if (number[node] == unset) {
                number[node] = nodes.size();
                nodes.push_back(mesh.nodes[node]);
            }
            elements[k][j] = number[node];
        }
        if (!regions.empty()) regions[k] = mesh.regions[e];
    }
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (number[i] == unset) nodes.push_back(mesh.nodes[i]);
    }
    return build_mesh(std::move(nodes), std::move(elements), std::move(regions), mesh.n_corner_nodes,
                      mesh.min_angle_deg, mesh.max_area);
}

}  // namespace

GeometricResults mesh_geometric_properties(const Mesh& mesh) {
    return geometric_results(mesh_area_properties(mesh), used_node_bounds(mesh), mesh_boundary_perimeter(mesh));
}

Result<WarpingResults> mesh_warping_properties(const Mesh& mesh, const PolygonMoments& moments, double nu) {
    Result<HomogeneousWarping> solved = solve_homogeneous_warping(spatially_numbered(mesh), moments, nu);
    if (!solved.ok()) return std::move(solved).error();
    return solved.value().warping;
}

}  // namespace korval
