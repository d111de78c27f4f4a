// Time and peak memory of the Gmsh import on a large six-node triangle file
// (target: 1.2e6 elements, about 180 MB, in under 2 s with a peak below 2.5 times
// the file). The file is written to the temporary directory first, the way the
// mesher writes it (ids 1..N, 16 significant digits, two tags per element).
//
// Build and run (from the project root):
//   g++ -std=c++20 -O2 -Icore bench/gmsh_import.cpp core/io/gmsh*.cpp core/io/text_encoding.cpp
//       core/mesh/*.cpp core/geometry/*.cpp core/error.cpp core/text.cpp -lpolyclipping
//       -o /tmp/gmsh_import_bench
//   /tmp/gmsh_import_bench [elements]
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/gmsh.hpp"

namespace {

// A grid of n x n squares, two six-node triangles each, on a slightly irregular
// lattice so that the coordinates print at full length; tags by half.
std::uintmax_t write_grid_file(const std::string& path, long n) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    const long side = 2 * n + 1;
    std::fprintf(out, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n%ld\n", side * side);
    for (long j = 0; j < side; ++j) {
        for (long i = 0; i < side; ++i) {
            const double x = i * 0.0513 + 1e-3 * std::sin(0.7 * static_cast<double>(i + 3 * j));
            const double y = j * 0.0497 + 1e-3 * std::cos(0.3 * static_cast<double>(2 * i - j));
            std::fprintf(out, "%ld %.16g %.16g 0\n", j * side + i + 1, x, y);
        }
    }
    std::fprintf(out, "$EndNodes\n$Elements\n%ld\n", 2 * n * n);
    auto id = [&](long i, long j) { return j * side + i + 1; };
    long e = 0;
    for (long j = 0; j < n; ++j) {
        for (long i = 0; i < n; ++i) {
            const long x = 2 * i, y = 2 * j, tag = i < n / 2 ? 1 : 2;
            std::fprintf(out, "%ld 9 2 %ld %ld %ld %ld %ld %ld %ld %ld\n", ++e, tag, tag, id(x, y), id(x + 2, y),
                         id(x + 2, y + 2), id(x + 1, y), id(x + 2, y + 1), id(x + 1, y + 1));
            std::fprintf(out, "%ld 9 2 %ld %ld %ld %ld %ld %ld %ld %ld\n", ++e, tag, tag, id(x, y), id(x + 2, y + 2),
                         id(x, y + 2), id(x + 1, y + 1), id(x + 1, y + 2), id(x, y + 1));
        }
    }
    std::fprintf(out, "$EndElements\n");
    std::fclose(out);
    return std::filesystem::file_size(path);
}

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

}  // namespace

int main(int argc, char** argv) {
    const double elements = argc > 1 ? std::atof(argv[1]) : 1.2e6;
    const long n = std::lround(std::sqrt(elements / 2.0));
    const std::string path = (std::filesystem::temp_directory_path() / "korval_gmsh_bench.msh").string();
    const double file_mb = static_cast<double>(write_grid_file(path, n)) / (1024.0 * 1024.0);
    const double baseline_mb = peak_resident_mb();

    const auto start = std::chrono::steady_clock::now();
    const korval::Result<korval::Mesh> mesh = korval::read_gmsh_file(path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(path);
    if (!mesh.ok()) {
        std::printf("import failed: %s\n", mesh.error().message().c_str());
        return 1;
    }
    const double peak_mb = peak_resident_mb();
    std::printf("elements %zu, nodes %zu, file %.1f MB\n", mesh->elements.size(), mesh->nodes.size(), file_mb);
    std::printf("import %.3f s; peak resident %.1f MB (%.2f x file; %.1f MB before the import)\n", seconds, peak_mb,
                peak_mb / file_mb, baseline_mb);
    return 0;
}
