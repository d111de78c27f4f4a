// Delaunay refinement on the triangulation itself: invariants afterwards, the
// quality it reaches, the excluded faces, the vertex cap, the whole-plane mode.
#include <cmath>
#include <random>
#include <string>

#include "ktest.hpp"
#include "mesh/delaunay.hpp"
#include "mesh/invariants.hpp"
#include "mesh/refinement.hpp"
#include "mesh_test_support.hpp"

using namespace korval::cdt;
using korval::Point;

namespace {

std::string violation(const ConstrainedDelaunay& triangulation) {
    const auto found = find_invariant_violation(triangulation);
    return found ? *found : "";
}

RefineOptions options(double max_area, double min_angle_deg, std::uint64_t cap,
                      RefinedFaces faces = RefinedFaces::Inside) {
    RefineOptions o;
    o.criteria.max_area = max_area;
    o.criteria.max_radius_edge_ratio = min_angle_deg == 0 ? INFINITY : 0.5 / std::sin(min_angle_deg * 0.017453292519943295);
    o.max_added_vertices = cap;
    o.faces = faces;
    return o;
}

}  // namespace

KTEST(refinement_keeps_a_constrained_delaunay_triangulation) {
    // Random star-shaped domains with holes; after refinement the structure is
    // valid, every domain triangle meets the area bound, and the excluded faces are
    // exactly the triangles outside.
    for (std::uint64_t seed = 100; seed < 112; ++seed) {
        std::mt19937_64 random(seed);
        ConstrainedDelaunay triangulation;
        const auto outer = mesh_test::random_star(random, 12 + static_cast<int>(seed % 20), 0, 0, 4, 10);
        const auto hole = mesh_test::reversed(mesh_test::random_star(random, 9, 0.5, 0.5, 0.5, 2));
        CHECK(!triangulation.insert_constraint_ring(outer));
        CHECK(!triangulation.insert_constraint_ring(hole));
        CHECK_EQ(violation(triangulation), std::string());
        const double max_area = 0.05 + 0.5 * static_cast<double>(seed % 5);
        const RefineOutcome outcome = refine(triangulation, options(max_area, 30, 100000));
        CHECK(outcome.completed);
        CHECK(outcome.added_vertices > 0);
        CHECK_EQ(violation(triangulation), std::string());

        const std::vector<TriangleId> faces = triangulation.finite_triangles();
        std::vector<bool> excluded(faces.size() + 1, false);
        std::size_t previous = 0;
        for (std::size_t f : outcome.excluded_faces) {
            CHECK(f > previous && f <= faces.size());  // ascending, never the unbounded face
            previous = f;
            excluded[f] = true;
        }
        const Triangulation& topology = triangulation.topology();
        for (std::size_t f = 1; f <= faces.size(); ++f) {
            const TriangleId t = faces[f - 1];
            CHECK_EQ(excluded[f], topology.is_outside(t));
            const Point a = triangulation.position(topology.corner(t, 0));
            const Point b = triangulation.position(topology.corner(t, 1));
            const Point c = triangulation.position(topology.corner(t, 2));
            const Point centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
            const bool in_domain = mesh_test::inside_ring(centroid, mesh_test::closed(outer)) &&
                                   !mesh_test::inside_ring(centroid, mesh_test::closed(hole));
            CHECK_EQ(in_domain, !excluded[f]);
            if (!excluded[f]) CHECK(0.5 * korval::orient2d(a, b, c) <= max_area);
        }
    }
}

KTEST(refinement_stops_at_the_vertex_cap) {
    ConstrainedDelaunay triangulation;
    CHECK(!triangulation.insert_constraint_ring(mesh_test::rectangle(0, 0, 10, 10)));
    const RefineOutcome capped = refine(triangulation, options(0.01, 30, 25));
    CHECK(!capped.completed);
    CHECK_EQ(capped.added_vertices, std::uint64_t{25});
    CHECK_EQ(violation(triangulation), std::string());

    // Reaching the cap exactly with nothing left to do still completes.
    ConstrainedDelaunay again;
    CHECK(!again.insert_constraint_ring(mesh_test::rectangle(0, 0, 10, 10)));
    const RefineOutcome free_run = refine(again, options(1.0, 30, 100000));
    CHECK(free_run.completed);
    ConstrainedDelaunay exact;
    CHECK(!exact.insert_constraint_ring(mesh_test::rectangle(0, 0, 10, 10)));
    const RefineOutcome at_cap = refine(exact, options(1.0, 30, free_run.added_vertices));
    CHECK(at_cap.completed);
    CHECK_EQ(at_cap.added_vertices, free_run.added_vertices);
}

