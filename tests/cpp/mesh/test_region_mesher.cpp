// mesh_regions and mesh_composite_regions: one conforming mesh over several regions,
// each element tagged with its region and no larger than that region's size.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fea/fea_test_support.hpp"
#include "geometry/planar.hpp"
#include "ktest.hpp"
#include "mesh/delaunay.hpp"
#include "mesh/invariants.hpp"
#include "mesh/refinement.hpp"
#include "mesh/region_mesher.hpp"
#include "mesh_test_support.hpp"

using korval::Mesh;
using korval::MeshOptions;
using korval::mesh_regions;
using namespace mesh_test;

namespace {

const MeshOptions kOptions{1.0, 30.0, 200000};  // max_area is not read

std::string failure_text(const korval::Result<Mesh>& result) {
    return result.ok() ? "(no failure)" : result.error().message();
}

Geometry square(double x0, double y0, double side) { return single(rectangle(x0, y0, x0 + side, y0 + side)); }

// The region rule, ring by ring: the first region with a polygon holding p strictly
// inside its exterior and not inside or on any of its holes.
std::optional<std::size_t> plain_region_of(Point p, const std::vector<Geometry>& regions) {
    using korval::FillRule;
    using korval::RingSide;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const Polygon& polygon : regions[r].polygons) {
            if (korval::locate_point_in_ring(p, polygon.exterior, FillRule::NonZero) != RingSide::Inside) continue;
            bool in_hole = false;
            for (const Ring& hole : polygon.holes) {
                in_hole = in_hole || korval::locate_point_in_ring(p, hole, FillRule::NonZero) != RingSide::Outside;
            }
            if (!in_hole) return r;
        }
    }
    return std::nullopt;
}

Point centroid(const Mesh& mesh, const korval::Tri6& element) {
    const Point a = corner(mesh, element, 0), b = corner(mesh, element, 1), c = corner(mesh, element, 2);
    return {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0};
}

// What every multi-region mesh must show.
struct RegionMeshFacts {
    bool counter_clockwise = true;
    bool midpoints = true;
    bool regions_by_centroid = true;  // each element's region is the rule's answer at its centroid
    // Every corner edge belongs to one or two elements, which share its mid-side node.
    bool edges_shared = true;
    // The longest edge of one element with a region beside it (a short step away):
    // a gap, a hanging node or an overlap inside the meshed area; 0 when none.
    double longest_inner_open_edge = 0.0;
    bool conforming() const { return edges_shared && longest_inner_open_edge == 0.0; }
    std::vector<double> region_area;     // summed corner-triangle areas
    std::vector<double> region_largest;  // largest corner-triangle area
};

RegionMeshFacts region_mesh_facts(const Mesh& mesh, const std::vector<Geometry>& regions) {
    RegionMeshFacts facts;
    facts.region_area.assign(regions.size(), 0.0);
    facts.region_largest.assign(regions.size(), 0.0);
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::pair<std::size_t, int>>> edges;
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
        const korval::Tri6& element = mesh.elements[e];
        facts.counter_clockwise = facts.counter_clockwise && corners_counter_clockwise(mesh, element);
        facts.midpoints = facts.midpoints && midpoints_exact(mesh, element);
        for (int k = 0; k < 3; ++k) edges[std::minmax(element[k], element[(k + 1) % 3])].emplace_back(e, k);
        const std::uint64_t r = mesh.regions[e];
        facts.regions_by_centroid = facts.regions_by_centroid && plain_region_of(centroid(mesh, element), regions) == r;
        if (r >= regions.size()) continue;
        const double area = element_area(mesh, element);
        facts.region_area[r] += area;
        facts.region_largest[r] = std::max(facts.region_largest[r], area);
    }
    for (const auto& [key, users] : edges) {
        if (users.size() > 2) facts.edges_shared = false;
        if (users.size() == 2) {
            const auto [e0, k0] = users[0];
            const auto [e1, k1] = users[1];
            facts.edges_shared = facts.edges_shared && mesh.elements[e0][3 + k0] == mesh.elements[e1][3 + k1];
        }
        if (users.size() != 1) continue;
        // The element lies left of its counter-clockwise edge p -> q: step right.
        const Point p = mesh.nodes[key.first], q = mesh.nodes[key.second];
        const auto [e, k] = users[0];
        const Point from = corner(mesh, mesh.elements[e], k), to = corner(mesh, mesh.elements[e], (k + 1) % 3);
        const double step = 1e-3;
        const Point beside{(p.x + q.x) / 2 + step * (to.y - from.y), (p.y + q.y) / 2 - step * (to.x - from.x)};
        if (plain_region_of(beside, regions)) {
            facts.longest_inner_open_edge = std::max(facts.longest_inner_open_edge, std::hypot(q.x - p.x, q.y - p.y));
        }
    }
    return facts;
}

}  // namespace

