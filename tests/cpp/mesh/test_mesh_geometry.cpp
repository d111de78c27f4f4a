// mesh_geometry and build_mesh: the Tri6 record, numbering, statistics, failures.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "ktest.hpp"
#include "mesh/memory_estimate.hpp"
#include "mesh_test_support.hpp"

using korval::Mesh;
using korval::MeshOptions;
using korval::mesh_geometry;
using namespace mesh_test;

namespace {

// Gives the error message of a failed result, or the fixed text "(no failure)" on success, so that
// a CHECK_EQ against that text asserts success and prints the error when it fails.
std::string failure_text(const korval::Result<Mesh>& result) {
    return result.ok() ? "(no failure)" : result.error().message();
}

// Taken off the requested minimum angle in the angle checks, so a mesh that meets the bound only
// up to this rounding still passes.
constexpr double kAngleTolerance = 1e-6;  // degrees: rounding of acos and of off-centres

}  // namespace

// A 10 by 10 square under max_area 100 and 30 degrees needs no refinement: cut along one diagonal
// it gives two triangles of area 50 whose smallest angle is 45 degrees, and 4 corners plus 5
// mid-side nodes (four sides and the shared diagonal) make 9 nodes.
KTEST(mesh_square_of_two_elements) {
    const Geometry square = single(rectangle(0, 0, 10, 10));
    const auto result = mesh_geometry(square, {100.0, 30.0, 200000}, {});
    CHECK(result.ok());
    const Mesh& mesh = result.value();
    CHECK_EQ(mesh.elements.size(), std::size_t{2});
    CHECK_EQ(mesh.nodes.size(), std::size_t{9});
    CHECK_EQ(mesh.n_corner_nodes, std::uint64_t{4});
    CHECK_NEAR(mesh.min_angle_deg, 45.0, 1e-12);
    CHECK_EQ(mesh.max_area, 50.0);
    CHECK(mesh.regions == std::vector<std::uint64_t>({0, 0}));
    // Numbering by first use: the first element's corners, then its mid-side nodes;
    // the second adds its one new corner, then its two new mid-side nodes, and shares
    // the mid-side node of the diagonal.
    CHECK(mesh.elements[0] == korval::Tri6({0, 1, 2, 3, 4, 5}));
    // Corner indices above 2 and mid-side indices above 5 were not numbered by the first element,
    // so they split what the second element adds from what it shares.
    const korval::Tri6& second = mesh.elements[1];
    std::vector<std::uint64_t> new_corners, new_mids, shared_mids;
    for (int k = 0; k < 3; ++k) {
        if (second[k] > 2) new_corners.push_back(second[k]);
    }
    for (int k = 3; k < 6; ++k) (second[k] > 5 ? new_mids : shared_mids).push_back(second[k]);
    CHECK(new_corners == std::vector<std::uint64_t>({6}));
    CHECK(new_mids == std::vector<std::uint64_t>({7, 8}));
    CHECK_EQ(shared_mids.size(), std::size_t{1});
    const MeshFacts facts = mesh_facts(mesh, square);
    CHECK(facts.counter_clockwise && facts.midpoints && facts.indices_in_range);
    // Exact equality holds because both halves have area exactly 50, with no rounding on these
    // coordinates.
    CHECK_EQ(facts.total_area, 100.0);
}

// single closes the outline through closed_ring, while open_geometry passes it without the
// repeated first point; both must mesh to the same nodes and elements.
KTEST(mesh_ring_with_or_without_closing_point_is_identical) {
    const std::vector<Point> outline = {{0, 0}, {7, 0}, {9, 4}, {3, 8}, {-1, 5}};
    const Geometry closed_geometry = single(outline);
    const Geometry open_geometry{{Polygon{outline, {}}}};
    const auto a = mesh_geometry(closed_geometry, {2.0, 30.0, 200000}, {});
    const auto b = mesh_geometry(open_geometry, {2.0, 30.0, 200000}, {});
    CHECK(a.ok() && b.ok());
    CHECK(a->nodes == b->nodes);
    CHECK(a->elements == b->elements);
    // And the same call twice gives the same mesh.
    const auto c = mesh_geometry(closed_geometry, {2.0, 30.0, 200000}, {});
    CHECK(c->nodes == a->nodes && c->elements == a->elements);
}

