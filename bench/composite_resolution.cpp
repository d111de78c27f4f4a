// Time of the composite region resolution on two regions of 1e5 vertices each
// (target: under 1 s): two overlapping discs, and two regions meeting along a long
// straight boundary sampled alternately by each (every vertex of one lies on an
// edge of the other, so T-junctions are inserted all along it).
//
// A boundary that is not straight, sampled the same way, leaves thin slivers of
// overlap after snap rounding; the difference that removes them is then dominated
// by the boolean engine's assembly of one output ring with a notch per sliver,
// which grows quadratically with their number (about 10 s at this size).
//
// Build and run (from the project root):
//   g++ -std=c++20 -O2 -Icore bench/composite_resolution.cpp core/composite/region_resolution.cpp
//       core/composite/t_junctions.cpp core/composite/vertex_pool.cpp core/geometry/*.cpp core/error.cpp
//       core/text.cpp -lpolyclipping -o /tmp/composite_bench
//   /tmp/composite_bench [vertices]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "composite/region_resolution.hpp"
#include "geometry/measures.hpp"

using namespace korval;

namespace {

MaterialRegion region_of(std::vector<Point> exterior, const char* name) {
    exterior.push_back(exterior.front());
    return MaterialRegion{Geometry{{Polygon{std::move(exterior), {}}}}, Material{name, 1.0, 0.3, 1.0, 1.0}};
}

std::vector<Point> disc(double cx, double cy, double radius, std::size_t n) {
    std::vector<Point> ring;
    for (std::size_t k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return ring;
}

void run(const char* name, const std::vector<MaterialRegion>& regions) {
    const auto start = std::chrono::steady_clock::now();
    const Result<std::vector<MaterialRegion>> out = resolve_composite_regions(regions);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!out.ok()) {
        std::printf("%s: failed: %s\n", name, out.error().message().c_str());
        return;
    }
    std::printf("%s: %zu regions, vertices", name, out->size());
    for (const MaterialRegion& r : out.value()) std::printf(" %zu", r.geometry.polygons[0].exterior.size() - 1);
    std::printf(", %.3f s\n", seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const auto n = static_cast<std::size_t>(argc > 1 ? std::atof(argv[1]) : 1e5);
    run("overlapping discs", {region_of(disc(0, 0, 100, n), "a"), region_of(disc(60, 10, 80, n), "b")});

    // Fine samples j = 0 .. 2n along y = 0; the lower region takes the even ones,
    // the upper region the odd ones and both ends.
    const double step = 1000.0 / static_cast<double>(2 * n);
    std::vector<Point> lower, upper;
    for (std::size_t j = 0; j <= 2 * n; j += 2) lower.push_back({static_cast<double>(j) * step, 0.0});
    lower.push_back({1000.0, -500.0});
    lower.push_back({0.0, -500.0});
    upper.push_back({1000.0, 0.0});
    for (std::size_t j = 2 * n + 1; j > 1;) {
        j -= 2;
        upper.push_back({static_cast<double>(j) * step, 0.0});
    }
    upper.push_back({0.0, 0.0});
    upper.push_back({0.0, 500.0});
    upper.push_back({1000.0, 500.0});
    run("shared straight boundary", {region_of(lower, "lower"), region_of(upper, "upper")});
    return 0;
}
