// Node connectivity and the compressed lower-triangle pattern of Tri6 meshes.
#include <cstdint>
#include <vector>

#include "fea/connectivity.hpp"
#include "fea/sparse_lower.hpp"
#include "ktest.hpp"

using korval::Tri6;
using namespace korval::fea;

namespace {

// The unit square as two elements sharing the edge 1-2 (mid-side node 4).
const std::vector<Tri6> kSquare = {{0, 1, 2, 3, 4, 5}, {1, 6, 2, 7, 8, 4}};

std::vector<std::int64_t> column_rows(const LowerCscMatrix& m, std::size_t c) {
    return {m.row.begin() + m.column_start[c], m.row.begin() + m.column_start[c + 1]};
}

}  // namespace

KTEST(node_components_join_through_any_shared_node) {
    struct Case {
        const char* name;
        std::vector<Tri6> elements;
        std::size_t nodes;
        std::size_t components;
    };
    const Case cases[] = {
        {"two elements sharing an edge", kSquare, 9, 1},
        {"two elements sharing one corner", {{0, 1, 2, 3, 4, 5}, {2, 6, 7, 8, 9, 10}}, 11, 1},
        {"two separate elements", {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}}, 12, 2},
        {"a node no element uses", kSquare, 10, 2},
        {"nodes without elements", {}, 3, 3},
        // The first corner is joined last: roots must still be found, not assumed.
        {"chain through later nodes", {{5, 4, 3, 2, 1, 0}, {6, 7, 8, 9, 10, 0}}, 11, 1},
    };
    for (const Case& c : cases) {
        if (count_node_components(c.elements, c.nodes) != c.components) ktest::fail(c.name, std::source_location::current());
    }
}

KTEST(lower_pattern_couples_nodes_of_shared_elements_and_isolates_the_fixed_node) {
    const LowerCscMatrix m = tri6_lower_pattern(kSquare, 9, 0);
    CHECK_EQ(m.size, std::size_t{9});
    CHECK(column_rows(m, 0) == std::vector<std::int64_t>({0}));
    CHECK(column_rows(m, 1) == std::vector<std::int64_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    CHECK(column_rows(m, 2) == std::vector<std::int64_t>({2, 3, 4, 5, 6, 7, 8}));
    CHECK(column_rows(m, 3) == std::vector<std::int64_t>({3, 4, 5}));
    CHECK(column_rows(m, 5) == std::vector<std::int64_t>({5}));
    CHECK(column_rows(m, 8) == std::vector<std::int64_t>({8}));
    for (double v : m.value) CHECK_EQ(v, 0.0);
    CHECK_EQ(lower_entry_position(m, 0, 0), 0);
    CHECK_EQ(lower_entry_position(m, 3, 0), -1);  // coupled to the fixed node: not stored
    CHECK_EQ(lower_entry_position(m, 6, 5), -1);  // never share an element
    CHECK_EQ(lower_entry_position(m, 1, 2), -1);  // upper triangle
    CHECK_EQ(m.row[static_cast<std::size_t>(lower_entry_position(m, 7, 2))], 7);
    // Without a fixed node among them, node 0 couples like any other.
    const LowerCscMatrix free = tri6_lower_pattern(kSquare, 9, 9);
    CHECK(column_rows(free, 0) == std::vector<std::int64_t>({0, 1, 2, 3, 4, 5}));
}

KTEST(lower_pattern_of_an_element_repeating_a_node_and_of_an_unused_node) {
    const LowerCscMatrix m = tri6_lower_pattern(std::vector<Tri6>{{0, 1, 1, 2, 3, 2}}, 5, 0);
    CHECK(column_rows(m, 1) == std::vector<std::int64_t>({1, 2, 3}));
    CHECK(column_rows(m, 4) == std::vector<std::int64_t>({4}));  // diagonal kept
}
