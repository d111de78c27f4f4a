// resolve_composite_regions: later regions win, thresholds, snapping and
// T-junctions across regions, vanishing regions and the two failures.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "composite/region_resolution.hpp"
#include "geometry/geometry_support.hpp"
#include "ktest.hpp"

using korval::Geometry;
using korval::Material;
using korval::MaterialRegion;
using korval::Point;
using korval::Polygon;
using geometry_test::rectangle;
using geometry_test::region;

namespace {

MaterialRegion filled(Geometry geometry, const char* name) {
    return MaterialRegion{std::move(geometry), Material{name, 1.0, 0.3, 1.0, 1.0}};
}

// A region taken as given, not through the boolean engine, so that tests control
// every vertex.
MaterialRegion literal(std::vector<Point> exterior, const char* name, std::vector<std::vector<Point>> holes = {}) {
    Polygon polygon{exterior, {}};
    polygon.exterior.push_back(exterior.front());
    for (auto& hole : holes) {
        hole.push_back(hole.front());
        polygon.holes.push_back(hole);
    }
    return filled(Geometry{{polygon}}, name);
}

std::vector<MaterialRegion> resolved(const std::vector<MaterialRegion>& input) {
    auto result = korval::resolve_composite_regions(input);
    if (!result.ok()) ktest::fail("resolution failed: " + result.error().message(), std::source_location::current());
    return std::move(result).value();
}

std::string failure(const std::vector<MaterialRegion>& input) {
    return geometry_test::failure_of(korval::resolve_composite_regions(input));
}

std::vector<std::string> names(const std::vector<MaterialRegion>& regions) {
    std::vector<std::string> out;
    for (const MaterialRegion& r : regions) out.push_back(r.material.name);
    return out;
}

bool has_vertex(const korval::Ring& ring, Point p) { return std::find(ring.begin(), ring.end(), p) != ring.end(); }

std::size_t corner_count(const korval::Ring& ring) { return korval::ring_corners(ring).size(); }

}  // namespace

KTEST(resolution_single_region_is_snapped_and_reclosed) {
    // Two corners 1e-7 apart merge (tol = 10 * 1e-7); no boolean operation runs.
    const auto out = resolved({literal({{0, 0}, {10, 0}, {10, 1e-7}, {10, 10}, {0, 10}}, "only")});
    CHECK(names(out) == std::vector<std::string>({"only"}));
    const korval::Ring& ring = out[0].geometry.polygons[0].exterior;
    CHECK_EQ(corner_count(ring), std::size_t{4});
    CHECK(ring.front() == ring.back());
    CHECK(!has_vertex(ring, {10, 1e-7}));
    CHECK_NEAR(korval::geometry_area(out[0].geometry), 100.0, 1e-9);
    CHECK(out[0].material.poissons_ratio == 0.3);
}

KTEST(resolution_later_regions_win) {
    const Geometry big = region({rectangle(0, 0, 10, 10)});
    const Geometry small = region({rectangle(2, 2, 4, 4)});
    // Identical regions: the first vanishes.
    CHECK(names(resolved({filled(big, "a"), filled(big, "b")})) == std::vector<std::string>({"b"}));
    // A later region inside an earlier one: the earlier gets a hole.
    const auto holed = resolved({filled(big, "outer"), filled(small, "inner")});
    CHECK(names(holed) == std::vector<std::string>({"outer", "inner"}));
    CHECK_EQ(holed[0].geometry.polygons[0].holes.size(), std::size_t{1});
    CHECK_NEAR(korval::geometry_area(holed[0].geometry), 96.0, 1e-9);
    // An earlier region inside a later one vanishes; a region after it survives.
    const auto covered = resolved({filled(small, "inner"), filled(big, "outer"), filled(region({rectangle(20, 0, 30, 5)}), "apart")});
    CHECK(names(covered) == std::vector<std::string>({"outer", "apart"}));
    // Partial overlap: only the overlap is lost, whatever the later region becomes.
    const auto partial = resolved({filled(region({rectangle(0, 0, 10, 10)}), "a"),
                                   filled(region({rectangle(5, 0, 15, 10)}), "b"),
                                   filled(region({rectangle(12, 0, 20, 10)}), "c")});
    CHECK_NEAR(korval::geometry_area(partial[0].geometry), 50.0, 1e-9);
    CHECK_NEAR(korval::geometry_area(partial[1].geometry), 70.0, 1e-9);
    CHECK_NEAR(korval::geometry_area(partial[2].geometry), 80.0, 1e-9);
}