KTEST(region_mesh_two_squares_of_one_size_in_one_pass) {
    const std::vector<Geometry> regions = {square(0, 0, 10), square(10, 0, 10)};
    const std::vector<double> sizes = {100, 100};
    int passes = 0;
    const auto result = mesh_regions(regions, sizes, kOptions, passes);
    CHECK(result.ok());
    CHECK_EQ(passes, 1);
    const Mesh& mesh = result.value();
    // Each square is halved by a diagonal.
    CHECK_EQ(mesh.elements.size(), std::size_t{4});
    CHECK_EQ(mesh.n_corner_nodes, std::uint64_t{6});
    CHECK_EQ(mesh.max_area, 50.0);
    CHECK_NEAR(mesh.min_angle_deg, 45.0, 1e-12);
    CHECK(std::count(mesh.regions.begin(), mesh.regions.end(), 0) == 2);
    CHECK(std::count(mesh.regions.begin(), mesh.regions.end(), 1) == 2);
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
        const double x0 = 10.0 * static_cast<double>(mesh.regions[e]);
        for (int k = 0; k < 6; ++k) {
            const Point p = mesh.nodes[mesh.elements[e][k]];
            CHECK(p.x >= x0 && p.x <= x0 + 10 && p.y >= 0 && p.y <= 10);  // wholly in its square
        }
    }
    // The shared edge's three nodes are used by elements of both regions.
    for (std::uint64_t node = 0; node < mesh.nodes.size(); ++node) {
        if (mesh.nodes[node].x != 10.0) continue;
        bool used[2] = {false, false};
        for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
            const korval::Tri6& element = mesh.elements[e];
            const bool uses = std::find(element.begin(), element.end(), node) != element.end();
            used[mesh.regions[e]] = used[mesh.regions[e]] || uses;
        }
        CHECK(used[0] && used[1]);
    }
    const RegionMeshFacts facts = region_mesh_facts(mesh, regions);
    CHECK(facts.counter_clockwise && facts.midpoints && facts.regions_by_centroid && facts.conforming());
}

KTEST(region_mesh_sizes_per_region) {
    // Two squares side by side, a square with a hole, the same with a bar filling the
    // hole, an L and a square apart (notch and gap are never elements), and two
    // squares overlapping (the overlap goes to the first).
    const Geometry holed = single(rectangle(0, 0, 10, 10), {reversed(rectangle(3, 3, 7, 7))});
    const Geometry ell = single({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}});
    struct Case {
        std::vector<Geometry> regions;
        std::vector<double> sizes;
        std::vector<double> areas;
        int passes;
    };
    const Case cases[] = {
        {{square(0, 0, 10), square(10, 0, 10)}, {100, 5}, {100, 100}, 3},
        {{square(0, 0, 10), square(10, 0, 10)}, {5, 100}, {100, 100}, 3},
        {{square(0, 0, 10), square(10, 0, 10)}, {3, 0.7}, {100, 100}, 4},
        {{holed}, {4}, {84}, 1},
        {{holed, square(3, 3, 4)}, {4, 0.5}, {84, 16}, 3},
        {{ell, square(20, 0, 4)}, {2, 1}, {64, 16}, 2},
        {{square(0, 0, 10), square(5, 5, 10)}, {10, 3}, {100, 75}, 2},
    };
    for (const Case& c : cases) {
        int passes = 0;
        const auto result = mesh_regions(c.regions, c.sizes, kOptions, passes);
        CHECK_EQ(failure_text(result), std::string("(no failure)"));
        // The refinement to the coarsest size meets the coarsest regions in one pass;
        // each further pass brings the others closer by their centroid points.
        CHECK_EQ(passes, c.passes);
        const Mesh& mesh = result.value();
        const RegionMeshFacts facts = region_mesh_facts(mesh, c.regions);
        CHECK(facts.counter_clockwise && facts.midpoints && facts.regions_by_centroid && facts.conforming());
        for (std::size_t r = 0; r < c.regions.size(); ++r) {
            CHECK_NEAR(facts.region_area[r], c.areas[r], 1e-9 * c.areas[r]);
            const double bound = std::isnan(c.sizes[r]) ? 100.0 : c.sizes[r];
            CHECK(facts.region_largest[r] <= bound);
        }
        CHECK(mesh.max_area <= *std::max_element(c.sizes.begin(), c.sizes.end()));
        CHECK(mesh.min_angle_deg >= 30.0 - 1e-6);
    }
}

