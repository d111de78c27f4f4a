// The constrained Delaunay triangulation: point insertion, constraint edges, region
// labels, each followed by the invariant checker.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ktest.hpp"
#include "mesh/delaunay.hpp"
#include "mesh/invariants.hpp"
#include "mesh_test_support.hpp"

using namespace korval::cdt;
using korval::Point;

namespace {

// Returns the checker's message, or an empty string when it finds nothing, so that each CHECK_EQ
// against std::string() prints the broken invariant when it fails.
std::string violation(const ConstrainedDelaunay& triangulation) {
    const auto found = find_invariant_violation(triangulation);
    return found ? *found : "";
}

// Whether a and b are joined by a chain of constraint edges through vertices on the
// segment a-b (up to the rounding of crossing points placed on it).
bool constrained_path(const ConstrainedDelaunay& triangulation, VertexId a, VertexId b) {
    // Walks from a toward b one constraint edge at a time, rotating around the current vertex
    // through its triangles until it finds a usable edge; a false result means no such chain
    // exists.
    const Triangulation& topology = triangulation.topology();
    VertexId at = a;
    // Each step moves forward along a-b to a distinct vertex, so a path never needs more steps
    // than there are vertices; the guard also stops the walk if the steps ever cycle.
    for (std::size_t guard = 0; guard < triangulation.vertex_count() && at != b; ++guard) {
        const TriangleId start = topology.vertex_triangle(at);
        TriangleId t = start;
        VertexId next = kNoVertex;
        do {
            // i is the current vertex's corner in t and x is the following corner, so the edge
            // tested by is_constrained(t, i) joins at to x; edges to the infinite vertex are
            // skipped.
            const int i = topology.corner_index(t, at);
            const VertexId x = topology.corner(t, next_index(i));
            if (x != kInfinite && topology.is_constrained(t, i)) {
                const Point pa = triangulation.position(a), pb = triangulation.position(b);
                const Point px = triangulation.position(x), pat = triangulation.position(at);
                const double length2 = (pb.x - pa.x) * (pb.x - pa.x) + (pb.y - pa.y) * (pb.y - pa.y);
                // orient2d is the cross product of b - a and x - a, which equals |ab| times x's
                // distance from the line. The test therefore accepts x within about 1e-12 * |ab|
                // of the line. For |ab| = 10, that is within 1e-11 of it.
                const bool on_line = std::fabs(korval::orient2d(pa, pb, px)) <= 1e-12 * length2;
                // A positive dot product of x - at with b - at keeps the walk heading toward b.
                // Without it, a constrained edge back toward a could be taken and the walk would
                // bounce.
                const bool forward = (px.x - pat.x) * (pb.x - pat.x) + (px.y - pat.y) * (pb.y - pat.y) > 0.0;
                if (x == b || (on_line && forward)) next = x;
            }
            // Moves to the next triangle around at. The loop ends after a full turn, or as soon as
            // an edge in the current triangle qualified.
            t = topology.neighbour(t, previous_index(i));
        } while (t != start && next == kNoVertex);
        // None of the edges around at is both constrained and forward along a-b, so the chain
        // breaks here.
        if (next == kNoVertex) return false;
        at = next;
    }
    return at == b;
}

}  // namespace