KTEST(mesh_holes_and_disjoint_polygons) {
    struct Case {
        const char* name;
        Geometry geometry;
        double max_area;
    };
    // Two disjoint polygons: the 4 by 4 square, and a 3 by 6 rectangle with a 1 by 1 hole;
    // rectangle lists its corners counter-clockwise, so reversed makes each hole clockwise.
    Geometry two = single(rectangle(0, 0, 4, 4));
    two.polygons.push_back(single(rectangle(10, 0, 13, 6), {reversed(rectangle(11, 1, 12, 2))}).polygons[0]);
    const Case cases[] = {
        {"square hole", single(rectangle(0, 0, 10, 10), {reversed(rectangle(3, 3, 7, 7))}), 1.0},
        {"two holes", single(rectangle(0, 0, 20, 10), {reversed(rectangle(2, 2, 8, 8)), reversed(rectangle(12, 2, 18, 8))}), 2.0},
        {"hole touching nothing, coarse", single(rectangle(0, 0, 10, 10), {reversed(rectangle(4, 4, 6, 6))}), 100.0},
        {"disjoint, one with a hole", two, 0.5},
    };
    for (const Case& c : cases) {
        const auto result = mesh_geometry(c.geometry, {c.max_area, 30.0, 200000}, {});
        CHECK(result.ok());
        const MeshFacts facts = mesh_facts(result.value(), c.geometry);
        CHECK(facts.counter_clockwise && facts.midpoints && facts.regions_zero && facts.nodes_distinct_and_used);
        CHECK(facts.centroids_inside);  // in particular, none in a hole
        // Element areas are summed in floating point, so the total is compared with the net area
        // (outlines minus holes) to within a relative 1e-9.
        CHECK_NEAR(facts.total_area, geometry_net_area(c.geometry), 1e-9 * geometry_net_area(c.geometry));
        CHECK(facts.largest_area <= c.max_area);
        // The reported max_area must equal exactly the largest element area recomputed by
        // mesh_facts, and n_corner_nodes the count of nodes used as corners.
        CHECK_EQ(result->max_area, facts.largest_area);
        CHECK_EQ(result->n_corner_nodes, facts.corner_nodes);
        CHECK(result->min_angle_deg >= 30.0 - kAngleTolerance);
    }
    // Both pieces of the disjoint geometry are meshed.
    const auto result = mesh_geometry(two, {0.5, 30.0, 200000}, {});
    // The square spans x from 0 to 4 and the other polygon x from 10 to 13, so the first corner's
    // x, against 5, tells which polygon an element covers.
    bool left = false, right = false;
    for (const korval::Tri6& e : result->elements) {
        (corner(result.value(), e, 0).x < 5 ? left : right) = true;
    }
    CHECK(left && right);
}

