// Small mesh files written by the tests themselves, and helpers to read them.
#pragma once

#include <string>
#include <string_view>

#include "io/gmsh.hpp"
#include "ktest.hpp"

namespace gmsh_test {

inline const std::string format_block = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";

// A 10 x 10 square: corners 1 (0,0), 2 (10,0), 3 (10,10), 4 (0,10).
inline const std::string square_nodes = "$Nodes\n4\n1 0 0 0\n2 10 0 0\n3 10 10 0\n4 0 10 0\n$EndNodes\n";

// The square as two counter-clockwise three-node triangles, both tagged 7.
inline const std::string square_t3_elements =
    "$Elements\n2\n1 2 2 7 1 1 2 3\n2 2 2 7 1 1 3 4\n$EndElements\n";

inline std::string elements_block(std::string_view lines, int count) {
    return "$Elements\n" + std::to_string(count) + "\n" + std::string(lines) + "$EndElements\n";
}

inline std::string square_t3_file() { return format_block + square_nodes + square_t3_elements; }

// The message of a failed import, or "<ok>".
inline std::string outcome(const korval::Result<korval::Mesh>& result) {
    return result.ok() ? std::string("<ok>") : result.error().message();
}

// A mesh expected to import; a failure fails the test with its message.
inline korval::Mesh imported(std::string_view text) {
    korval::Result<korval::Mesh> result = korval::read_gmsh(text);
    if (!result.ok()) ktest::fail("import failed: " + result.error().message(), std::source_location::current());
    return std::move(result).value();
}

inline bool same_mesh(const korval::Mesh& a, const korval::Mesh& b) {
    return a.nodes == b.nodes && a.elements == b.elements && a.regions == b.regions &&
           a.n_corner_nodes == b.n_corner_nodes && a.min_angle_deg == b.min_angle_deg && a.max_area == b.max_area;
}

}  // namespace gmsh_test