KTEST(region_mesh_of_one_region_is_that_of_the_single_mesher) {
    // One region without holes: the same triangulation, refined alike, every face an
    // element. The dents (a vertex a hair inside a straight edge of the outline)
    // leave slivers between the outline and the convex hull, which are no part of
    // any region and are not refined.
    for (double dent : {0.0, 1e-2, 1e-3, 1e-5, 1e-9}) {
        const Geometry outline =
            single({{0, 0}, {50, dent}, {100, 0}, {100, 100}, {60, 100}, {50, 100 - dent}, {0, 100}});
        const auto single_mesh = korval::mesh_geometry(outline, {10, 30, 200000}, {});
        const auto region_mesh = mesh_regions(std::vector<Geometry>{outline}, std::vector<double>{10}, kOptions);
        CHECK(single_mesh.ok() && region_mesh.ok());
        CHECK(region_mesh.value().nodes == single_mesh.value().nodes);
        CHECK(region_mesh.value().elements == single_mesh.value().elements);
        CHECK_EQ(region_mesh.value().n_corner_nodes, single_mesh.value().n_corner_nodes);
        // With a second region beside the dented edge.
        const std::vector<Geometry> regions = {outline, single(rectangle(100, 0, 120, 100))};
        const auto pair = mesh_regions(regions, std::vector<double>{10, 10}, kOptions);
        CHECK(pair.ok());
        const RegionMeshFacts facts = region_mesh_facts(pair.value(), regions);
        CHECK(facts.counter_clockwise && facts.regions_by_centroid && facts.conforming());
        CHECK_NEAR(facts.region_area[0] + facts.region_area[1], 12000 - 80 * dent, 1e-9);
    }
}

KTEST(region_mesh_merges_vertices_closer_than_the_tolerance) {
    // The tolerance is 20 * 1e-7 mm. A second square set off by 1e-7 is snapped onto
    // the first and the two share their nodes along the edge; set off by 1e-4 (meshed
    // without angle condition: the gap is refined too) they share none.
    const std::vector<double> sizes = {10, 10};
    for (auto [offset, min_angle] : {std::pair{1e-7, 30.0}, {1e-4, 0.0}}) {
        const std::vector<Geometry> regions = {square(0, 0, 10), single(rectangle(10 + offset, 0, 20, 10))};
        const auto result = mesh_regions(regions, sizes, {1.0, min_angle, 200000});
        CHECK(result.ok());
        const Mesh& mesh = result.value();
        std::vector<int> used_by(mesh.nodes.size(), 0);  // bit r: used by region r
        for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
            for (std::uint64_t node : mesh.elements[e]) used_by[node] |= 1 << mesh.regions[e];
        }
        const bool shared = std::count(used_by.begin(), used_by.end(), 3) > 0;
        CHECK_EQ(shared, offset < 2e-6);
        const RegionMeshFacts facts = region_mesh_facts(mesh, regions);
        CHECK(facts.counter_clockwise && facts.regions_by_centroid);
        if (shared) CHECK(facts.conforming());
    }
}