KTEST(mesh_random_polygons_fixed_seeds) {
    // Star-shaped outlines with up to 40 vertices, some with a star-shaped hole; areas
    // from coarse to fine. Outlines can have small angles, so only the area bound and
    // the tiling are checked, not the angle.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937_64 random(seed);
        // Outline vertex counts run from 8 to 40; scale is 1e3, 1 or 1e-2 as seed % 3 is 0, 1 or
        // 2.
        const int n = 8 + static_cast<int>(random() % 33);
        const double scale = seed % 3 == 0 ? 1e3 : (seed % 3 == 1 ? 1.0 : 1e-2);
        std::vector<Point> outer = random_star(random, n, 5 * scale, -2 * scale, 0.3 * scale, scale);
        std::vector<std::vector<Point>> holes;
        // Even seeds add an 8-vertex hole about the same centre with radii 0.05 to 0.1 scale,
        // inside the outline whose radii are at least 0.3 scale; reversed makes it clockwise.
        if (seed % 2 == 0) holes.push_back(reversed(random_star(random, 8, 5 * scale, -2 * scale, 0.05 * scale, 0.1 * scale)));
        const Geometry geometry = single(outer, holes);
        const double area = geometry_net_area(geometry);
        // The bound is the net area divided by 4 to 403, so since no element may exceed it, at
        // least 4 to 403 elements are needed.
        const double max_area = area / static_cast<double>(4 + random() % 400);
        const auto result = mesh_geometry(geometry, {max_area, 30.0, 200000}, {});
        // On a failure this check fails with the error message shown next to the seed, and the
        // loop goes on to the next seed.
        if (!result.ok()) {
            CHECK_EQ(failure_text(result), std::string("(seed ") + std::to_string(seed) + ")");
            continue;
        }
        const MeshFacts facts = mesh_facts(result.value(), geometry);
        CHECK(facts.indices_in_range && facts.counter_clockwise && facts.midpoints && facts.regions_zero);
        CHECK(facts.nodes_distinct_and_used);
        CHECK(facts.centroids_inside);
        CHECK(facts.largest_area <= max_area);
        CHECK_NEAR(facts.total_area, area, 1e-9 * area);
        CHECK_EQ(result->n_corner_nodes, facts.corner_nodes);
    }
}

KTEST(mesh_reaches_the_angle_bound_without_small_input_angles) {
    // No input angle below 30 degrees: every element meets 30 degrees, sharp tips of
    // 31 and 45 degrees included.
    auto wedge = [](double degrees, bool kite) {
        // Half the tip angle in radians; the two sides of length 10 sit at plus and minus this
        // angle about the x-axis, so the tip at the origin has the full given angle, and the kite
        // adds a point at twice that reach along the axis.
        const double half = degrees * std::numbers::pi / 360;
        std::vector<Point> points = {{0, 0}, {10 * std::cos(half), -10 * std::sin(half)}};
        if (kite) points.push_back({20 * std::cos(half), 0});
        points.push_back({10 * std::cos(half), 10 * std::sin(half)});
        return single(points);
    };
    std::vector<Point> hexagon, dodecagon_hole;
    // A hexagon of radius 10 around a 12-sided hole of radius 3, listed in decreasing angle and
    // hence clockwise.
    for (int i = 0; i < 6; ++i) hexagon.push_back({10 * std::cos(i * std::numbers::pi / 3), 10 * std::sin(i * std::numbers::pi / 3)});
    for (int i = 12; i > 0; --i) dodecagon_hole.push_back({3 * std::cos(i * std::numbers::pi / 6), 3 * std::sin(i * std::numbers::pi / 6)});
    // A 100 by 1 strip, the holed hexagon, an equilateral triangle of side 10, a 10000 by 2000
    // rectangle, and the 31-degree wedge and 45-degree kite.
    const Geometry shapes[] = {
        single(rectangle(0, 0, 100, 1)),
        single(hexagon, {dodecagon_hole}),
        single({{0, 0}, {10, 0}, {5, 8.660254037844386}}),
        single(rectangle(-5e3, -1e3, 5e3, 1e3)),
        wedge(31.0, false),
        wedge(45.0, true),
    };
    for (const Geometry& geometry : shapes) {
        // Each shape is meshed with max_area at its whole net area, 5% of it and 0.2% of it.
        for (double fraction : {1.0, 0.05, 0.002}) {
            const double max_area = geometry_net_area(geometry) * fraction;
            const auto result = mesh_geometry(geometry, {max_area, 30.0, 200000}, {});
            CHECK(result.ok());
            CHECK(result->min_angle_deg >= 30.0 - kAngleTolerance);
            CHECK(result->max_area <= max_area);
        }
    }
}

