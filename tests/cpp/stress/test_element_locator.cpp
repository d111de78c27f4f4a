// The indexed element search gives the plain scan's answers to the bit: on a real
// mesh and on a hand-made one with every kind of awkward element, for random
// points, mesh nodes, points on edges and points just beside them.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "stress_test_support.hpp"

using namespace korval;
using namespace fea_test;
using namespace stress_test;

namespace {

// Queries that stress the edge cases: every node, points along every corner edge
// (ends included), nudged copies of those by a few ulps and by about the
// tolerance, random points over the box and beyond, and non-finite points.
std::vector<Point> awkward_points(std::span<const Tri6> elements, std::span<const Point> nodes, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<Point> points(nodes.begin(), nodes.end());
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    for (Point p : nodes) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x), ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Tri6& t : elements) {
        for (int k = 0; k < 3; ++k) {
            const Point a = nodes[t[k]], b = nodes[t[(k + 1) % 3]];
            const double s = unit(random);
            points.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)});
        }
    }
    const std::size_t base = points.size();
    for (std::size_t i = 0; i < base; i += 3) {
        const Point p = points[i];
        const double inf = std::numeric_limits<double>::infinity();
        points.push_back({std::nextafter(p.x, inf), std::nextafter(p.y, -inf)});
        points.push_back({std::nextafter(std::nextafter(p.x, -inf), -inf), p.y});
        const double nudge = 1e-9 * std::max(xmax - xmin, ymax - ymin) * (unit(random) - 0.5);
        points.push_back({p.x + nudge, p.y - nudge});
    }
    const double wx = xmax - xmin, wy = ymax - ymin;
    for (int i = 0; i < 4000; ++i) {
        points.push_back({xmin - 0.1 * wx + 1.2 * wx * unit(random), ymin - 0.1 * wy + 1.2 * wy * unit(random)});
    }
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (Point p : {Point{nan, 0.0}, Point{0.0, inf}, Point{-inf, inf}, Point{1e300, -1e300}}) points.push_back(p);
    return points;
}

// Answers must agree exactly: element index and all three coordinates.
void check_locator_matches_scan(std::span<const Tri6> elements, std::span<const Point> nodes, unsigned seed,
                                std::vector<Point> more_points = {}) {
    const ElementLocator locator(elements, nodes);
    std::vector<Point> points = awkward_points(elements, nodes, seed);
    points.insert(points.end(), more_points.begin(), more_points.end());
    std::size_t found = 0;
    for (Point p : points) {
        const std::optional<ElementHit> indexed = locator.locate(p);
        const std::optional<ElementHit> scanned = scan_for_element(elements, nodes, p);
        CHECK_EQ(indexed.has_value(), scanned.has_value());
        if (!indexed || !scanned) continue;
        ++found;
        CHECK_EQ(indexed->element, scanned->element);
        CHECK(std::memcmp(&indexed->at, &scanned->at, sizeof(Barycentric)) == 0);
    }
    CHECK(found > 0);
}

}  // namespace

KTEST(indexed_search_equals_a_scan_on_generated_meshes) {
    const SolvedSection tube = solve(ngon_tube(40, 80, 50), 8.0);
    check_locator_matches_scan(tube.mesh.elements, tube.centred_nodes, 1);
    const SolvedSection channel_mesh = solve(channel(300, 90, 12, 7), 25.0);
    check_locator_matches_scan(channel_mesh.mesh.elements, channel_mesh.mesh.nodes, 2);
    // Far from the origin: coordinates with few spare digits.
    const SolvedSection far = solve(rectangle(3, 2, 1.0e6, -2.0e6), 0.05);
    check_locator_matches_scan(far.mesh.elements, far.mesh.nodes, 3);
}

KTEST(indexed_search_equals_a_scan_on_awkward_elements) {
    // An imported mesh can hold anything: overlapping, clockwise, sliver,
    // degenerate, huge and non-finite elements. Mid-side nodes play no part in
    // the search, so every element uses node 0 for them.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<Point> nodes = {{0, 0}};
    std::vector<Tri6> elements;
    auto add = [&](Point a, Point b, Point c) {
        const auto first = static_cast<std::uint64_t>(nodes.size());
        nodes.insert(nodes.end(), {a, b, c});
        elements.push_back(Tri6{first, first + 1, first + 2, 0, 0, 0});
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0), size(0.5, 4.0);
    for (int i = 0; i < 300; ++i) {  // small, overlapping, either winding
        const Point a{coordinate(random), coordinate(random)};
        const double s = size(random);
        if (i % 2 == 0) add(a, {a.x + s, a.y + 0.3 * s}, {a.x + 0.2 * s, a.y + s});
        else add(a, {a.x + 0.2 * s, a.y + s}, {a.x + s, a.y + 0.3 * s});
    }
    add({-40, 0}, {40, 1e-8}, {0, 1e-7});            // sliver, aspect ~1e9
    // A diagonal needle, aspect ~1e12: rounding lets the test accept points some
    // 0.04 beyond its tip, far outside any reasonable box margin.
    add({1000, 1000}, {1000 - 1e-9, 1000 + 1e-9}, {0, 0});
    std::vector<Point> beyond_tip;
    std::uniform_real_distribution<double> along(0.0, 0.05), across(-1e-8, 1e-8);
    for (int i = 0; i < 2000; ++i) {
        const double t = along(random);
        beyond_tip.push_back({1000 + t, 1000 + t + across(random)});
    }
    add({-40, 1}, {40, 1 + 3e-5}, {0, 1 + 5e-5});    // near the conditioning bound
    add({0, 0}, {1e-7, 0}, {0, 1e-7});               // det below 1e-12: never found
    add({5, 5}, {5, 5}, {6, 7});                      // repeated corner
    add({-60, -60}, {60, -60}, {0, 60});             // covers everything
    add({1, 1}, {nan, 2}, {2, 1});                    // non-finite corners
    add({1, 1}, {inf, 2}, {2, 1});
    add({-inf, 0}, {inf, 0}, {0, inf});
    // Enough after the big one that it spans more cells than the grid copies an
    // element into.
    for (int i = 0; i < 2000; ++i) {
        const Point a{coordinate(random), coordinate(random)};
        add(a, {a.x + 1, a.y}, {a.x, a.y + 1});
    }
    check_locator_matches_scan(elements, nodes, 11, beyond_tip);
}

KTEST(no_elements_or_only_degenerate_ones_locate_nothing) {
    const std::vector<Point> nodes = {{0, 0}, {1, 0}, {2, 0}};
    const std::vector<Tri6> collinear = {Tri6{0, 1, 2, 0, 0, 0}};
    for (std::span<const Tri6> elements : {std::span<const Tri6>{}, std::span<const Tri6>(collinear)}) {
        const ElementLocator locator(elements, nodes);
        CHECK(!locator.locate({0.5, 0.0}).has_value());
        CHECK(!locator.locate({1.0, 0.0}).has_value());
    }
}