KTEST(resolution_overlap_threshold_is_1e_minus_9) {
    // Two 10 x 10 squares overlapping in a 1e-5 x 5e-5 corner (area 5e-10): the
    // overlap stays in both, and no vertex moves (they lie 5e-5 apart, tol 2e-6).
    const double dx = 1e-5, dy = 5e-5;
    const auto kept = resolved({literal({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "a"),
                                literal({{10 - dx, 10 - dy}, {20 - dx, 10 - dy}, {20 - dx, 20 - dy}, {10 - dx, 20 - dy}}, "b")});
    CHECK(names(kept) == std::vector<std::string>({"a", "b"}));
    for (const MaterialRegion& r : kept) {
        CHECK_EQ(corner_count(r.geometry.polygons[0].exterior), std::size_t{4});
        CHECK_NEAR(korval::geometry_area(r.geometry), 100.0, 1e-9);
    }
    // Ten times the area (1e-4 x 5e-5): the first loses the corner.
    const auto cut = resolved({literal({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "a"),
                               literal({{10 - 1e-4, 10 - dy}, {20, 10 - dy}, {20, 20}, {10 - 1e-4, 20}}, "b")});
    CHECK_NEAR(korval::geometry_area(cut[0].geometry), 100.0 - 5e-9, 1e-11);
    CHECK_EQ(corner_count(cut[0].geometry.polygons[0].exterior), std::size_t{6});
}

KTEST(resolution_neighbours_share_their_boundary_vertices) {
    // B touches A along part of A's right edge: B's corner (10, 5) is inserted into
    // that edge of A, and B keeps its own shape. A's corner (10, 0) and B's corner
    // (10 + 5e-7, 0) are closer than tol (2e-6) and become A's point exactly.
    const auto out = resolved({literal({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "a"),
                               literal({{10 + 5e-7, 0}, {20, 0}, {20, 5}, {10, 5}}, "b")});
    CHECK(names(out) == std::vector<std::string>({"a", "b"}));
    const korval::Ring& a = out[0].geometry.polygons[0].exterior;
    const korval::Ring& b = out[1].geometry.polygons[0].exterior;
    CHECK_EQ(corner_count(a), std::size_t{5});
    CHECK(has_vertex(a, {10, 5}));
    CHECK(has_vertex(b, {10, 0}) && has_vertex(b, {10, 5}));
    CHECK(!has_vertex(b, {10 + 5e-7, 0}));
    CHECK_EQ(corner_count(b), std::size_t{4});
    CHECK_NEAR(korval::geometry_area(out[1].geometry), 50.0, 1e-5);
}

KTEST(resolution_collapsed_rings_are_dropped) {
    // tol = 1e4 * 1e-7 = 1e-3. A hole whose corners all lie within tol of one
    // another collapses and is dropped alone; the polygon stays whole.
    const auto no_hole = resolved({literal({{0, 0}, {1e4, 0}, {1e4, 1e4}, {0, 1e4}}, "slab",
                                           {{{5000, 5000}, {5000, 5000.0005}, {5000.0005, 5000.0005}, {5000.0005, 5000}}})});
    CHECK(no_hole[0].geometry.polygons[0].holes.empty());
    CHECK_EQ(korval::geometry_area(no_hole[0].geometry), 1e8);
    // A later sliver (area 2.5) whose exterior collapses to two points under the
    // wider tolerance (3e-3) vanishes silently.
    const auto dropped = resolved({literal({{0, 0}, {1e4, 0}, {1e4, 1e4}, {0, 1e4}}, "slab"),
                                   literal({{2e4, 0}, {3e4, 0}, {3e4, 5e-4}}, "sliver")});
    CHECK(names(dropped) == std::vector<std::string>({"slab"}));
}

KTEST(resolution_failures) {
    // The only region collapses: nothing survives.
    CHECK_EQ(failure({literal({{0, 0}, {1000, 0}, {1000, 1e-5}}, "sliver")}),
             std::string("non-positive material area: all material regions were subtracted away"));
    // A thin triangle whose apex lies within tol (1e-5) of its own base: the apex
    // is inserted into the base and the ring encloses nothing.
    CHECK_EQ(failure({literal({{0, 0}, {100, 0}, {50, 5e-6}}, "thin")}),
             std::string("non-positive material area: net area <= 0"));
    CHECK_EQ(failure({}), std::string("non-positive material area: all material regions were subtracted away"));
}