KTEST(mesh_small_input_angles_terminate_before_the_cap) {
    // Thin wedges and spiky stars cannot reach 30 degrees at their tips; refinement
    // must stop on its own, well below the vertex cap, with the area bound met.
    std::vector<Geometry> shapes;
    for (double degrees : {0.5, 1.0, 5.0, 10.0, 20.0, 29.0}) {
        // The same wedge as above, with tip angles from 0.5 up to 29 degrees, all below the 30
        // degrees asked.
        const double half = degrees * std::numbers::pi / 360;
        shapes.push_back(single({{0, 0}, {10 * std::cos(half), -10 * std::sin(half)}, {10 * std::cos(half), 10 * std::sin(half)}}));
    }
    std::vector<Point> star;
    for (int i = 0; i < 14; ++i) {
        // Alternating radii 10 and 1 at 14 steps of pi/7 give seven sharp spikes.
        const double r = i % 2 ? 1.0 : 10.0;
        star.push_back({r * std::cos(i * std::numbers::pi / 7), r * std::sin(i * std::numbers::pi / 7)});
    }
    shapes.push_back(single(star));
    shapes.push_back(single({{0, 0}, {10, 0}, {10, 10}, {5, 0.05}, {0, 10}}));  // deep sliver notch
    shapes.push_back(single({{0, 0}, {10, 0}, {0, 0.01}}));                      // needle
    for (const Geometry& geometry : shapes) {
        for (double max_area : {1.0, 0.01}) {
            // The cap is far above what a terminating refinement needs here.
            const auto result = mesh_geometry(geometry, {max_area, 30.0, 200000}, {});
            // Comparing the failure text, rather than checking ok(), prints the mesher's message
            // if a shape fails.
            CHECK_EQ(failure_text(result), std::string("(no failure)"));
            if (!result.ok()) continue;
            const MeshFacts facts = mesh_facts(result.value(), geometry);
            CHECK(facts.counter_clockwise && facts.centroids_inside);
            CHECK(facts.largest_area <= max_area);
            CHECK(result->elements.size() < 20000);
        }
    }
}

KTEST(mesh_refinement_cap_failures) {
    // Every non-convergence message ends with this text after the minimum angle.
    const std::string advice = " deg; coarsen max_area (acute input geometry can prevent convergence)";
    struct Case {
        const char* name;
        MeshOptions options;
        std::string message;
    };
    const Case cases[] = {
        // 4 A / max_area = 16 lifts the cap above max_added_vertices; 60 degrees cannot
        // be met on a square.
        {"cap from area", {25.0, 60.0, 0},
         "mesh refinement did not converge: exceeded 16 added vertices at max_area=25, min_angle=60" + advice},
        {"cap from options", {5.0, 60.0, 300},
         "mesh refinement did not converge: exceeded 300 added vertices at max_area=5, min_angle=60" + advice},
        {"negative area", {-1.0, 30.0, 64},
         "mesh refinement did not converge: exceeded 64 added vertices at max_area=-1, min_angle=30" + advice},
        // A zero area would lift the cap to the largest integer and refine until memory
        // runs out; it keeps the cap of the options instead.
        {"zero area", {0.0, 30.0, 64},
         "mesh refinement did not converge: exceeded 64 added vertices at max_area=0, min_angle=30" + advice},
        {"negative angle", {50.0, -30.0, 10},
         "mesh refinement did not converge: exceeded 10 added vertices at max_area=50, min_angle=-30" + advice},
    };
    // All cases mesh the same 10 by 10 square, area 100; options {5, 60, 300} give 4 * 100 / 5 =
    // 80 from the area, below 300, so 300 shows in the message.
    for (const Case& c : cases) {
        const auto result = mesh_geometry(single(rectangle(0, 0, 10, 10)), c.options, {});
        CHECK_EQ(failure_text(result), c.message);
    }
}

