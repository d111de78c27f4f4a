// read_gmsh: the three blocks, tags to regions, node ids, and hostile inputs.
#include <cstdint>
#include <string>
#include <vector>

#include "gmsh_test_files.hpp"
#include "ktest.hpp"

using korval::Mesh;
using korval::read_gmsh;
using korval::Tri6;
using namespace gmsh_test;

namespace {

// name labels a failure; bytes is a std::string so that rows may hold NUL and non-UTF-8 bytes.
struct HostileCase {
    const char* name;
    std::string bytes;
    const char* expected;  // the whole message, or "<ok>"
};

// One triangle over the square's first three nodes; `prefix` comes first.
std::string one_triangle(std::string_view prefix = "") {
    // The square's nodes and one type-2 element, with tags 1 1, over nodes 1, 2 and 3, and no
    // format block; prefix puts bad bytes or a header first.
    return std::string(prefix) + square_nodes + elements_block("1 2 2 1 1 1 2 3\n", 1);
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains from, as "\n" to
    // "\r\n" does, is not replaced again. In "a\nb" the match at 1 becomes "\r\n" and the search
    // restarts at 3.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// Each row's whole message is compared. The rows fix the order of checks: the binary flag is
// reported before an unsupported version ("4 1 8"), and a NaN version passes while inf is refused.
// A count must be one unsigned integer below 2^64, a node id must stay below 2^63, and an element
// type of 2^32 + 2 is a bad type.
KTEST(gmsh_hostile_inputs) {
    // A huge count is not refused by itself and fails only when the block runs short. A tag count
    // of 2^64 - 1 leaves no node tokens, so the element is skipped. Negative node ids are reported
    // as undefined, and nodes must come before the elements that use them. Hex and nan(1) are
    // refused, while CRLF, ideographic spaces and NUL bytes in skipped lines are accepted.
    const HostileCase cases[] = {
        {"header at the end", "$MeshFormat", "import error: truncated $MeshFormat"},
        {"header then line feed", "$MeshFormat\n", "import error: truncated $MeshFormat"},
        {"blank format line", "$MeshFormat\n\n", "import error: missing mesh version"},
        {"word as version", "$MeshFormat\nfour 0 8\n", "import error: missing mesh version"},
        {"version 4.1", "$MeshFormat\n4.1 0 8\n" + one_triangle(),
         "import error: Gmsh .msh format v4.1 is unsupported; export as version 2 ASCII"},
        {"version 3", "$MeshFormat\n3 0 8\n", "import error: Gmsh .msh format v3 is unsupported; export as version 2 ASCII"},
        {"version inf", "$MeshFormat\ninf 0 8\n",
         "import error: Gmsh .msh format vinf is unsupported; export as version 2 ASCII"},
        {"binary flag before version", "$MeshFormat\n4 1 8\n",
         "import error: binary .msh is unsupported; export as version 2 ASCII"},
        {"binary data after the format line", "$MeshFormat\n4.1 1 8\n\x01\xfe\xff\n$EndMeshFormat\n",
         "import error: binary .msh is unsupported; export as version 2 ASCII"},
        {"text that is not UTF-8 after an ASCII format line", "$MeshFormat\n2.2 0 8\n\xff\n",
         "import error: Gmsh read failed: stream did not contain valid UTF-8"},
        {"binary flag", "$MeshFormat\n2.2 1 8\n" + one_triangle(),
         "import error: binary .msh is unsupported; export as version 2 ASCII"},
        {"NaN version passes", "$MeshFormat\nnan 0 8\n" + one_triangle(), "<ok>"},
        {"NaN version then binary flag", "$MeshFormat\nNaN -1 8\n",
         "import error: binary .msh is unsupported; export as version 2 ASCII"},
        {"hex version", "$MeshFormat\n0x2 0 8\n", "import error: missing mesh version"},
        {"unparsable file type ignored", "$MeshFormat\n2.2 binary\n" + one_triangle(), "<ok>"},
        {"no format block", one_triangle(), "<ok>"},
        {"missing node count", "$Nodes", "import error: missing/!count after $Nodes"},
        {"non-numeric node count", "$Nodes\nfour\n", "import error: missing/!count after $Nodes"},
        {"two numbers as count", "$Nodes\n4 4\n", "import error: missing/!count after $Nodes"},
        {"negative count", "$Nodes\n-1\n", "import error: missing/!count after $Nodes"},
        {"overflowing node count", "$Nodes\n18446744073709551616\n", "import error: missing/!count after $Nodes"},
        {"lone plus as count", "$Elements\n+\n", "import error: missing/!count after $Elements"},
        {"missing element count", square_nodes + "$Elements\n", "import error: missing/!count after $Elements"},
        {"huge node count, two lines", "$Nodes\n18446744073709551615\n1 0 0\n2 1 0\n",
         "import error: truncated $Nodes block"},
        {"huge element count, two lines", square_nodes + "$Elements\n18446744073709551615\n1 2 0 1 2 3\n1 15 0 1\n",
         "import error: truncated $Elements block"},
        {"node block runs out", "$Nodes\n3\n1 0 0\n", "import error: truncated $Nodes block"},
        {"node id 2^63", "$Nodes\n1\n9223372036854775808 0 0\n", "import error: bad node id"},
        {"lone plus as node id", "$Nodes\n1\n+ 0 0\n", "import error: bad node id"},
        {"blank node line", "$Nodes\n1\n\n", "import error: bad node id"},
        {"node without y", "$Nodes\n1\n1 0\n", "import error: bad node y"},
        {"node x in hex", "$Nodes\n1\n1 0x1 0\n", "import error: bad node x"},
        {"node x nan payload", "$Nodes\n1\n1 nan(1) 0\n", "import error: bad node x"},
        {"count larger than its block", "$Nodes\n2\n1 0 0\n$EndNodes\n", "import error: bad node id"},
        {"node count smaller than its block", "$Nodes\n1\n1 0 0\n2 1 0\n$EndNodes\n",
         "import error: $Nodes count is smaller than its block"},
        {"element count smaller than its block",
         square_nodes + "$Elements\n1\n1 2 0 1 2 3\n2 2 0 1 3 4\n$EndElements\n",
         "import error: $Elements count is smaller than its block"},
        {"element type overflow", square_nodes + elements_block("1 4294967298 0 1 2 3\n", 1),
         "import error: bad element type"},
        {"element type of a skipped line still checked", square_nodes + elements_block("1 x 0 1\n", 1),
         "import error: bad element type"},
        {"negative tag count", square_nodes + elements_block("1 15 -1 1\n", 1), "import error: bad element tag count"},
        {"bad node reference", square_nodes + elements_block("1 2 0 1 2 x\n", 1),
         "import error: bad node id in element"},
        {"elements before nodes", elements_block("1 2 0 1 2 3\n", 1) + square_nodes,
         "import error: element references undefined node 1"},
        {"undefined negative node", square_nodes + elements_block("1 2 0 1 -2 3\n", 1),
         "import error: element references undefined node -2"},
        {"tag count 2^64-1 leaves no nodes", square_nodes + elements_block("1 2 18446744073709551615 1 1 2 3\n", 1),
         "import error: no triangular elements (type 2 or 9) found in the .msh"},
        {"mixed T3 and T6",
         "$Nodes\n6\n1 0 0\n2 2 0\n3 0 2\n4 1 0\n5 1 1\n6 0 1\n$EndNodes\n" +
             elements_block("1 2 0 1 2 3\n2 9 0 1 2 3 4 5 6\n", 2),
         "import error: mixed T3 and T6 elements in one mesh are unsupported; use a single element order"},
        {"empty file", "", "import error: no triangular elements (type 2 or 9) found in the .msh"},
        {"invalid UTF-8", one_triangle("\xff\n"),
         "import error: Gmsh read failed: stream did not contain valid UTF-8"},
        {"overlong UTF-8", one_triangle("\xc0\xa0\n"),
         "import error: Gmsh read failed: stream did not contain valid UTF-8"},
        {"UTF-16 surrogate", one_triangle("\xed\xa0\x80\n"),
         "import error: Gmsh read failed: stream did not contain valid UTF-8"},
        {"CRLF line ends", replace_all(format_block + one_triangle(), "\n", "\r\n"), "<ok>"},
        {"ideographic spaces", replace_all(format_block + one_triangle(), " ", "\xe3\x80\x80"), "<ok>"},
        {"NUL bytes inside a skipped line", one_triangle(std::string("\0\0junk\n", 7)), "<ok>"},
    };
    for (const HostileCase& c : cases) {
        // A failing row is reported by name, with the message it actually produced.
        const std::string got = outcome(read_gmsh(c.bytes));
        if (got != c.expected) {
            ktest::fail(std::string(c.name) + ": got \"" + got + "\"", std::source_location::current());
        }
    }
}

KTEST(gmsh_three_node_square) {
    // The square read as written, with CRLF line ends, and with each space replaced by an
    // ideographic space and a tab, must give one mesh.
    for (const std::string& text : {square_t3_file(), replace_all(square_t3_file(), "\n", "\r\n"),
                                    replace_all(square_t3_file(), " ", "\xe3\x80\x80\t")}) {
        const Mesh mesh = imported(text);
        // Four imported nodes, then one mid-side node per distinct edge in order of
        // first use; the diagonal's node is shared.
        CHECK(mesh.elements == std::vector<Tri6>({{0, 1, 2, 4, 5, 6}, {0, 2, 3, 6, 7, 8}}));
        CHECK(mesh.nodes == std::vector<korval::Point>(
                                {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 5}}));
        CHECK_EQ(mesh.n_corner_nodes, std::uint64_t{4});
        // Tag 7 is the only distinct tag, so both elements rank 0.
        CHECK(mesh.regions == std::vector<std::uint64_t>({0, 0}));
        CHECK_NEAR(mesh.min_angle_deg, 45.0, 1e-12);
        CHECK_EQ(mesh.max_area, 50.0);
    }
}

KTEST(gmsh_six_node_elements_are_kept_as_written) {
    // Mid-side node 5 sits off the midpoint of its edge; it stays where it is.
    const std::string text = "$Nodes\n7\n1 0 0 0\n2 2 0 0\n3 0 2 0\n4 1 0.1 0\n5 1 1 0\n6 0 1 0\n7 9 9 0\n$EndNodes\n" +
                             elements_block("1 9 2 4 0 1 2 3 4 5 6\n2 9 2 4 0 1 3 2 6 5 4\n", 2);
    // Each line is id, type 9, two tags 4 and 0, then six node ids; the second lists the same
    // corners clockwise, with its mid-side nodes in matching order.
    const Mesh mesh = imported(text);
    CHECK(mesh.elements == std::vector<Tri6>({{0, 1, 2, 3, 4, 5}, {0, 2, 1, 5, 4, 3}}));
    // No mid-side nodes are added for T6 input, and unused node 7, at index 6, is kept.
    CHECK_EQ(mesh.nodes.size(), std::size_t{7});
    CHECK(mesh.nodes[3] == korval::Point(1, 0.1));
    CHECK_EQ(mesh.n_corner_nodes, std::uint64_t{3});  // distinct corners; node 7 is unused
    CHECK_NEAR(mesh.min_angle_deg, 45.0, 1e-12);
    CHECK_EQ(mesh.max_area, 2.0);
}

KTEST(gmsh_tags_become_ranked_regions) {
    // Tags 7, 3, 7, none, "x" (read as 0), -5: distinct -5 < 0 < 3 < 7.
    const std::string lines =
        "1 2 2 7 1 1 2 3\n2 2 1 3 1 3 4\n3 2 2 7 9 2 3 4\n4 2 0 1 2 4\n5 2 1 x 1 2 4\n6 2 3 -5 1 1 1 3 4\n";
    const Mesh mesh = imported(square_nodes + elements_block(lines, 6));
    // Regions rank the first tag: -5 → 0, 0 → 1, 3 → 2, 7 → 3, and the untagged element 4 ranks
    // with 0. Later tags, such as 9 on element 3, are not used.
    CHECK(mesh.regions == std::vector<std::uint64_t>({3, 2, 3, 1, 1, 0}));
    // A tag count of zero leaves the node tokens right after it.
    const Tri6& untagged = mesh.elements[3];
    // Element 4's node tokens 1 2 4 map to indices 0, 1 and 3.
    CHECK(untagged[0] == 0 && untagged[1] == 1 && untagged[2] == 3);
}

KTEST(gmsh_other_lines_and_types_are_skipped) {
    const std::string lines =
        "1 15 2 1 1 1\n"        // point
        "2 1 2 1 1 1 2\n"       // line
        "3 3 2 1 1 1 2 3 4\n"   // quadrangle
        "4 2 2 1 1 1 2\n"       // triangle with two node tokens
        "5 2\n"                 // fewer than three tokens
        "\n"
        "6 2 2 1 1 1 2 3 4 4\n"  // extra node tokens ignored
        "7 9 2 1 1 1 2 3\n";    // six-node triangle with three node tokens
    const std::string text = "$PhysicalNames\n1\n2 1 \"steel\"\n$EndPhysicalNames\nfree text\n" + square_nodes +
                             "$Comment\n" + elements_block(lines, 8) + "$NodeData\n1\n";
    // Only element 6 is kept: it is type 2 with at least three node tokens, and its first three, 1
    // 2 3, are used. Points, lines, quadrangles, short lines and a type-9 line with three nodes
    // are passed over, as are $PhysicalNames, free text, $Comment and $NodeData. The seven nodes
    // are the four imported plus three mid-side ones.
    const Mesh mesh = imported(text);
    CHECK(mesh.elements.size() == 1 && mesh.elements[0][0] == 0 && mesh.elements[0][2] == 2);
    CHECK_EQ(mesh.n_corner_nodes, std::uint64_t{4});  // every imported node, used or not
    CHECK_EQ(mesh.nodes.size(), std::size_t{7});
}

KTEST(gmsh_blocks_in_any_number_and_order) {
    // Two node blocks and two element blocks; the headers may be indented.
    const std::string text = "  $Nodes \n2\n1 0 0\n2 10 0\n$EndNodes\n$Nodes\n2\n3 10 10\n4 0 10\n" +
                             elements_block("1 2 2 7 1 1 2 3\n", 1) + "\n" + elements_block("2 2 2 7 1 1 3 4\n", 1);
    CHECK(same_mesh(imported(text), imported(square_t3_file())));
}

KTEST(gmsh_node_ids_dense_or_not_give_the_same_mesh) {
    // A 30 x 30 grid of squares, two triangles each. Dense ids 1..N use no table;
    // the same lines with other ids go through the hash map.
    const int n = 30;
    // Builds a format-less file from an id mapping for the (n + 1)^2 = 961 grid nodes at x = 0.5
    // i, y = 0.25 j. Each grid square gives two counter-clockwise triangles, a-b-c and a-c-d,
    // tagged 1 in the left half and 2 in the right.
    auto file = [&](auto id_of) {
        std::string text = "$Nodes\n" + std::to_string((n + 1) * (n + 1)) + "\n";
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                // std::to_string prints six decimals, which hold these multiples of 0.25 exactly.
                text += std::to_string(id_of(j * (n + 1) + i)) + " " + std::to_string(i * 0.5) + " " +
                        std::to_string(j * 0.25) + " 0\n";
            }
        }
        std::string lines;
        int count = 0;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const long long a = id_of(j * (n + 1) + i), b = id_of(j * (n + 1) + i + 1),
                                c = id_of((j + 1) * (n + 1) + i + 1), d = id_of((j + 1) * (n + 1) + i);
                const int tag = (i < n / 2) ? 1 : 2;
                lines += std::to_string(++count) + " 2 2 " + std::to_string(tag) + " 1 " + std::to_string(a) + " " +
                         std::to_string(b) + " " + std::to_string(c) + "\n";
                lines += std::to_string(++count) + " 2 2 " + std::to_string(tag) + " 1 " + std::to_string(a) + " " +
                         std::to_string(c) + " " + std::to_string(d) + "\n";
            }
        }
        return text + "$EndNodes\n" + elements_block(lines, count);
    };
    const Mesh dense = imported(file([](int k) { return static_cast<long long>(k) + 1; }));
    // That is 2 n^2 = 1800 triangles.
    CHECK_EQ(dense.elements.size(), std::size_t{2 * n * n});
    // INT64_MAX is the largest id used; 2^63, one more, is refused among the hostile inputs.
    const long long huge = INT64_MAX;
    const Mesh offset = imported(file([](int k) { return static_cast<long long>(k) + 2; }));
    const Mesh reversed = imported(file([](int k) { return static_cast<long long>(100000 - k); }));
    const Mesh spread = imported(file([&](int k) { return k % 2 == 0 ? huge - k : -1000LL * k - 1; }));
    // This mapping uses ids 1 to 900, then 5900 upward. The other mappings start at 2, count down
    // from 100000, or mix ids near INT64_MAX with negative ones. Each must give the dense mesh, so
    // node order does not follow the id values.
    const Mesh late_break = imported(file([](int k) { return k < 900 ? k + 1 : 5000 + k; }));
    for (const Mesh* other : {&offset, &reversed, &spread, &late_break}) CHECK(same_mesh(dense, *other));
}

