// Time of the stress at points on a large mesh (target: 1e5 points on a 1e6-element
// mesh in a fraction of a second, index build included), next to one nodal stress
// recovery of the same mesh. The warping solution is a made-up smooth field: the
// cost of the search and the evaluation does not depend on its values.
//
// Build and run (from the project root):
//   g++ -std=c++20 -O2 -fopenmp -Icore bench/stress_at_points.cpp core/stress/*.cpp core/section/*.cpp \
//       core/fea/*.cpp core/mesh/*.cpp core/geometry/*.cpp core/error.cpp core/text.cpp core/linalg.cpp \
//       -lpolyclipping -lcholmod -o /tmp/stress_at_points_bench && /tmp/stress_at_points_bench [elements] [points]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "stress/point_stress.hpp"
#include "stress/section_stress.hpp"

namespace {

using namespace korval;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A 400 x 300 rectangle with a rectangular hole, meshed to about `elements`.
Geometry plate_with_hole() {
    auto ring = [](std::vector<Point> points) {
        points.push_back(points.front());
        return points;
    };
    return Geometry{{Polygon{ring({{0, 0}, {400, 0}, {400, 300}, {0, 300}}),
                             {ring({{100, 100}, {100, 200}, {300, 200}, {300, 100}})}}}};
}

}  // namespace

int main(int argc, char** argv) {
    const double target_elements = argc > 1 ? std::atof(argv[1]) : 1e6;
    const std::size_t point_count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
    const Geometry geometry = plate_with_hole();
    const PolygonMoments moments = polygon_moments(geometry);

    auto start = std::chrono::steady_clock::now();
    // The mesher makes about 1.7 elements per max_area of area.
    Result<Mesh> mesh = mesh_geometry(geometry, {1.7 * moments.area / target_elements, 30.0, 200000}, {});
    if (!mesh.ok()) {
        std::printf("meshing failed: %s\n", mesh.error().message().c_str());
        return 1;
    }
    const double mesh_seconds = seconds_since(start);

    SolvedSection s;
    s.geometry = geometry;
    s.moments = moments;
    s.mesh = std::move(mesh).value();
    s.centred_nodes = centred_nodes(s.mesh.nodes, moments.cx, moments.cy);
    for (Point p : s.centred_nodes) {
        s.solution.omega.push_back(1e-3 * p.x * p.y);
        s.solution.psi.push_back(1e-2 * p.x * p.x);
        s.solution.phi.push_back(1e-2 * p.y * p.y);
    }
    s.warping.j = moments.ixx + moments.iyy;
    s.poissons_ratio = 0.3;

    // Points spread over the elements, in random order.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::size_t> element(0, s.mesh.elements.size() - 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point> points;
    for (std::size_t i = 0; i < point_count; ++i) {
        const Tri6& t = s.mesh.elements[element(random)];
        double a = unit(random), b = unit(random);
        if (a + b > 1.0) a = 1.0 - a, b = 1.0 - b;
        const Point p0 = s.mesh.nodes[t[0]], p1 = s.mesh.nodes[t[1]], p2 = s.mesh.nodes[t[2]];
        points.push_back({p0.x + a * (p1.x - p0.x) + b * (p2.x - p0.x), p0.y + a * (p1.y - p0.y) + b * (p2.y - p0.y)});
    }
    const LoadCase load{1e5, 2e4, -3e4, 1e8, -2e8, 0.0, 0.0, 5e7};

    start = std::chrono::steady_clock::now();
    const ElementLocator locator(s.mesh.elements, s.centred_nodes);
    const double index_seconds = seconds_since(start);

    start = std::chrono::steady_clock::now();
    const auto at_points = stress_at_points(s, load, points);
    const double points_seconds = seconds_since(start);
    if (!at_points.ok()) {
        std::printf("stress_at failed: %s\n", at_points.error().message().c_str());
        return 1;
    }

    start = std::chrono::steady_clock::now();
    const auto field = section_stress(s, load);
    const double field_seconds = seconds_since(start);

    std::printf("elements %zu, nodes %zu (meshed in %.2f s)\n", s.mesh.elements.size(), s.mesh.nodes.size(),
                mesh_seconds);
    std::printf("index alone %.3f s; stress_at %zu points %.3f s (index included)\n", index_seconds, points.size(),
                points_seconds);
    std::printf("nodal stress recovery %.3f s\n", field_seconds);
    return field.ok() ? 0 : 1;
}
