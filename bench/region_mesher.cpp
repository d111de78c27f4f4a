// Time of the conforming multi-region mesher on a steel I-section (300 x 200 mm,
// flanges 15 mm, web 10 mm) inside a 400 x 600 mm concrete rectangle, resolved into
// two regions, against the single-material mesher on the rectangle alone at the same
// element count (target: within 1.3x with equal sizes). Each time is the best of
// three runs (by processor time), except for the graded meshes (one run). On a
// shared machine compare processor times under OMP_NUM_THREADS=1: they vary far less
// than wall-clock times, while with more workers they also count the workers'
// waits.
//
// For each requested element count: equal sizes for both regions, then a steel size
// 100 times finer than the concrete size (several passes, each a new triangulation
// of the whole section).
//
// Build and run (from the project root):
//   g++ -std=c++20 -O2 -fopenmp -Icore bench/region_mesher.cpp core/mesh/*.cpp core/composite/*.cpp
//       core/geometry/*.cpp core/error.cpp core/text.cpp -lpolyclipping -o /tmp/region_mesher_bench
//   /tmp/region_mesher_bench [elements ...]      (default 1e5 1e6)
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "composite/region_resolution.hpp"
#include "geometry/measures.hpp"
#include "mesh/region_mesher.hpp"

using namespace korval;

namespace {

const MeshOptions kOptions{1.0, 30.0, 200000};

MaterialRegion region_of(std::vector<Point> exterior, Material material) {
    exterior.push_back(exterior.front());
    return MaterialRegion{Geometry{{Polygon{std::move(exterior), {}}}}, std::move(material)};
}

std::vector<Point> rectangle(double width, double height) {
    const double x = width / 2, y = height / 2;
    return {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
}

// Counter-clockwise I outline centred on the origin.
std::vector<Point> i_section(double h, double b, double tf, double tw) {
    const double x = b / 2, y = h / 2, w = tw / 2, f = y - tf;
    return {{-x, -y}, {x, -y}, {x, -f}, {w, -f}, {w, f}, {x, f}, {x, y}, {-x, y}, {-x, f}, {-w, f}, {-w, -f}, {-x, -f}};
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of the whole process (all workers).
double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Timed {
    std::size_t elements = 0;
    int passes = 0;
    double seconds = 0.0;      // wall clock
    double cpu = 0.0;          // processor time
};

// The best of `repeats` runs: the machine is shared.
template <class Run>
Timed best_of(int repeats, Run&& run) {
    Timed best;
    for (int i = 0; i < repeats; ++i) {
        Timed timed;
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_seconds();
        const Result<Mesh> mesh = run(timed.passes);
        timed.seconds = seconds_since(start);
        timed.cpu = cpu_seconds() - cpu_start;
        if (!mesh.ok()) {
            std::printf("  failed: %s\n", mesh.error().message().c_str());
            std::exit(1);
        }
        timed.elements = mesh->elements.size();
        if (i == 0 || timed.cpu < best.cpu) best = timed;
    }
    return best;
}

Timed time_regions(const std::vector<Geometry>& regions, const std::vector<double>& sizes, int repeats) {
    return best_of(repeats, [&](int& passes) { return mesh_regions(regions, sizes, kOptions, passes); });
}

Timed time_single(const Geometry& outline, double size, int repeats) {
    return best_of(repeats, [&](int& passes) {
        passes = 1;
        return mesh_geometry(outline, {size, kOptions.min_angle_deg, kOptions.max_added_vertices}, {});
    });
}

void report(const char* name, const Timed& composite, const Timed& single) {
    auto per_element = [](double composite_time, std::size_t composite_elements, double single_time,
                          std::size_t single_elements) {
        return (composite_time / static_cast<double>(composite_elements)) /
               (single_time / static_cast<double>(single_elements));
    };
    std::printf("  %-12s %8zu elements, %2d passes, %6.3f s wall (%.3f s per pass), %6.3f s processor; "
                "single mesher %8zu elements, %6.3f s wall, %6.3f s processor; per element %.2fx wall, "
                "%.2fx processor\n",
                name, composite.elements, composite.passes, composite.seconds, composite.seconds / composite.passes,
                composite.cpu, single.elements, single.seconds, single.cpu,
                per_element(composite.seconds, composite.elements, single.seconds, single.elements),
                per_element(composite.cpu, composite.elements, single.cpu, single.elements));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<double> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atof(argv[i]));
    if (counts.empty()) counts = {1e5, 1e6};

    const Material concrete{"C30", 33000, 0.2, 30, 2.5e-9};
    const Material steel{"S355", 210000, 0.3, 355, 7.85e-9};
    const MaterialRegion outline_region = region_of(rectangle(400, 600), concrete);
    const Result<std::vector<MaterialRegion>> resolved =
        resolve_composite_regions(std::vector{outline_region, region_of(i_section(300, 200, 15, 10), steel)});
    if (!resolved.ok()) {
        std::printf("resolution failed: %s\n", resolved.error().message().c_str());
        return 1;
    }
    std::vector<Geometry> regions;
    for (const MaterialRegion& region : resolved.value()) regions.push_back(region.geometry);
    const Geometry& outline = outline_region.geometry;
    const double area = geometry_area(outline);
    const double steel_area = geometry_area(regions[1]);

    // Elements per unit of area / size, measured once on the outline.
    const Timed probe = time_single(outline, area / 2e4, 1);
    const double fill = static_cast<double>(probe.elements) / 2e4;

    for (double count : counts) {
        std::printf("about %.0f elements\n", count);
        const double size = fill * area / count;
        const Timed equal = time_regions(regions, {size, size}, 3);
        report("equal sizes", equal, time_single(outline, fill * area / static_cast<double>(equal.elements), 3));

        // Steel 100 times finer than concrete, sized so that both parts bring about
        // the same number of elements as above.
        const double fine = fill * (steel_area + (area - steel_area) / 100.0) / count;
        const Timed graded = time_regions(regions, {100.0 * fine, fine}, 1);
        report("sizes 100:1", graded, time_single(outline, fill * area / static_cast<double>(graded.elements), 3));
    }
    return 0;
}
