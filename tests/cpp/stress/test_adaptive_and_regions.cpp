// The adaptive analysis with its error estimate, and the per-polygon analyses.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "geometry/measures.hpp"
#include "stress/adaptive_analysis.hpp"
#include "stress/warping_error.hpp"
#include "stress/warping_regions.hpp"
#include "stress_test_support.hpp"

using namespace korval;
using namespace fea_test;
using namespace stress_test;

namespace {

// Legs 100 long and 10 thick: the re-entrant corner dominates the error.
Geometry l_shape() {
    return Geometry{{Polygon{closed({{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}}), {}}}};
}

SolvedSection adaptive(const Section& section, double mesh_size, double target, std::uint64_t iterations) {
    Result<SolvedSection> solved = analyze_section_adaptive(section, mesh_size, target, iterations);
    if (!solved.ok()) ktest::fail("adaptive analysis failed: " + solved.error().message(), std::source_location::current());
    return std::move(solved).value();
}

bool same_warping(const WarpingResults& a, const WarpingResults& b) {
    return std::memcmp(&a, &b, sizeof(WarpingResults)) == 0;
}

}  // namespace

KTEST(adaptive_analysis_reaches_a_fine_uniform_torsion_constant_with_fewer_elements) {
    const Section section{l_shape(), kSteel};
    const SolvedSection fine = solve(l_shape(), 0.25);
    const double target = 5e-4;
    const SolvedSection refined = adaptive(section, 50.0, target, 12);
    CHECK(relative_error(refined.warping.j, fine.warping.j) < target);
    CHECK(refined.mesh.elements.size() < fine.mesh.elements.size());
    // The refinement went to the re-entrant corner: more elements there than in a
    // uniform mesh of the same size.
    const SolvedSection uniform = solve(l_shape(), 50.0);
    auto near_corner = [](const SolvedSection& s) {
        std::size_t count = 0;
        for (const Tri6& t : s.mesh.elements) {
            const Point c = s.mesh.nodes[t[0]];
            count += std::hypot(c.x - 10, c.y - 10) < 5.0;
        }
        return count;
    };
    CHECK(near_corner(refined) > 4 * near_corner(uniform));
    // The handle is a complete analysis: the stored properties match the geometry.
    CHECK_EQ(refined.moments.area, uniform.moments.area);
    CHECK_EQ(refined.centred_nodes.size(), refined.mesh.nodes.size());
}

KTEST(adaptive_analysis_with_one_round_is_the_plain_analysis) {
    const Section section{channel(120, 60, 10, 8), kSteel};
    const SolvedSection plain = solve(section.geometry, 40.0);
    for (std::uint64_t rounds : {0u, 1u}) {
        const SolvedSection once = adaptive(section, 40.0, 5e-4, rounds);
        CHECK(same_warping(once.warping, plain.warping));
        CHECK_EQ(once.mesh.elements.size(), plain.mesh.elements.size());
    }
    // With a zero target only identical successive values converge, so every round
    // runs and each adds vertices.
    const std::size_t two = adaptive(section, 40.0, 0.0, 2).mesh.elements.size();
    const std::size_t three = adaptive(section, 40.0, 0.0, 3).mesh.elements.size();
    CHECK(plain.mesh.elements.size() < two && two < three);
}

KTEST(adaptive_analysis_fails_like_the_plain_analysis) {
    const Geometry two_rectangles{{Polygon{closed(rectangle_points(0, 0, 10, 10)), {}},
                                   Polygon{closed(rectangle_points(20, 0, 30, 10)), {}}}};
    const std::string disjoint =
        "singular warping system: disjoint multi-region section: warping torsion is coupled across components; "
        "solve each connected region separately";
    CHECK_EQ(failure_of(analyze_section_adaptive(Section{two_rectangles, std::nullopt}, 10.0, 5e-4, 12)), disjoint);
    CHECK(starts_with(failure_of(analyze_section_adaptive(Section{rectangle(10, 10), std::nullopt}, 0.0, 5e-4, 3)),
                      "mesh refinement did not converge: "));
}

