// Timings of the single-material analysis by mesh size: meshing, assembly, the
// factorisation alone, the whole warping solve, the property integrals and the
// whole analysis, with the analysis-to-factorisation ratio (target: at most 2 at
// 1e6 elements).
//
// Build and run (from the project root):
//   g++ -std=c++20 -O2 -fopenmp -Icore bench/warping_solve.cpp core/fea/*.cpp core/section/*.cpp \
//       core/mesh/*.cpp core/geometry/*.cpp core/error.cpp core/text.cpp core/linalg.cpp \
//       -lcholmod -lpolyclipping -o /tmp/warping_solve_bench && /tmp/warping_solve_bench [max_elements]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "fea/cholmod_adapter.hpp"
#include "fea/warping_solve.hpp"
#include "section/solved_section.hpp"

using namespace korval;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
double timed(F&& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return seconds_since(start);
}

// A 1000 x 1000 square with a 400 x 200 rectangular hole: a closed cell, a
// re-entrant corner region, and a geometry that stays the same at every size.
Section bench_section() {
    Polygon p{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}},
              {{{300, 400}, {300, 600}, {700, 600}, {700, 400}, {300, 400}}}};
    return Section{Geometry{{p}}, Material{"steel", 210000.0, 0.3, 355.0, 7.85e-6}};
}

}  // namespace

int main(int argc, char** argv) {
    const double max_elements = argc > 1 ? std::atof(argv[1]) : 1.0e6;
    const Section section = bench_section();
    const PolygonMoments moments = polygon_moments(section.geometry);
    std::printf("%10s %9s %9s %9s %9s %9s %9s %9s %7s\n", "elements", "mesh s", "assemble", "factor", "solve",
                "props", "analyze", "no-mesh", "ratio");
    for (double target = 1.0e4; target <= max_elements * 1.0001; target *= 10.0) {
        // Refinement leaves elements of about half the maximum area on average.
        const double mesh_size = 2.0 * moments.area / target;
        Result<Mesh> mesh = Mesh{};
        const double t_mesh = timed([&] { mesh = mesh_geometry(section.geometry, analysis_mesh_options(mesh_size), {}); });
        if (!mesh.ok()) {
            std::printf("mesh failed: %s\n", mesh.error().message().c_str());
            return 1;
        }
        const std::size_t n_elements = mesh->elements.size();
        const std::vector<double> weights(n_elements, 1.0), ratios(n_elements, 0.3);
        const std::vector<Point> centred = centred_nodes(mesh->nodes, moments.cx, moments.cy);
        WarpingSystem system;
        const double t_assemble =
            timed([&] { system = assemble_warping_system(mesh->elements, centred, weights, ratios, moments); });
        const double t_factor = timed([&] {
            auto factor = fea::CholeskyFactor::factorize(system.stiffness);
            if (!factor.ok()) std::printf("factor failed: %s\n", factor.error().c_str());
        });
        Result<WarpingSolution> solution = WarpingSolution{};
        const double t_solve = timed([&] { solution = solve_warping_system(*mesh, moments, weights, ratios); });
        const double t_props = timed([&] {
            (void)warping_properties(*solution, mesh->elements, centred, moments, weights, ratios, 0.3);
        });
        const double t_analyze = timed([&] { (void)analyze_section(section, analysis_mesh_options(mesh_size)); });
        std::printf("%10zu %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %7.2f\n", n_elements, t_mesh, t_assemble,
                    t_factor, t_solve, t_props, t_analyze, t_analyze - t_mesh, t_analyze / t_factor);
    }
}