// A repeated position returns the existing vertex instead of adding one, even when it is written
// as -0.0, which compares equal to 0.0. Two points cannot yet span an area, so is_planar stays
// false until a third, non-collinear point arrives.
KTEST(triangulation_point_insertion_and_refusals) {
    ConstrainedDelaunay triangulation;
    const VertexId a = triangulation.insert_point({0.0, 0.0}).vertex;
    CHECK_EQ(triangulation.insert_point({-0.0, 0.0}).vertex, a);  // the same position
    const VertexId b = triangulation.insert_point({1.0, 0.0}).vertex;
    CHECK(b != a);
    CHECK(!triangulation.is_planar());
    const VertexId c = triangulation.insert_point({0.0, 1.0}).vertex;
    CHECK(triangulation.is_planar());
    CHECK_EQ(triangulation.insert_point({1.0, 0.0}).vertex, b);
    CHECK_EQ(triangulation.insert_point({0.0, 1.0}).vertex, c);
    CHECK_EQ(triangulation.vertex_count(), std::size_t{3});

    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        Point p;
        const char* reason;
    };
    // The mixed cases fix the order of the reasons: NaN is reported before a too-large coordinate,
    // and a too-large one before a too-small one. A refused point adds no vertex, which is why the
    // count below rises only by the two boundary points.
    const Case refused[] = {
        {{nan, 0}, "NAN"},          {{0, nan}, "NAN"},       {{1e31, 0}, "TooLarge"},
        {{0, -inf}, "TooLarge"},    {{1e-31, 1}, "TooSmall"}, {{1, -1e-40}, "TooSmall"},
        {{nan, 1e31}, "NAN"},       {{1e-31, 1e31}, "TooLarge"},
    };
    for (const Case& refusal : refused) {
        const InsertedPoint result = triangulation.insert_point(refusal.p);
        CHECK(result.failure.has_value());
        CHECK_EQ(std::string(failure_name(*result.failure)), std::string(refusal.reason));
    }
    // The accepted range ends at its bounds, both included.
    CHECK(!triangulation.insert_point({kMaxCoordinate, -kMaxCoordinate}).failure);
    CHECK(!triangulation.insert_point({kMinCoordinate, 0.5}).failure);
    CHECK_EQ(triangulation.vertex_count(), std::size_t{5});
    CHECK_EQ(violation(triangulation), std::string());
}

// Each case is checked against the invariants every 97 insertions and at the end. Afterwards every
// input point, repeats included, must map back to its handle at exactly its stored position.
KTEST(triangulation_random_and_degenerate_point_sets) {
    // Random points, integer grids (many cocircular quadruples), points on a line
    // before the first one off it, and points outside the hull in a growing spiral.
    struct Case {
        const char* name;
        std::vector<Point> points;
    };
    std::vector<Case> cases;
    std::mt19937_64 random(3);
    // Takes the top 53 bits of a 64-bit draw and scales them by 2^-53, giving a uniform double in
    // [0, 1).
    auto uniform = [&]() { return static_cast<double>(random() >> 11) * 0x1p-53; };
    Case scattered{"random", {}};
    for (int i = 0; i < 2000; ++i) scattered.points.push_back({uniform() * 100, uniform() * 100});
    for (int i = 0; i < 200; ++i) scattered.points.push_back(scattered.points[i]);  // repeats
    cases.push_back(scattered);
    Case grid{"grid", {}};
    for (int i = 0; i < 30; ++i) {
        // 7 and 11 share no factor with 30, so (i * 7) % 30 and (j * 11) % 30 each permute 0..29.
        // Every node of the 30 x 30 integer grid therefore appears once, in scrambled order.
        for (int j = 0; j < 30; ++j) grid.points.push_back({static_cast<double>((i * 7) % 30), static_cast<double>((j * 11) % 30)});
    }
    cases.push_back(grid);
    Case line{"line first", {}};
    // (i * 37) % 300 permutes 0..299 because 37 and 300 are coprime. The 300 points all lie on one
    // line, with x = 0.5 + 0.1m and y = 0.25 + 0.05m, and are inserted out of order.
    for (int i = 0; i < 300; ++i) line.points.push_back({0.5 + 0.1 * ((i * 37) % 300), 0.25 + 0.05 * ((i * 37) % 300)});
    line.points.push_back({3.0, -7.0});
    line.points.push_back({0.5 + 0.1 * 150, 0.25 + 0.05 * 150});  // on the line again
    cases.push_back(line);
    Case spiral{"spiral", {}};
    for (int i = 0; i < 500; ++i) spiral.points.push_back({i * std::cos(i * 0.7), i * std::sin(i * 0.7)});
    cases.push_back(spiral);
    Case circle{"cocircular", {}};
    // 360 points on the unit circle, all cocircular, followed by the centre, which must connect to
    // them.
    for (int i = 0; i < 360; ++i) circle.points.push_back({std::cos(i * std::numbers::pi / 180), std::sin(i * std::numbers::pi / 180)});
    circle.points.push_back({0, 0});
    cases.push_back(circle);

    for (const Case& c : cases) {
        ConstrainedDelaunay triangulation;
        std::vector<VertexId> handles;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            handles.push_back(triangulation.insert_point(c.points[i]).vertex);
            if (i % 97 == 0) CHECK_EQ(violation(triangulation), std::string());
        }
        CHECK_EQ(violation(triangulation), std::string());
        // Every point is found again as the vertex it became.
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            CHECK_EQ(triangulation.insert_point(c.points[i]).vertex, handles[i]);
            CHECK(triangulation.position(handles[i]) == c.points[i]);
        }
    }
}