KTEST(error_estimate_vanishes_for_a_flat_field_and_flags_a_kink) {
    const SolvedSection s = solve(rectangle(100, 40), 20.0);
    const auto& elements = s.mesh.elements;
    std::vector<Point> points;
    // A zero field: nothing to refine.
    const std::vector<double> flat(s.mesh.nodes.size(), 0.0);
    const std::vector<double> none = warping_error_indicators(elements, s.centred_nodes, flat);
    for (double e : none) CHECK_EQ(e, 0.0);
    append_refinement_points(elements, s.mesh.nodes, none, points);
    CHECK(points.empty());
    // |x - 50| has a kink the quadratic elements cannot follow: only elements at the
    // kink are flagged.
    std::vector<double> kink;
    for (Point p : s.mesh.nodes) kink.push_back(std::fabs(p.x - 50.0));
    const std::vector<double> indicators = warping_error_indicators(elements, s.centred_nodes, kink);
    append_refinement_points(elements, s.mesh.nodes, indicators, points);
    CHECK(!points.empty() && points.size() < elements.size() / 2);
    for (Point p : points) CHECK(std::fabs(p.x - 50.0) < 15.0);
    // NaN indicators are passed over; the threshold comes from the finite ones.
    std::vector<double> with_nan(elements.size(), 0.0);
    with_nan[0] = std::numeric_limits<double>::quiet_NaN();
    with_nan[1] = 2.0;
    with_nan[2] = 1.0;
    with_nan[3] = 0.999;
    std::vector<Point> flagged;
    append_refinement_points(elements, s.mesh.nodes, with_nan, flagged);
    CHECK_EQ(flagged.size(), std::size_t{2});
    const Tri6& t = elements[2];
    CHECK_EQ(flagged[1].x, (s.mesh.nodes[t[0]].x + s.mesh.nodes[t[1]].x + s.mesh.nodes[t[2]].x) / 3.0);
}

KTEST(warping_regions_analyse_each_polygon_on_its_own) {
    // Two disjoint rectangles; the single mesh refuses them.
    const Geometry pieces{{Polygon{closed(rectangle_points(0, 0, 100, 20)), {}},
                           Polygon{closed(rectangle_points(150, 0, 200, 50)), {}}}};
    const Section section{pieces, kSteel};
    const double mesh_size = 30.0;
    auto regions = analyze_warping_regions(section, analysis_mesh_options(mesh_size));
    CHECK(regions.ok());
    CHECK_EQ(regions->size(), std::size_t{2});
    // Each entry is the plain analysis of its polygon at min(mesh size, area / 200).
    const double sizes[] = {std::fmin(mesh_size, 2000.0 / 200.0), std::fmin(mesh_size, 2500.0 / 200.0)};
    for (std::size_t i = 0; i < 2; ++i) {
        const Geometry alone{{pieces.polygons[i]}};
        CHECK(same_warping((*regions)[i], solve(alone, sizes[i]).warping));
    }
    CHECK(relative_error((*regions)[0].j, rectangle_torsion_constant(100, 20)) < 1e-3);
    CHECK(relative_error((*regions)[1].j, rectangle_torsion_constant(50, 50)) < 1e-3);
    auto total = torsion_constant(section, analysis_mesh_options(mesh_size));
    CHECK(total.ok());
    CHECK_EQ(*total, (*regions)[0].j + (*regions)[1].j);
    CHECK(starts_with(failure_of(analyze_section(section, analysis_mesh_options(mesh_size))),
                      "singular warping system: disjoint multi-region section"));
    // A connected section is a one-entry list, with the finer of the two sizes.
    const Section one{channel(120, 60, 10, 8), kSteel};
    auto single = analyze_warping_regions(one, analysis_mesh_options(1000.0));
    CHECK(single.ok() && single->size() == 1);
    CHECK(same_warping((*single)[0], solve(one.geometry, geometry_area(one.geometry) / 200.0).warping));
}

KTEST(warping_regions_stop_at_the_first_failure) {
    const Geometry pieces{{Polygon{closed(rectangle_points(0, 0, 10, 10)), {}},
                           Polygon{closed(rectangle_points(20, 0, 30, 10)), {}}}};
    const Section rubber{pieces, Material{"rubber", 1.0, -1.0, 1.0, 1.0}};
    const std::string expected = "singular warping system: degenerate section: shear denominator ~ 0";
    CHECK_EQ(failure_of(analyze_warping_regions(rubber, analysis_mesh_options(5.0))), expected);
    CHECK_EQ(failure_of(torsion_constant(rubber, analysis_mesh_options(5.0))), expected);
}