KTEST(region_mesh_of_overlapping_corners_splits_crossing_constraints) {
    // An overlap of 1e-5 x 5e-5 (area 5e-10) is kept in both regions, and is thicker
    // than the snapping tolerance: the outlines cross twice, and each crossing
    // becomes a vertex of both.
    const Geometry a = square(0, 0, 10);
    const Geometry b = square(10 - 1e-5, 10 - 5e-5, 10);
    korval::cdt::ConstrainedDelaunay triangulation;
    CHECK(!triangulation.insert_constraint_ring(rectangle(0, 0, 10, 10)));
    CHECK(!triangulation.insert_constraint_ring(rectangle(10 - 1e-5, 10 - 5e-5, 20 - 1e-5, 20 - 5e-5)));
    CHECK_EQ(triangulation.vertex_count(), std::size_t{10});
    CHECK(!korval::cdt::find_invariant_violation(triangulation));
    korval::cdt::RefineOptions refine_options;
    refine_options.criteria = {10.0, korval::radius_edge_bound(30.0)};
    refine_options.max_added_vertices = 200000;
    refine_options.faces = korval::cdt::RefinedFaces::Enclosed;
    CHECK(korval::cdt::refine(triangulation, refine_options).completed);
    CHECK(!korval::cdt::find_invariant_violation(triangulation));

    const std::vector<Geometry> regions = {a, b};
    for (const std::vector<double>& sizes : {std::vector<double>{10, 10}, std::vector<double>{100, 1}}) {
        const auto result = mesh_regions(regions, sizes, kOptions);
        CHECK_EQ(failure_text(result), std::string("(no failure)"));
        const RegionMeshFacts facts = region_mesh_facts(result.value(), regions);
        CHECK(facts.counter_clockwise && facts.midpoints && facts.regions_by_centroid && facts.conforming());
        CHECK_NEAR(facts.region_area[0], 100.0, 1e-9);
        CHECK_NEAR(facts.region_area[1], 100.0 - 5e-10, 1e-9);
    }
}

KTEST(region_mesh_failures) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // A region that fails at the first ring insertion, so that a failure about the
    // sizes shows they were refused before any pass.
    const Geometry not_a_number = single({{0, 0}, {1, 0}, {nan, 1}});
    const Geometry collapsed{{Polygon{{{0, 0}, {1, 1}, {0, 0}}, {}}}};
    const Geometry thin = single(rectangle(0, 0, 100, 1));
    const std::string sizing = "mesh refinement did not converge: composite per-region sizing did not converge";
    const std::string not_finite = "mesh refinement did not converge: ";
    struct Case {
        std::vector<Geometry> regions;
        std::vector<double> sizes;
        MeshOptions options;
        std::string message;
        int passes;  // sizes that cannot be met are refused before the first
    };
    const Case cases[] = {
        {{}, {}, kOptions, "non-positive material area: no regions to mesh", 0},
        {{square(0, 0, 10), not_a_number}, {100, 0}, kOptions, sizing, 0},
        {{not_a_number}, {-1}, kOptions, sizing, 0},
        {{not_a_number}, {nan}, kOptions, not_finite + "region 0 max_area=NaN is not a finite element area", 0},
        {{square(0, 0, 10), not_a_number}, {100, nan}, kOptions,
         not_finite + "region 1 max_area=NaN is not a finite element area", 0},
        {{not_a_number}, {-inf}, kOptions, not_finite + "region 0 max_area=-inf is not a finite element area", 0},
        {{thin}, {inf}, kOptions, not_finite + "region 0 max_area=inf is not a finite element area", 0},
        {{not_a_number}, {100}, kOptions, "degenerate polygon: constraint ring: NAN", 1},
        {{collapsed}, {1}, kOptions, "empty mesh: no interior triangles after refinement", 1},
        {{thin}, {1e9}, {1.0, 30.0, 3},
         "mesh refinement did not converge: composite mesh exceeded 3 added vertices at coarsest "
         "max_area=1000000000, min_angle=30 deg", 1},
    };
    for (const Case& c : cases) {
        int passes = -1;
        CHECK_EQ(failure_text(mesh_regions(c.regions, c.sizes, c.options, passes)), c.message);
        CHECK_EQ(passes, c.passes);
    }

    std::string panic_text = "(no panic)";
    try {
        (void)mesh_regions(std::vector<Geometry>{square(0, 0, 1), square(1, 0, 1)}, std::vector<double>{1}, kOptions);
    } catch (const korval::Panic& failure) {
        panic_text = failure.message;
    }
    CHECK_EQ(panic_text, std::string("one max-area per region"));
}

