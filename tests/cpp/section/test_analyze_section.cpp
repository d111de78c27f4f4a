// The analysis pipeline of a single-material section and the mesh-free
// modulus-weighted properties of a Section.
#include <cmath>
#include <optional>
#include <string>

#include "fea/fea_test_support.hpp"
#include "geometry/plastic.hpp"
#include "section/solved_section.hpp"

using namespace korval;
using namespace fea_test;

namespace {

const Material kSteel{"S355", 210000.0, 0.3, 355.0, 7.85e-6};

bool same_geometric(const GeometricResults& a, const GeometricResults& b) {
    return a.area == b.area && a.cx == b.cx && a.cy == b.cy && a.ixx_c == b.ixx_c && a.iyy_c == b.iyy_c &&
           a.ixy_c == b.ixy_c && a.i11 == b.i11 && a.i22 == b.i22 && a.phi_deg == b.phi_deg &&
           a.zxx_plus == b.zxx_plus && a.zxx_minus == b.zxx_minus && a.zyy_plus == b.zyy_plus &&
           a.zyy_minus == b.zyy_minus && a.rx == b.rx && a.ry == b.ry && a.perimeter == b.perimeter;
}

}  // namespace

KTEST(analysis_keeps_mesh_solution_and_properties_consistently) {
    // A 100 x 50 rectangle placed far from the origin: the mesh stays in the global
    // frame, the centred nodes are relative to the exact centroid.
    const Section section{rectangle(100, 50, 1000, 200), kSteel};
    const auto result = analyze_section(section, analysis_mesh_options(50.0));
    CHECK(result.ok());
    const SolvedSection& s = result.value();
    const std::size_t n = s.mesh.nodes.size();
    CHECK(n > 0);
    CHECK(s.centred_nodes.size() == n && s.solution.omega.size() == n && s.solution.psi.size() == n &&
          s.solution.phi.size() == n && s.solution.torsion_load.size() == n);
    CHECK_NEAR(s.moments.cx, 1050.0, 1e-9);
    CHECK_NEAR(s.moments.cy, 225.0, 1e-9);
    for (std::size_t i = 0; i < n; ++i) {
        CHECK(s.mesh.nodes[i].x >= 1000.0 && s.mesh.nodes[i].x <= 1100.0);
        // Centred in the mesher's local frame: the global nodes and centroid are
        // those values moved by its origin, so the differences agree to rounding.
        CHECK_NEAR(s.centred_nodes[i].x, s.mesh.nodes[i].x - s.moments.cx, 1e-12);
        CHECK_NEAR(s.centred_nodes[i].y, s.mesh.nodes[i].y - s.moments.cy, 1e-12);
    }
    CHECK(same_geometric(s.geometric, geometric_properties(section.geometry)));
    CHECK(s.mesh.min_angle_deg <= 60.0 && s.mesh.min_angle_deg >= 28.0);
    CHECK(s.mesh.max_area <= 50.0);
    CHECK_EQ(s.poissons_ratio, 0.3);
    CHECK_EQ(s.geometry.polygons.size(), std::size_t{1});
    // At the origin the properties agree to within the (different) meshes: every
    // term is taken relative to the centroid.
    const auto at_origin = analyze_section(Section{rectangle(100, 50), kSteel}, analysis_mesh_options(50.0));
    CHECK(relative_error(at_origin->warping.j, s.warping.j) < 1e-3);
    CHECK(relative_error(at_origin->warping.a_sx, s.warping.a_sx) < 1e-3);
    // Without a material, nu is 0.
    CHECK_EQ(analyze_section(Section{rectangle(100, 50), std::nullopt}, analysis_mesh_options(50.0))->poissons_ratio,
             0.0);
}

KTEST(analysis_failures_reach_the_caller_with_their_messages) {
    const Geometry two_rectangles{{Polygon{closed(rectangle_points(0, 0, 10, 10)), {}},
                                   Polygon{closed(rectangle_points(20, 0, 30, 10)), {}}}};
    const std::string not_converged = "mesh refinement did not converge: exceeded 200000 added vertices at max_area=";
    struct Case {
        const char* name;
        Section section;
        double mesh_size;
        std::string expected;
        bool prefix_only;
    };
    const Case cases[] = {
        {"disjoint section", {two_rectangles, std::nullopt}, 10.0,
         "singular warping system: disjoint multi-region section: warping torsion is coupled across components; "
         "solve each connected region separately",
         false},
        // A maximum area of zero, or below zero, can never be met: refinement stops
        // at the default vertex cap.
        {"zero mesh size", {rectangle(100, 50), std::nullopt}, 0.0, not_converged + "0, min_angle=30 deg", true},
        {"negative mesh size", {rectangle(100, 50), std::nullopt}, -1.0, not_converged + "-1, min_angle=30 deg", true},
        {"nu = -1", {rectangle(100, 50), Material{"rubber", 1.0, -1.0, 1.0, 1.0}}, 50.0,
         "singular warping system: degenerate section: shear denominator ~ 0", false},
    };
    for (const Case& c : cases) {
        const std::string message = failure_of(analyze_section(c.section, analysis_mesh_options(c.mesh_size)));
        if (c.prefix_only ? !starts_with(message, c.expected) : message != c.expected) {
            ktest::fail(std::string(c.name) + ": " + message, std::source_location::current());
        }
    }
}

KTEST(analysis_mesh_options_are_the_documented_ones) {
    const MeshOptions options = analysis_mesh_options(12.5);
    CHECK_EQ(options.max_area, 12.5);
    CHECK_EQ(options.min_angle_deg, 30.0);
    CHECK_EQ(options.max_added_vertices, std::uint64_t{200000});
}

KTEST(modulus_weighted_properties_need_a_material) {
    const Section bare{rectangle(100, 50), std::nullopt};
    CHECK(!section_ea(bare).has_value());
    CHECK(!section_eic(bare).has_value());
    CHECK_EQ(section_poissons_ratio(bare), 0.0);
    const Section steel{rectangle(100, 50, -20, 5), kSteel};
    CHECK_EQ(*section_ea(steel), 1.05e9);
    const ModulusWeightedMoments eic = *section_eic(steel);
    CHECK(relative_error(eic.eixx_c, 210000.0 * 100 * 50 * 50 * 50 / 12) < 1e-12);
    CHECK(relative_error(eic.eiyy_c, 210000.0 * 50 * 100 * 100 * 100 / 12) < 1e-12);
    CHECK(std::fabs(eic.eixy_c) < 1e-9 * eic.eixx_c);
    CHECK_EQ(section_poissons_ratio(steel), 0.3);
}