KTEST(refinement_of_the_whole_triangulation) {
    // Without excluded faces every finite triangle is refined, including the notch
    // of an L outside its outline, and no face is reported excluded.
    ConstrainedDelaunay triangulation;
    CHECK(!triangulation.insert_constraint_ring(std::vector<Point>{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}));
    const RefineOutcome outcome = refine(triangulation, options(0.1, 30, 100000, RefinedFaces::All));
    CHECK(outcome.completed);
    CHECK(outcome.excluded_faces.empty());
    CHECK_EQ(violation(triangulation), std::string());
    const Triangulation& topology = triangulation.topology();
    double covered = 0.0;
    for (TriangleId t : triangulation.finite_triangles()) {
        const Point a = triangulation.position(topology.corner(t, 0));
        const Point b = triangulation.position(topology.corner(t, 1));
        const Point c = triangulation.position(topology.corner(t, 2));
        const double area = 0.5 * korval::orient2d(a, b, c);
        CHECK(area <= 0.1);
        covered += area;
    }
    CHECK_NEAR(covered, 16.0 - 4.5, 1e-9);  // the convex hull: the square less the corner beyond the notch
}

KTEST(refinement_of_the_enclosed_triangles) {
    // Rings enclose everything but the notch of the L and the sliver between its
    // bottom edge, dented by 1e-3, and the convex hull: those faces are left as they
    // are and reported excluded, while the hole and the island in it are refined.
    // (Refining the sliver as well takes some 460000 vertices.)
    ConstrainedDelaunay triangulation;
    CHECK(!triangulation.insert_constraint_ring(
        std::vector<Point>{{0, 0}, {50, 1e-3}, {100, 0}, {100, 25}, {25, 25}, {25, 100}, {0, 100}}));
    CHECK(!triangulation.insert_constraint_ring(mesh_test::reversed(mesh_test::rectangle(5, 40, 20, 90))));
    CHECK(!triangulation.insert_constraint_ring(mesh_test::rectangle(10, 50, 15, 80)));
    const RefineOutcome outcome = refine(triangulation, options(10, 30, 100000, RefinedFaces::Enclosed));
    CHECK(outcome.completed);
    CHECK(outcome.added_vertices < 1000);
    CHECK_EQ(violation(triangulation), std::string());
    const Triangulation& topology = triangulation.topology();
    const std::vector<TriangleId> faces = triangulation.finite_triangles();
    std::vector<bool> excluded(faces.size() + 1, false);
    for (std::size_t f : outcome.excluded_faces) excluded[f] = true;
    double refined = 0.0, left = 0.0;
    for (std::size_t f = 1; f <= faces.size(); ++f) {
        const TriangleId t = faces[f - 1];
        const Point a = triangulation.position(topology.corner(t, 0));
        const Point b = triangulation.position(topology.corner(t, 1));
        const Point c = triangulation.position(topology.corner(t, 2));
        const double area = 0.5 * korval::orient2d(a, b, c);
        CHECK_EQ(excluded[f], topology.is_outside(t));
        if (excluded[f]) {
            left += area;
        } else {
            CHECK(area <= 10);
            refined += area;
        }
    }
    CHECK_NEAR(refined, 4375 - 0.05, 1e-9);  // the L less the dent, its hole included
    CHECK_NEAR(left, 75 * 75 / 2.0 + 0.05, 1e-9);  // the notch and the sliver under the dent
}

KTEST(refinement_without_bad_triangles_adds_nothing) {
    ConstrainedDelaunay triangulation;
    CHECK(!triangulation.insert_constraint_ring(std::vector<Point>{{0, 0}, {2, 0}, {1, 1.7320508075688772}}));
    const RefineOutcome outcome = refine(triangulation, options(10.0, 30, 0));
    CHECK(outcome.completed);
    CHECK_EQ(outcome.added_vertices, std::uint64_t{0});
    // Nothing to refine at all: collinear input has no triangles.
    ConstrainedDelaunay line;
    CHECK(!line.insert_constraint_ring(std::vector<Point>{{0, 0}, {1, 1}, {2, 2}}));
    CHECK(refine(line, options(0.1, 30, 10)).completed);
    CHECK(line.finite_triangles().empty());
}