// By these cases the cap is 4 * (extra + area / max_area) truncated and raised to least; it is
// least alone when max_area is zero, negative or NaN or area is NaN, and the largest count when
// the value overflows, as 1e300 / 1e-300 does.
KTEST(mesh_vertex_cap_and_angle_bound) {
    struct Case {
        double area, max_area;
        std::uint64_t extra, least, expected;
    };
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const double nan = std::nan("");
    const Case cases[] = {
        {1e6, 1.0, 0, 200000, 4000000},
        {100.0, 100.0, 0, 200000, 200000},
        {100.0, 30.0, 0, 0, 13},  // 4 * 3.33.. truncated
        {100.0, 10.0, 5, 0, 60},  // 4 * (5 + 10)
        {100.0, -1.0, 0, 7, 7},
        {100.0, nan, 0, 7, 7},
        {nan, 1.0, 0, 7, 7},
        {100.0, 0.0, 0, 7, 7},
        {1e300, 1e-300, 0, 0, largest},
        {1e19 / 4, 1.0, 0, 0, 10000000000000000000ULL},
    };
    for (const Case& c : cases) CHECK_EQ(korval::refinement_vertex_cap(c.area, c.max_area, c.extra, c.least), c.expected);

    // The bound is 0.5 divided by the sine of the angle: the sine of 30 degrees in double lies
    // just below 0.5, giving 1.0000000000000002 rather than 1, and at 0 degrees the division by
    // zero gives infinity.
    CHECK_EQ(korval::radius_edge_bound(30.0), 1.0000000000000002);
    CHECK_EQ(korval::radius_edge_bound(0.0), std::numeric_limits<double>::infinity());
    CHECK_NEAR(korval::radius_edge_bound(20.7), 0.5 / std::sin(20.7 * std::numbers::pi / 180), 1e-15);
}

KTEST(mesh_message_numbers_are_plain_decimals) {
    struct Case {
        double value;
        std::string text;
    };
    // Numbers print with their shortest round-trip digits and no exponent, padded with zeros: 2^62
    // prints as 4611686018427388000, 2^53 exactly, and the subnormal 1.25e-310 with 309 zeros
    // after the point.
    const Case cases[] = {
        {30.0, "30"}, {0.5, "0.5"}, {1e-5, "0.00001"}, {-1.0, "-1"}, {2.5e-7, "0.00000025"},
        {1e20, "100000000000000000000"}, {1.0 / 3.0, "0.3333333333333333"}, {123.456, "123.456"},
        {std::nan(""), "NaN"}, {std::numeric_limits<double>::infinity(), "inf"},
        // The shortest digits, then zeros: not the double's exact 99999999999999991611392.
        {1e23, "100000000000000000000000"}, {4611686018427387904.0, "4611686018427388000"},
        {9007199254740992.0, "9007199254740992"}, {-0.0, "-0"}, {1.25e-310, "0." + std::string(309, '0') + "125"},
    };
    for (const Case& c : cases) CHECK_EQ(korval::message_number(c.value), c.text);
}

KTEST(mesh_without_angle_condition_refines_by_area_only) {
    // A minimum angle of 0 turns off angle refinement, so the 100 by 1 strip, area 100 under
    // max_area 1000, stays two triangles whose smallest angle, about atan(1/100) or 0.57 degrees,
    // is below 1.
    const auto result = mesh_geometry(single(rectangle(0, 0, 100, 1)), {1000.0, 0.0, 200000}, {});
    CHECK(result.ok());
    CHECK_EQ(result->elements.size(), std::size_t{2});
    CHECK(result->min_angle_deg < 1.0);
}

KTEST(mesh_extra_points_become_vertices) {
    const Geometry square = single(rectangle(0, 0, 10, 10));
    // An inside point, a NaN point, the inside point again, a point outside the square and one too
    // large to accept.
    const std::vector<Point> extra = {{5.0, 5.0}, {std::nan(""), 1.0}, {5.0, 5.0}, {20.0, 20.0}, {1e31, 0.0}};
    const auto result = mesh_geometry(square, {100.0, 0.0, 200000}, extra);
    CHECK(result.ok());
    // The point inside is a corner; the point outside splits nothing inside; the
    // refused and repeated points are skipped.
    bool found = false;
    for (const korval::Tri6& e : result->elements) {
        for (int k = 0; k < 3; ++k) found = found || (corner(result.value(), e, k) == Point{5.0, 5.0});
    }
    CHECK(found);
    // The four square corners plus the one accepted extra point make 5 corners.
    CHECK_EQ(result->n_corner_nodes, std::uint64_t{5});
    const MeshFacts facts = mesh_facts(result.value(), square);
    CHECK(facts.centroids_inside);
    CHECK_EQ(facts.total_area, 100.0);
}

