// Stresses at points: interpolation of the element field, the lowest-numbered
// element on shared edges and nodes, the tolerance at the outline, and points
// outside the section.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "stress/point_stress.hpp"
#include "stress/section_stress.hpp"
#include "stress_test_support.hpp"

using namespace korval;
using namespace fea_test;
using namespace stress_test;

namespace {

std::vector<PointStress> stresses_at(const SolvedSection& s, const LoadCase& load, const std::vector<Point>& points) {
    auto result = stress_at_points(s, load, points);
    if (!result.ok()) ktest::fail("stress_at failed: " + result.error().message(), std::source_location::current());
    return std::move(result).value();
}

}  // namespace

KTEST(point_stresses_reproduce_axial_and_bending_fields_and_echo_the_points) {
    // Quadratic interpolation reproduces the linear bending field exactly (up to
    // rounding) anywhere in an element, not only at nodes.
    const Geometry tube = ngon_tube(30, 70, 35);
    const SolvedSection t = solve(tube, 20.0);
    const double ixx = t.moments.ixx, area = t.moments.area;
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> radius(36.0, 64.0), angle(0.0, 6.283185307179586);
    std::vector<Point> points;
    for (int i = 0; i < 200; ++i) {
        const double r = radius(random), a = angle(random);
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    LoadCase load;
    load.n = -3.0e4;
    load.mxx = 2.0e6;
    const std::vector<PointStress> result = stresses_at(t, load, points);
    CHECK_EQ(result.size(), points.size());
    const double scale = std::fabs(load.n / area) + std::fabs(load.mxx * 70 / ixx);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointStress& p = result[i];
        CHECK_EQ(p.x, points[i].x);
        CHECK_EQ(p.y, points[i].y);
        const double expected = load.n / area + load.mxx * (points[i].y - t.moments.cy) / ixx;
        CHECK(close_to(p.sig_zz, expected, scale, 1e-9));
        CHECK_EQ(p.sig_zxy, 0.0);
        CHECK_EQ(p.sig_vm, std::fabs(p.sig_zz));
        CHECK(p.sig_11 >= 0.0 && p.sig_33 <= 0.0 && p.sig_11 + p.sig_33 == p.sig_zz);
    }
    // Only n: n / A everywhere.
    LoadCase axial;
    axial.n = 5.0e4;
    for (const PointStress& p : stresses_at(t, axial, points)) {
        CHECK_NEAR(p.sig_zz, axial.n / area, 1e-13 * axial.n / area);
        CHECK_NEAR(p.sig_vm, axial.n / area, 1e-13 * axial.n / area);
    }
}

KTEST(points_on_shared_nodes_and_edges_take_the_lowest_numbered_element) {
    const SolvedSection s = solve(channel(100, 50, 8, 6), 15.0);
    const std::size_t nodes = s.mesh.nodes.size();
    // The lowest element using each node: the only elements containing a node of a
    // sound mesh are those that use it (as a corner or on an edge).
    std::vector<std::size_t> lowest(nodes, s.mesh.elements.size());
    for (std::size_t e = s.mesh.elements.size(); e-- > 0;) {
        for (std::uint64_t node : s.mesh.elements[e]) lowest[node] = e;
    }
    LoadCase load;
    load.mzz = 1.0e5;
    load.vy = 2.0e3;
    const StressField field = section_stress(s, load).value();
    const std::vector<PointStress> at_nodes = stresses_at(s, load, s.mesh.nodes);
    const StressConstants constants = section_stress_constants(s);
    const StressMeshView view = section_stress_mesh(s);
    std::size_t differs_from_average = 0;
    double peak = 0.0;
    for (double v : field.slots[stress_slot::zxy]) peak = std::max(peak, v);
    for (std::size_t node = 0; node < nodes; ++node) {
        const std::size_t e = lowest[node];
        const std::optional<ElementHit> hit =
            ElementLocator(s.mesh.elements, s.centred_nodes)
                .locate({s.mesh.nodes[node].x - s.moments.cx, s.mesh.nodes[node].y - s.moments.cy});
        CHECK(hit && hit->element == e);
        // At a node the point value is that element's own nodal value.
        const ElementStresses own = element_stresses(gather_element(view, e), constants, load, 1.0, constants.nu);
        const int k = static_cast<int>(std::find(s.mesh.elements[e].begin(), s.mesh.elements[e].end(), node) -
                                       s.mesh.elements[e].begin());
        const NodeStresses& v = own[k];
        CHECK(close_to(at_nodes[node].sig_zx, v[stress_component::mzz_zx] + v[stress_component::vy_zx], peak, 1e-9));
        CHECK(close_to(at_nodes[node].sig_zy, v[stress_component::mzz_zy] + v[stress_component::vy_zy], peak, 1e-9));
        if (std::fabs(at_nodes[node].sig_zxy - field.slots[stress_slot::zxy][node]) > 1e-6 * peak) {
            ++differs_from_average;
        }
    }
    // Element values at a shared node are not its average.
    CHECK(differs_from_average > 0);
}

KTEST(points_outside_fail_naming_their_global_coordinates) {
    // A square tube from x = 100 to 140, y = -20 to 20, hole from 110 to 130.
    const Geometry tube{{Polygon{closed(rectangle_points(100, -20, 140, 20)),
                                 {closed({{110, -10}, {110, 10}, {130, 10}, {130, -10}})}}}};
    const SolvedSection s = solve(tube, 4.0);
    struct Case {
        Point p;
        std::string expected;  // empty: found
    };
    const std::string prefix = "point outside section domain: point (";
    const Case cases[] = {
        {{120, 0}, prefix + "120, 0) is outside the section mesh"},                // in the hole
        {{100, 2.5}, ""},                                                           // on the outline
        {{99.999, 2.5}, prefix + "99.999, 2.5) is outside the section mesh"},       // beyond it
        {{100 - 1e-12, 2.5}, ""},                                                   // within the tolerance
        {{140 + 1e-12, -20 - 1e-12}, ""},                                           // at a corner, just outside
        {{1e21, 0}, prefix + "1000000000000000000000, 0) is outside the section mesh"},
        {{-0.5, 1e-7}, prefix + "-0.5, 0.0000001) is outside the section mesh"},
    };
    for (const Case& c : cases) {
        const std::string outcome = failure_of(stress_at_points(s, LoadCase{.n = 1.0}, std::vector<Point>{c.p}));
        const std::string expected = c.expected.empty() ? "<ok>" : c.expected;
        if (outcome != expected) ktest::fail(outcome, std::source_location::current());
    }
    // The first point outside fails the whole call; no points give no results.
    CHECK_EQ(failure_of(stress_at_points(s, LoadCase{}, std::vector<Point>{{105, 0}, {120, 0}, {200, 0}})),
             prefix + "120, 0) is outside the section mesh");
    const auto none = stress_at_points(s, LoadCase{.mzz = 1.0}, {});
    CHECK(none.ok() && none->empty());
}
