// Imported triangles to the Tri6 mesh record: three-node triangles gain one mid-side
// node per edge, six-node triangles are taken as they are.
#include <algorithm>
#include <cmath>
#include <string>

#include "io/gmsh.hpp"

namespace korval {

namespace {

// The number of degrees in one radian, 180 / π.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Smallest corner angle (degrees) and largest corner-triangle area (mm^2) over the
// elements seen; a NaN angle or area, as from two coinciding corners, is passed over.
struct CornerExtremes {
    // Starts above any angle `acos` can return, so the first finite angle replaces it. A NaN fails
    // every `<` test and is passed over, so with only NaN angles the value stays 180.
    double min_angle_deg = 180.0;
    double max_area = 0.0;

    void add(Point a, Point b, Point c) {
        for (double angle : {corner_angle_deg(a, b, c), corner_angle_deg(b, c, a), corner_angle_deg(c, a, b)}) {
            if (angle < min_angle_deg) min_angle_deg = angle;
        }
        // Half the absolute cross product of two edges. For (0,0), (2,0), (0,3) this is |2·3 −
        // 0·0| / 2 = 3.
        const double area = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
        if (area > max_area) max_area = area;
    }

    // Angle at `at` between the edges to `p` and `q`.
    static double corner_angle_deg(Point at, Point p, Point q) {
        const double ux = p.x - at.x, uy = p.y - at.y, vx = q.x - at.x, vy = q.y - at.y;
        const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
        // Rounding can push the cosine just past ±1, where `acos` would give NaN, so it is
        // clamped. A zero-length edge gives 0/0, a NaN that `clamp` passes through.
        return std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
    }
};

EngineError no_triangles() { return engine_error(EngineErrorKind::EmptyMesh, "no triangles in imported mesh"); }

EngineError index_out_of_range(std::string_view what, std::size_t node_count) {
    return engine_error(EngineErrorKind::ImportFailed, std::string(what) +
                                                           " references node index out of range (n_nodes = " +
                                                           std::to_string(node_count) + ")");
}

}  // namespace

std::uint64_t edge_midpoint_node(std::uint64_t a, std::uint64_t b, std::vector<Point>& nodes, EdgeNodeMap& edges) {
    check_index(a, nodes.size());
    check_index(b, nodes.size());
    const std::uint64_t fresh = nodes.size();
    // The key puts the smaller index first, so a-b and b-a share one mid-side node. A result equal
    // to `fresh` means the pair was new, and its point is appended at exactly that index.
    const std::uint64_t node = edges.find_or_insert(NodePair{std::min(a, b), std::max(a, b)}, fresh);
    if (node == fresh) {
        const Point p = nodes[a], q = nodes[b];
        nodes.push_back({0.5 * (p.x + q.x), 0.5 * (p.y + q.y)});
    }
    return node;
}

Result<Mesh> mesh_from_imported_t3(std::vector<Point> nodes, std::span<const Tri3> triangles,
                                   std::vector<std::uint64_t> regions) {
    if (triangles.empty()) return no_triangles();
    const std::size_t imported = nodes.size();
    // A mesh of T triangles has about 3T/2 edges, each bringing one node.
    const std::size_t expected_edges = triangles.size() + triangles.size() / 2 + triangles.size() / 16 + 16;
    nodes.reserve(imported + expected_edges);
    EdgeNodeMap edges(expected_edges);
    std::vector<Tri6> elements;
    elements.reserve(triangles.size());
    CornerExtremes extremes;
    for (const Tri3& t : triangles) {
        // Checked against the imported count rather than `nodes.size()`, because `nodes` grows
        // with mid-side nodes, which a corner index must never reach.
        if (t[0] >= imported || t[1] >= imported || t[2] >= imported) {
            return index_out_of_range("imported triangle", imported);
        }
        const std::uint64_t m01 = edge_midpoint_node(t[0], t[1], nodes, edges);
        const std::uint64_t m12 = edge_midpoint_node(t[1], t[2], nodes, edges);
        const std::uint64_t m20 = edge_midpoint_node(t[2], t[0], nodes, edges);
        elements.push_back({t[0], t[1], t[2], m01, m12, m20});
        extremes.add(nodes[t[0]], nodes[t[1]], nodes[t[2]]);
    }
    // The imported nodes count as corner nodes whether or not any triangle uses them.
    return build_mesh(std::move(nodes), std::move(elements), std::move(regions), imported, extremes.min_angle_deg,
                      extremes.max_area);
}

Result<Mesh> mesh_from_imported_t6(std::vector<Point> nodes, std::vector<Tri6> elements,
                                   std::vector<std::uint64_t> regions) {
    if (elements.empty()) return no_triangles();
    const std::size_t count = nodes.size();
    std::vector<bool> is_corner(count, false);
    std::uint64_t corners = 0;
    CornerExtremes extremes;
    for (const Tri6& element : elements) {
        // All six indices are checked before any of them indexes `is_corner` or `nodes`.
        if (std::any_of(element.begin(), element.end(), [&](std::uint64_t i) { return i >= count; })) {
            return index_out_of_range("imported T6 element", count);
        }
        // Only the first three entries are corners, and each distinct corner index is counted
        // once, however many elements share it.
        for (int k = 0; k < 3; ++k) {
            if (!is_corner[element[k]]) {
                is_corner[element[k]] = true;
                ++corners;
            }
        }
        extremes.add(nodes[element[0]], nodes[element[1]], nodes[element[2]]);
    }
    return build_mesh(std::move(nodes), std::move(elements), std::move(regions), corners, extremes.min_angle_deg,
                      extremes.max_area);
}

}  // namespace korval