KTEST(triangulation_batch_insertion_makes_the_same_triangles) {
    // insert_points starts each walk near the point; the triangles must be those of
    // inserting the points one by one (vertex handles follow the order either way).
    // Scattered points, an integer grid (cocircular quadruples), repeats and refused
    // points, after constraint rings.
    std::mt19937_64 random(11);
    auto uniform = [&]() { return static_cast<double>(random() >> 11) * 0x1p-53; };
    std::vector<Point> points;
    // The scattered points fall in [1, 99), inside the outer ring, and the grid sits at x 2..41, y
    // 50..89. Both grid indices are permuted by multipliers coprime with 40. The 100 repeats copy
    // scattered points at indices 0, 17, ..., 1683.
    for (int i = 0; i < 3000; ++i) points.push_back({1 + uniform() * 98, 1 + uniform() * 98});
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) points.push_back({2.0 + (i * 13) % 40, 50.0 + (j * 7) % 40});
    }
    for (int i = 0; i < 100; ++i) points.push_back(points[i * 17]);
    points.push_back({std::nan(""), 3});
    points.push_back({1e-35, 3});

    // Builds a canonical form of each finite triangle. It rotates the corners to start at the
    // smallest handle, which keeps the orientation, and packs the constrained flags of the rotated
    // edges into bits 0..2 of entry[3]. After sorting, two triangulations compare equal whatever
    // order or ids their triangles are stored under.
    auto triangles = [](const ConstrainedDelaunay& triangulation) {
        std::vector<std::array<VertexId, 4>> list;  // corners from the smallest, constrained edges
        const Triangulation& topology = triangulation.topology();
        for (TriangleId t : triangulation.finite_triangles()) {
            int first = 0;
            for (int k = 1; k < 3; ++k) {
                if (topology.corner(t, k) < topology.corner(t, first)) first = k;
            }
            std::array<VertexId, 4> entry{};
            for (int k = 0; k < 3; ++k) {
                entry[k] = topology.corner(t, (first + k) % 3);
                entry[3] |= topology.is_constrained(t, (first + k) % 3) ? 1U << k : 0U;
            }
            list.push_back(entry);
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    ConstrainedDelaunay one_by_one, batch;
    // Both triangulations get the same two rings first, so the points are inserted into identical
    // constrained starting states.
    for (ConstrainedDelaunay* triangulation : {&one_by_one, &batch}) {
        CHECK(!triangulation->insert_constraint_ring(mesh_test::rectangle(0, 0, 100, 100)));
        CHECK(!triangulation->insert_constraint_ring(mesh_test::rectangle(20, 20, 30.5, 70.25)));
    }
    for (Point p : points) (void)one_by_one.insert_point(p);
    batch.insert_points(points);
    CHECK_EQ(violation(batch), std::string());
    CHECK_EQ(batch.vertex_count(), one_by_one.vertex_count());
    CHECK(triangles(batch) == triangles(one_by_one));
}

// The first three constraints hit every way an insertion can cross what is already there:
// collinear vertices, edges to be cut later, and earlier constraints. The fourth joins a vertex to
// itself and must succeed without effect.
KTEST(triangulation_constraint_edges) {
    ConstrainedDelaunay triangulation;
    std::vector<VertexId> v;
    // A row of points with a long edge over them, and a comb of near-vertical edges
    // that the long edges must cut through.
    for (int i = 0; i <= 10; ++i) v.push_back(triangulation.insert_point({static_cast<double>(i), 0.0}).vertex);
    std::vector<VertexId> top, bottom;
    for (int i = 0; i <= 10; ++i) {
        top.push_back(triangulation.insert_point({i + 0.3, 5.0 + 0.01 * i}).vertex);
        bottom.push_back(triangulation.insert_point({i + 0.1, -5.0 - 0.01 * i}).vertex);
    }
    const VertexId far_left = triangulation.insert_point({-3.0, 2.0}).vertex;
    const VertexId far_right = triangulation.insert_point({13.0, 1.0}).vertex;
    CHECK(!triangulation.insert_constraint(v[0], v[10]));             // through ten collinear vertices
    CHECK(!triangulation.insert_constraint(far_left, far_right));     // crosses the comb's future edges
    CHECK(!triangulation.insert_constraint(top[2], bottom[7]));       // crosses both constraints above
    CHECK(!triangulation.insert_constraint(top[5], top[5]));          // nothing
    CHECK_EQ(violation(triangulation), std::string());
    // The long edge runs along the row; the crossing edge split both earlier edges
    // (and was split) at two new vertices. Each stays a chain of constraint edges
    // from end to end.
    CHECK_EQ(triangulation.vertex_count(), std::size_t{11 + 22 + 2 + 2});
    // Each row pair stays constrained after the crossing edge passes between them. The crossing
    // edge meets the row at a new vertex, not at a row vertex.
    for (int i = 0; i < 10; ++i) CHECK(constrained_path(triangulation, v[i], v[i + 1]));
    CHECK(constrained_path(triangulation, v[0], v[10]));
    CHECK(constrained_path(triangulation, top[2], bottom[7]));
    CHECK(constrained_path(triangulation, far_left, far_right));
    // No constraint ever joined top[0] to bottom[0], so the walk must fail.
    CHECK(!constrained_path(triangulation, top[0], bottom[0]));
}

// The points at (4, 3) and (4, -3) give the segment a-b triangles on both sides before it is
// constrained.
KTEST(triangulation_point_on_a_constraint_splits_it) {
    ConstrainedDelaunay triangulation;
    const VertexId a = triangulation.insert_point({0, 0}).vertex;
    const VertexId b = triangulation.insert_point({8, 0}).vertex;
    triangulation.insert_point({4, 3});
    triangulation.insert_point({4, -3});
    CHECK(!triangulation.insert_constraint(a, b));
    // Inserting on the constrained segment must replace a-b with two constrained halves that meet
    // at the new vertex.
    const VertexId m = triangulation.insert_point({2, 0}).vertex;
    for (auto [from, to] : {std::pair{a, m}, std::pair{m, b}}) {
        const auto edge = triangulation.find_edge(from, to);
        CHECK(edge.has_value());
        CHECK(triangulation.topology().is_constrained(edge->triangle, edge->index));
    }
    CHECK(!triangulation.find_edge(a, b).has_value());
    CHECK_EQ(violation(triangulation), std::string());
}

KTEST(triangulation_regions_by_crossing_parity) {
    using mesh_test::rectangle;
    using mesh_test::reversed;
    struct Case {
        const char* name;
        std::vector<std::vector<Point>> rings;
        std::vector<Point> inside, outside;
    };
    const Case cases[] = {
        {"square with hole", {rectangle(0, 0, 10, 10), reversed(rectangle(3, 3, 7, 7))},
         {{1, 1}, {9, 5}}, {{5, 5}, {-1, 5}, {11, 11}}},
        {"island in the hole", {rectangle(0, 0, 10, 10), reversed(rectangle(2, 2, 8, 8)), rectangle(4, 4, 6, 6)},
         {{1, 1}, {5, 5}}, {{3, 3}, {7, 5}, {20, 0}}},
        {"two squares sharing an edge", {rectangle(0, 0, 1, 1), rectangle(1, 0, 2, 1)},
         {{0.5, 0.5}, {1.5, 0.5}}, {{3, 0.5}, {1, 2}}},
        {"L-shape notch", {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}},
         {{0.5, 3}, {3, 0.5}}, {{3, 3}, {2, 2}}},
        // A self-crossing ring (outside what a Geometry holds): the crossing becomes a
        // vertex and both lobes are inside.
        {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}},
         {{1, 2}, {3, 2}}, {{2, 3.5}, {2, 0.5}, {5, 2}}},
    };
    for (const Case& c : cases) {
        ConstrainedDelaunay triangulation;
        for (const auto& ring : c.rings) CHECK(!triangulation.insert_constraint_ring(ring));
        triangulation.label_regions();
        CHECK_EQ(violation(triangulation), std::string());
        // A point located outside the hull counts as outside. Otherwise the label of the triangle
        // that contains it decides.
        auto outside_at = [&](Point p) {
            const Location where = triangulation.locate(p, 0);
            if (where.kind == Location::Kind::OutsideHull) return true;
            return triangulation.topology().is_outside(where.triangle);
        };
        for (Point p : c.inside) CHECK(!outside_at(p));
        for (Point p : c.outside) CHECK(outside_at(p));
    }
}