KTEST(mesh_refused_ring_points_and_empty_meshes) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        Geometry geometry;
        std::string message;
    };
    // A ring point with a NaN, 1e31 or infinite coordinate, or one as small as 1e-31 after
    // centring, refuses the whole geometry with that kind; rings with no area give the empty-mesh
    // failure.
    const Case cases[] = {
        {"not a number", single({{0, 0}, {1, 0}, {nan, 1}}), "degenerate polygon: constraint ring: NAN"},
        {"too large", single({{0, 0}, {1e31, 0}, {0, 1}}), "degenerate polygon: constraint ring: TooLarge"},
        {"infinite", single({{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {0, 1}}),
         "degenerate polygon: constraint ring: TooLarge"},
        // Meshed about the centre of its box (0, 0), so the 1e-31 stays a coordinate.
        {"too small", single({{-1, -1}, {1, -1}, {1e-31, 1}}), "degenerate polygon: constraint ring: TooSmall"},
        {"collinear ring", single({{0, 0}, {1, 1}, {2, 2}}), "empty mesh: no interior triangles after refinement"},
        {"two-point ring", Geometry{{Polygon{{{0, 0}, {1, 1}, {0, 0}}, {}}}},
         "empty mesh: no interior triangles after refinement"},
        {"no polygons", Geometry{}, "empty mesh: no interior triangles after refinement"},
    };
    for (const Case& c : cases) {
        CHECK_EQ(failure_text(mesh_geometry(c.geometry, {1.0, 30.0, 200000}, {})), c.message);
    }
    // A short ring is skipped silently; the rest of the geometry is meshed.
    Geometry with_stub = single(rectangle(0, 0, 1, 1));
    with_stub.polygons.push_back(Polygon{{{5, 5}, {6, 6}, {5, 5}}, {}});
    CHECK(mesh_geometry(with_stub, {1.0, 30.0, 200000}, {}).ok());
}

// Regions are kept only when there is one per element (two here); three or none are replaced by a
// zero for each element, while the corner count, angle and area are stored as passed.
KTEST(build_mesh_keeps_or_replaces_regions) {
    const std::vector<Point> nodes = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
    const std::vector<korval::Tri6> elements = {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}};
    const Mesh kept = korval::build_mesh(nodes, elements, {3, 7}, 3, 45.0, 0.5);
    CHECK(kept.regions == std::vector<std::uint64_t>({3, 7}));
    CHECK_EQ(kept.n_corner_nodes, std::uint64_t{3});
    CHECK_EQ(kept.min_angle_deg, 45.0);
    CHECK_EQ(kept.max_area, 0.5);
    const Mesh replaced = korval::build_mesh(nodes, elements, {3, 7, 9}, 3, 45.0, 0.5);
    CHECK(replaced.regions == std::vector<std::uint64_t>({0, 0}));
    CHECK(korval::build_mesh(nodes, elements, {}, 3, 45.0, 0.5).regions == std::vector<std::uint64_t>({0, 0}));
}

KTEST(mesh_memory_estimate_refuses_only_what_cannot_fit) {
    // 1.6e6 elements on 1 mm^2 (max_area 1e-6 mm^2: cap 4e6, about 2e6 elements
    // estimated, 5.4 GB) still run wherever that much memory is installed.
    const std::uint64_t fine = korval::refinement_vertex_cap(1.0, 1e-6, 0, 200000);
    CHECK_EQ(korval::estimated_element_count(fine), std::uint64_t{2000000});
    if (korval::physical_memory_bytes() >= std::uint64_t{6} << 30) korval::check_mesh_memory(fine);
    // A size of 1e-300 lifts the cap to the largest count: refused at once, by count.
    const std::uint64_t unbounded = korval::refinement_vertex_cap(100.0, 1e-300, 0, 200000);
    std::string reason;
    try {
        korval::check_mesh_memory(unbounded);
    } catch (const korval::MemoryExhausted& refused) {
        reason = refused.what();
    }
    CHECK(reason.starts_with("a mesh of about 9223372036854775807 elements would need about "));
    CHECK(reason.ends_with(" GiB of physical memory; coarsen the mesh size"));
}