KTEST(region_mesh_does_not_depend_on_the_worker_count) {
    const std::vector<Geometry> regions = {single(rectangle(0, 0, 40, 40), {reversed(rectangle(10, 10, 30, 30))}),
                                           square(10, 10, 20), square(40, 0, 10)};
    const std::vector<double> sizes = {4, 0.3, 1};
    const auto one = fea_test::with_threads(1, [&] { return mesh_regions(regions, sizes, kOptions); });
    const auto four = fea_test::with_threads(4, [&] { return mesh_regions(regions, sizes, kOptions); });
    CHECK(one.ok() && four.ok());
    CHECK(one.value().nodes == four.value().nodes);
    CHECK(one.value().elements == four.value().elements);
    CHECK(one.value().regions == four.value().regions);
}

KTEST(region_mesh_of_material_regions_is_that_of_their_geometries) {
    const std::vector<Geometry> geometries = {single(rectangle(0, 0, 10, 10), {reversed(rectangle(3, 3, 7, 7))}),
                                              square(3, 3, 4)};
    const std::vector<korval::MaterialRegion> regions = {{geometries[0], {"C30", 33000, 0.2, 30, 2.5e-9}},
                                                         {geometries[1], {"S355", 210000, 0.3, 355, 7.85e-9}}};
    const std::vector<double> sizes = {3, 0.4};
    const auto direct = mesh_regions(geometries, sizes, kOptions);
    auto local = korval::mesh_composite_regions(regions, sizes, kOptions);
    CHECK(direct.ok() && local.ok());
    const korval::Mesh composite = korval::global_mesh(std::move(local).value());
    CHECK(direct.value().nodes == composite.nodes);
    CHECK(direct.value().elements == composite.elements);
    CHECK(direct.value().regions == composite.regions);
}

KTEST(region_mesh_of_crossing_outlines) {
    // Regions that overlap are meshed as they are: every crossing of two outlines
    // becomes a vertex, or the call fails as a degenerate polygon; it never loops.
    // Random stars on a coarse grid (crossings through vertices, shared and
    // overlapping edges), and a tip poking 1e-13 into a square (two crossings
    // 2e-14 apart).
    std::vector<std::pair<std::vector<Geometry>, std::vector<double>>> inputs;
    for (std::uint64_t seed = 0; seed < 24; ++seed) {
        std::mt19937_64 random(seed);
        std::vector<Geometry> regions;
        std::vector<double> sizes;
        for (int k = 0; k < 3; ++k) {
            std::vector<Point> star = random_star(random, 5 + static_cast<int>(random() % 12), 3.0 * k, 0, 2, 6);
            if (seed % 2 == 0) {
                for (Point& p : star) p = {std::round(p.x), std::round(p.y)};
            }
            regions.push_back(single(star));
            sizes.push_back(0.5 + static_cast<double>(random() % 4));
        }
        inputs.emplace_back(regions, sizes);
    }
    inputs.push_back({{square(0, 0, 10), single({{10 - 1e-13, 5}, {20, 4}, {20, 6}})}, {10, 10}});

    int meshed = 0;
    for (const auto& [regions, sizes] : inputs) {
        const auto result = mesh_regions(regions, sizes, kOptions);
        if (!result.ok()) {
            CHECK_EQ(result.error().message().rfind("degenerate polygon: ", 0), std::size_t{0});
            continue;
        }
        ++meshed;
        const RegionMeshFacts facts = region_mesh_facts(result.value(), regions);
        CHECK(facts.counter_clockwise && facts.midpoints && facts.regions_by_centroid && facts.edges_shared);
        // Where three outlines cross at one point, their crossings are rounded apart
        // and may leave faces of a few units in the last place whose centroid lies
        // on an outline: such a face belongs to no region. The tip 1e-13 deep, meshed
        // about the centre of the outlines' box where its crossings are resolved to
        // far finer than the units of 10, leaves such edges of 2.3e-13 once moved back.
        CHECK(facts.longest_inner_open_edge < 1e-12);
        for (std::size_t r = 0; r < regions.size(); ++r) CHECK(facts.region_largest[r] <= sizes[r]);
    }
    CHECK(meshed > 20);
}