KTEST(triangulation_regions_enclosed_by_constraints) {
    // Under the no-crossing rule whatever a ring encloses is inside, holes and
    // islands alike; only what is reached from the unbounded face without crossing a
    // constraint edge (a notch, the space around) is outside.
    ConstrainedDelaunay triangulation;
    for (const auto& ring : {mesh_test::rectangle(0, 0, 10, 10), mesh_test::reversed(mesh_test::rectangle(2, 2, 8, 8)),
                             mesh_test::rectangle(4, 4, 6, 6)}) {
        CHECK(!triangulation.insert_constraint_ring(ring));
    }
    const std::vector<Point> ell = {{12, 0}, {16, 0}, {16, 1}, {13, 1}, {13, 4}, {12, 4}};
    CHECK(!triangulation.insert_constraint_ring(ell));
    triangulation.label_regions(ConstrainedDelaunay::OutsideRule::NoCrossing);
    // (3, 5) lies in the hole ring and (5, 5) on the island; under this rule both are inside. (15,
    // 3) is in the L's notch, reached from the unbounded face without crossing any constraint.
    auto outside_at = [&](Point p) { return triangulation.topology().is_outside(triangulation.locate(p, 0).triangle); };
    for (Point p : {Point{1, 1}, Point{3, 5}, Point{5, 5}, Point{12.5, 3}, Point{15, 0.5}}) CHECK(!outside_at(p));
    for (Point p : {Point{11, 5}, Point{15, 3}, Point{14, 9}}) CHECK(outside_at(p));
}

