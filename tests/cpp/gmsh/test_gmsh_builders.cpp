// The imported-mesh builders, their statistics, and the whole-file entry.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "gmsh_test_files.hpp"
#include "ktest.hpp"

using korval::Mesh;
using korval::Point;
using korval::Tri3;
using korval::Tri6;
using namespace gmsh_test;

namespace {

// Corner indices 0 to 3 of the 10 x 10 square, shared by the builder tests.
const std::vector<Point> square_corners = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A file in the system's temporary directory, removed when the test ends.
struct TemporaryFile {
    std::filesystem::path path;
    // Binary mode keeps line ends as given. The unnamed stream closes at the end of the statement,
    // so the bytes are on disk before they are read.
    explicit TemporaryFile(std::string_view bytes, const char* name) {
        path = std::filesystem::temp_directory_path() / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TemporaryFile() { std::filesystem::remove(path); }
};

}  // namespace

// A new edge's midpoint is appended and its index returned: (0, 0) and (4, 2) give node 3 at (2,
// 1). The key is the unordered pair, so (0, 1) returns 3 without appending, and edge (2, 1)
// becomes node 4.
KTEST(gmsh_edge_midpoint_node_is_shared_by_both_orders) {
    std::vector<Point> nodes = {{0, 0}, {4, 2}, {1, 7}};
    korval::EdgeNodeMap edges;
    const std::uint64_t m = korval::edge_midpoint_node(1, 0, nodes, edges);
    CHECK_EQ(m, std::uint64_t{3});
    CHECK(nodes[3] == Point(2, 1));
    CHECK_EQ(korval::edge_midpoint_node(0, 1, nodes, edges), m);
    CHECK_EQ(korval::edge_midpoint_node(2, 1, nodes, edges), std::uint64_t{4});
    CHECK_EQ(nodes.size(), std::size_t{5});
}

KTEST(gmsh_builders_refuse_empty_and_out_of_range_input) {
    CHECK_EQ(outcome(korval::mesh_from_imported_t3(square_corners, {}, {})),
             std::string("empty mesh: no triangles in imported mesh"));
    CHECK_EQ(outcome(korval::mesh_from_imported_t6(square_corners, {}, {})),
             std::string("empty mesh: no triangles in imported mesh"));
    // Index 4 is out of range even though the first triangle's mid-side nodes
    // have made the node list longer by then.
    const std::vector<Tri3> triangles = {{0, 1, 2}, {0, 2, 4}};
    // The count in the message is the imported 4, not the grown list.
    CHECK_EQ(outcome(korval::mesh_from_imported_t3(square_corners, triangles, {0, 0})),
             std::string("import error: imported triangle references node index out of range (n_nodes = 4)"));
    // Every one of a T6 element's six indices is checked, so index 9 among four nodes fails.
    CHECK_EQ(outcome(korval::mesh_from_imported_t6(square_corners, {Tri6{0, 1, 2, 3, 0, 9}}, {0})),
             std::string("import error: imported T6 element references node index out of range (n_nodes = 4)"));
}

KTEST(gmsh_builders_keep_orientation_and_unused_nodes) {
    // A clockwise triangle stays clockwise; node 3 is used by nothing.
    const Mesh t3 = korval::mesh_from_imported_t3(square_corners, std::vector<Tri3>{{0, 2, 1}}, {5}).value();
    // Mid-side nodes 4, 5 and 6 follow the edges (0,2), (2,1) and (1,0) in written order. For T3
    // input, n_corner_nodes counts all four imported nodes, unused node 3 included. The half
    // square has area 50 and a smallest angle of 45 degrees.
    CHECK(t3.elements == std::vector<Tri6>({{0, 2, 1, 4, 5, 6}}));
    CHECK_EQ(t3.n_corner_nodes, std::uint64_t{4});
    CHECK(t3.regions == std::vector<std::uint64_t>({5}));
    CHECK_EQ(t3.max_area, 50.0);
    CHECK_NEAR(t3.min_angle_deg, 45.0, 1e-12);

    std::vector<Point> nodes = square_corners;
    nodes.insert(nodes.end(), {{5, 5}, {5, 0}, {10, 5}});
    const Mesh t6 = korval::mesh_from_imported_t6(nodes, {Tri6{0, 2, 1, 4, 6, 5}}, {0}).value();
    CHECK(t6.nodes == nodes);
    // T6 nodes are kept as passed; here n_corner_nodes counts only the three distinct corner
    // indices used.
    CHECK_EQ(t6.n_corner_nodes, std::uint64_t{3});
}

KTEST(gmsh_statistics_pass_over_degenerate_elements) {
    // A triangle whose corners all coincide has NaN angles and zero area; the other
    // triangle alone sets the extremes.
    const std::vector<Point> nodes = {{0, 0}, {3, 0}, {0, 4}, {0, 0}};
    const Mesh mesh =
        korval::mesh_from_imported_t3(nodes, std::vector<Tri3>{{0, 3, 0}, {0, 1, 2}}, {0, 0}).value();
    // The 3-4-5 triangle's smallest angle is atan2(3, 4), about 36.87 degrees, and its area is 6.
    CHECK_NEAR(mesh.min_angle_deg, std::atan2(3.0, 4.0) * 180.0 / std::numbers::pi, 1e-12);
    CHECK_EQ(mesh.max_area, 6.0);

    const Mesh lone = korval::mesh_from_imported_t3(nodes, std::vector<Tri3>{{0, 3, 3}}, {0}).value();
    // With only a degenerate triangle, the statistics stay at 180 degrees and area 0.
    CHECK_EQ(lone.min_angle_deg, 180.0);
    CHECK_EQ(lone.max_area, 0.0);
}

KTEST(gmsh_file_entry_reads_and_reports_failures) {
    const TemporaryFile file(square_t3_file(), "korval_gmsh_entry_test.msh");
    // Reading a file gives the same mesh as parsing its text. Read failures carry the reason after
    // "Gmsh read failed", and an empty path reads as a missing file.
    const korval::Result<Mesh> from_file = korval::read_gmsh_file(file.path.string());
    CHECK(from_file.ok());
    CHECK(same_mesh(from_file.value(), imported(square_t3_file())));

    // The byte after "caf" is not valid UTF-8, so the file fails the same check as text given to
    // read_gmsh.
    const TemporaryFile latin1("$Nodes\n1\n1 caf\xe9 0\n", "korval_gmsh_latin1_test.msh");
    CHECK_EQ(outcome(korval::read_gmsh_file(latin1.path.string())),
             std::string("import error: Gmsh read failed: stream did not contain valid UTF-8"));

    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "korval_gmsh_missing.msh";
    CHECK_EQ(outcome(korval::read_gmsh_file(missing.string())),
             std::string("import error: Gmsh read failed: No such file or directory"));
    CHECK_EQ(outcome(korval::read_gmsh_file(std::filesystem::temp_directory_path().string())),
             std::string("import error: Gmsh read failed: Is a directory"));
    // The name up to the NUL is a readable file; it must not be opened instead.
    CHECK_EQ(outcome(korval::read_gmsh_file(file.path.string() + std::string("\0.txt", 5))),
             std::string("import error: Gmsh read failed: path contains a NUL character"));
    CHECK_EQ(outcome(korval::read_gmsh_file("")),
             std::string("import error: Gmsh read failed: No such file or directory"));
}
