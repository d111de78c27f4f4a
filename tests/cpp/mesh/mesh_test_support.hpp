// Shapes and checks shared by the mesher tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/planar.hpp"
#include "geometry/polygon.hpp"
#include "geometry/predicates.hpp"
#include "mesh/mesh.hpp"

namespace mesh_test {

using korval::Geometry;
using korval::Point;
using korval::Polygon;
using korval::Ring;

// A closed ring from open points.
inline Ring closed(const std::vector<Point>& points) { return korval::closed_ring(points); }

inline Geometry single(std::vector<Point> exterior, std::vector<std::vector<Point>> holes = {}) {
    Polygon polygon{closed(std::move(exterior)), {}};
    for (auto& hole : holes) polygon.holes.push_back(closed(std::move(hole)));
    return Geometry{{polygon}};
}

inline std::vector<Point> rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<Point> reversed(std::vector<Point> points) { return {points.rbegin(), points.rend()}; }

// Star-shaped polygon about (cx, cy): n vertices at jittered angles (gaps below a
// quarter turn for n >= 8), radii in [r_min, r_max]. Counter-clockwise.
inline std::vector<Point> random_star(std::mt19937_64& random, int n, double cx, double cy, double r_min,
                                      double r_max) {
    auto uniform = [&]() { return static_cast<double>(random() >> 11) * 0x1p-53; };
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * std::numbers::pi * (i + 0.9 * uniform()) / n;
        const double radius = r_min + (r_max - r_min) * uniform();
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

// Crossing-number test against a ring given closed or open.
inline bool inside_ring(Point p, const Ring& ring) {
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point a = ring[i], b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

inline bool inside_geometry(Point p, const Geometry& geometry) {
    for (const Polygon& polygon : geometry.polygons) {
        if (!inside_ring(p, polygon.exterior)) continue;
        bool in_hole = false;
        for (const Ring& hole : polygon.holes) in_hole = in_hole || inside_ring(p, hole);
        if (!in_hole) return true;
    }
    return false;
}

// Shoelace area relative to the first point, so that rings far from the origin do
// not lose their area to cancellation.
inline double ring_area(const Ring& ring) {
    double twice = 0.0;
    const Point o = ring.front();
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        twice += (ring[i].x - o.x) * (ring[i + 1].y - o.y) - (ring[i + 1].x - o.x) * (ring[i].y - o.y);
    }
    return 0.5 * twice;
}

inline double geometry_net_area(const Geometry& geometry) {
    double area = 0.0;
    for (const Polygon& polygon : geometry.polygons) {
        area += std::fabs(ring_area(polygon.exterior));
        for (const Ring& hole : polygon.holes) area -= std::fabs(ring_area(hole));
    }
    return area;
}

inline Point corner(const korval::Mesh& mesh, const korval::Tri6& element, int k) {
    return mesh.nodes[element[k]];
}

inline double element_area(const korval::Mesh& mesh, const korval::Tri6& element) {
    const Point a = corner(mesh, element, 0), b = corner(mesh, element, 1), c = corner(mesh, element, 2);
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

inline bool corners_counter_clockwise(const korval::Mesh& mesh, const korval::Tri6& element) {
    return korval::orient2d(corner(mesh, element, 0), corner(mesh, element, 1), corner(mesh, element, 2)) > 0.0;
}

// Whether each mid-side node lies exactly at the midpoint of its two corners.
inline bool midpoints_exact(const korval::Mesh& mesh, const korval::Tri6& element) {
    for (int k = 0; k < 3; ++k) {
        const Point p = corner(mesh, element, k), q = corner(mesh, element, (k + 1) % 3);
        const Point m = mesh.nodes[element[3 + k]];
        if (!(m.x == (p.x + q.x) / 2 && m.y == (p.y + q.y) / 2)) return false;
    }
    return true;
}

// Facts every mesh made by mesh_geometry must show, whatever the input: indices in
// range, corners counter-clockwise, mid-side nodes at midpoints and shared (every
// node used, no two at one position), one region per element, corner count, area
// statistic, and elements tiling the geometry (centroids inside, areas adding up to
// the net area).
struct MeshFacts {
    bool indices_in_range = true;
    bool nodes_distinct_and_used = true;
    bool counter_clockwise = true;
    bool midpoints = true;
    bool centroids_inside = true;
    bool regions_zero = true;
    std::uint64_t corner_nodes = 0;
    double total_area = 0.0;
    double largest_area = 0.0;
};

inline MeshFacts mesh_facts(const korval::Mesh& mesh, const Geometry& geometry) {
    MeshFacts facts;
    std::vector<bool> is_corner(mesh.nodes.size(), false);
    for (const korval::Tri6& element : mesh.elements) {
        for (std::uint64_t node : element) facts.indices_in_range = facts.indices_in_range && node < mesh.nodes.size();
        if (!facts.indices_in_range) return facts;
        const Point a = corner(mesh, element, 0), b = corner(mesh, element, 1), c = corner(mesh, element, 2);
        facts.counter_clockwise = facts.counter_clockwise && corners_counter_clockwise(mesh, element);
        facts.midpoints = facts.midpoints && midpoints_exact(mesh, element);
        for (int k = 0; k < 3; ++k) is_corner[element[k]] = true;
        const Point centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        facts.centroids_inside = facts.centroids_inside && inside_geometry(centroid, geometry);
        const double area = element_area(mesh, element);
        facts.total_area += area;
        facts.largest_area = std::max(facts.largest_area, area);
    }
    std::vector<bool> used(mesh.nodes.size(), false);
    for (const korval::Tri6& element : mesh.elements) {
        for (std::uint64_t node : element) used[node] = true;
    }
    std::vector<std::pair<double, double>> positions;
    for (const Point& p : mesh.nodes) positions.emplace_back(p.x, p.y);
    std::sort(positions.begin(), positions.end());
    facts.nodes_distinct_and_used = std::adjacent_find(positions.begin(), positions.end()) == positions.end() &&
                                    std::find(used.begin(), used.end(), false) == used.end();
    for (std::uint64_t r : mesh.regions) facts.regions_zero = facts.regions_zero && r == 0;
    facts.regions_zero = facts.regions_zero && mesh.regions.size() == mesh.elements.size();
    for (bool c : is_corner) facts.corner_nodes += c ? 1 : 0;
    return facts;
}

}  // namespace mesh_test
