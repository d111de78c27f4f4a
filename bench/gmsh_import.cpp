// Time and peak memory of the Gmsh import on a large six-node triangle file
// (target: 1.2e6 elements, about 180 MB, in under 2 s with a peak below 2.5 times
// the file), and where the time goes: reading the bytes, parsing the blocks, and
// building the mesh record from the parsed lists.
//
// Without a file argument, a file is written to the temporary directory first, the
// way gmsh writes one (ids 1..N, 16 significant digits, two tags per element);
// bench/gmsh_import.py passes the file that gmsh itself wrote.
//
// Build and run (from the project root):
//   g++ -std=c++20 -O2 -Icore bench/gmsh_import.cpp core/io/gmsh*.cpp core/io/text_encoding.cpp
//       core/mesh/*.cpp core/geometry/*.cpp core/error.cpp core/text.cpp -lpolyclipping
//       -o /tmp/gmsh_import_bench
//   /tmp/gmsh_import_bench [elements | path.msh]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Resident memory from /proc/self/status (MB): "VmHWM" is the peak, "VmRSS" the
// current size. The peak is reset first: a process made by fork starts with its
// parent's peak.
double status_mb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field) + 1) / 1024.0;  // kB
    }
    return 0.0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One read into a buffer sized from the file, as the importer reads it.
std::string file_bytes(const std::string& path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // A number is an element count to write; anything else is a six-node file to read.
    const bool given = argc > 1 && std::strtod(argv[1], nullptr) == 0.0;
    std::string path = given ? argv[1] : "";
    if (!given) {
        const double elements = argc > 1 ? std::atof(argv[1]) : 1.2e6;
        path = (std::filesystem::temp_directory_path() / "korval_gmsh_bench.msh").string();
        write_grid_file(path, std::lround(std::sqrt(elements / 2.0)));
    }
    const double file_mb = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    reset_peak();
    const double baseline_mb = status_mb("VmRSS");

    // The whole import first, so that the peak is its own.
    auto start = std::chrono::steady_clock::now();
    korval::Result<korval::Mesh> mesh = korval::read_gmsh_file(path);
    const double whole = seconds_since(start);
    const double peak_mb = status_mb("VmHWM");
    if (!mesh.ok()) {
        std::printf("import failed: %s\n", mesh.error().message().c_str());
        return 1;
    }
    std::printf("elements %zu, nodes %zu, file %.1f MB\n", mesh->elements.size(), mesh->nodes.size(), file_mb);
    std::printf("import %.3f s; peak resident %.1f MB, %.1f MB above the %.1f MB before (%.2f x file)\n", whole,
                peak_mb, peak_mb - baseline_mb, baseline_mb, (peak_mb - baseline_mb) / file_mb);

    // The split: the bytes alone, then parse and build from memory, then the build
    // alone on copies of the imported lists (a six-node file keeps its lists as read).
    start = std::chrono::steady_clock::now();
    const std::string text = file_bytes(path);
    const double read = seconds_since(start);
    start = std::chrono::steady_clock::now();
    const korval::Result<korval::Mesh> from_text = korval::read_gmsh(text);
    const double parse_and_build = seconds_since(start);
    std::vector<korval::Point> nodes = mesh->nodes;
    std::vector<korval::Tri6> elements = mesh->elements;
    std::vector<std::uint64_t> regions = mesh->regions;
    start = std::chrono::steady_clock::now();
    const korval::Result<korval::Mesh> built =
        korval::mesh_from_imported_t6(std::move(nodes), std::move(elements), std::move(regions));
    const double build = seconds_since(start);
    if (!from_text.ok() || !built.ok()) return 1;
    std::printf("split: read %.3f s, parse %.3f s, build %.3f s\n", read, parse_and_build - build, build);
    if (!given) std::filesystem::remove(path);
    return 0;
}