KTEST(triangulation_walk_stops_at_constraints) {
    ConstrainedDelaunay triangulation;
    CHECK(!triangulation.insert_constraint_ring(mesh_test::rectangle(0, 0, 10, 10)));
    // Both points lie outside the ring, so the triangulation extends past the square's bottom and
    // top sides.
    const VertexId a = triangulation.insert_point({5, -5}).vertex;
    const VertexId b = triangulation.insert_point({5, 15}).vertex;
    (void)a;
    (void)b;
    const Location start = triangulation.locate({5, 5}, 0);
    CHECK(start.kind == Location::Kind::InTriangle || start.kind == Location::Kind::OnEdge);
    const TriangleId t = start.triangle;
    const Triangulation& topology = triangulation.topology();
    const Point p0 = triangulation.position(topology.corner(t, 0));
    const Point p1 = triangulation.position(topology.corner(t, 1));
    const Point p2 = triangulation.position(topology.corner(t, 2));
    // The walk starts from the triangle's centroid, which is strictly inside it, so it cannot
    // begin on an edge or a vertex.
    const Point centroid{(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3};
    const WalkResult inside = triangulation.walk(t, centroid, {2, 8});
    CHECK(inside.kind == WalkResult::Kind::Reached);
    // The target lies beyond the square's left side. The walk must stop at that constraint and
    // report it as a barrier: the triangle and an edge index whose endpoints are that corner and
    // the next one.
    const WalkResult beyond = triangulation.walk(t, centroid, {-3, 4});
    CHECK(beyond.kind == WalkResult::Kind::Blocked);
    const VertexId from = topology.corner(beyond.barrier.triangle, beyond.barrier.index);
    const VertexId to = topology.corner(beyond.barrier.triangle, next_index(beyond.barrier.index));
    CHECK(triangulation.position(from).x == 0.0 && triangulation.position(to).x == 0.0);  // the left side
}