KTEST(gmsh_duplicate_node_ids_take_the_later_line) {
    // Id 2 is written twice: elements use the later coordinates and the earlier
    // node stays in the list, unused.
    const std::string text = "$Nodes\n5\n1 0 0\n2 99 99\n3 10 10\n4 0 10\n2 10 0\n$EndNodes\n" +
                             elements_block("1 2 0 1 2 3\n", 1);
    const Mesh mesh = imported(text);
    // The later id-2 line is node index 4, so element 1 2 3 becomes 0, 4, 2, and the area of 50
    // comes from (10, 0), not (99, 99). All five lines count as imported nodes.
    CHECK(mesh.elements[0][1] == 4);
    CHECK(mesh.nodes[1] == korval::Point(99, 99));
    CHECK_EQ(mesh.n_corner_nodes, std::uint64_t{5});
    CHECK_EQ(mesh.max_area, 50.0);
}

KTEST(gmsh_counted_blocks_may_end_with_blank_or_dollar_lines) {
    // A counted block may end at a blank line, at the end of the file without an end marker or
    // final line feed, or straight into the next header; each gives the plain square.
    const std::string blank_after = "$Nodes\n4\n1 0 0\n2 10 0\n3 10 10\n4 0 10\n  \n" + square_t3_elements;
    const std::string at_end_of_file = square_nodes + "$Elements\n2\n1 2 2 7 1 1 2 3\n2 2 2 7 1 1 3 4";
    const std::string other_block = "$Nodes\n4\n1 0 0\n2 10 0\n3 10 10\n4 0 10\n" + square_t3_elements;
    for (const std::string& text : {blank_after, at_end_of_file, other_block}) {
        CHECK(same_mesh(imported(text), imported(square_t3_file())));
    }
}
