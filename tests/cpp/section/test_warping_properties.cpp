// Warping and shear properties against closed forms as the mesh is refined.
//
// References: the torsion constant of a rectangle by its series solution; the
// polar moment pi d^4 / 32 of a circle, which its torsion constant equals; with
// nu = 0 the elementary shear stresses are exact, so the shear areas are 5/6 A
// (rectangle), 6/7 A (circle) and 6 (1 + m^2)^2 / (7 (1 + m^2)^2 + 20 m^2) A for a
// tube of radius ratio m; thin-walled theory for the shear centre and warping
// constant of open sections, to within their thickness effects.
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "fea/fea_test_support.hpp"
#include "section/solved_section.hpp"

using namespace korval;
using namespace fea_test;

namespace {

// Errors from the mesh only: tight, since refinement converges fast.
constexpr double kMeshTolerance = 2e-4;
// Errors of thin-walled theory against the solid section.
constexpr double kThinWallTolerance = 0.015;

SolvedSection solved(const Geometry& geometry, double mesh_size, std::optional<Material> material = std::nullopt) {
    Result<SolvedSection> result = analyze_section(Section{geometry, std::move(material)}, analysis_mesh_options(mesh_size));
    if (!result.ok()) ktest::fail("analysis failed: " + result.error().message(), std::source_location::current());
    return std::move(result).value();
}

Material material_with_nu(double nu) { return Material{"test", 210000.0, nu, 355.0, 7.85e-6}; }

}  // namespace

KTEST(rectangle_torsion_constant_matches_the_series_solution) {
    struct Case {
        double a, b, mesh_size;
    };
    // Square, 2:1 and 5:1, each at a size giving several hundred elements.
    const Case cases[] = {{50, 50, 8}, {100, 50, 12.5}, {100, 20, 4}, {10, 2, 0.04}};
    for (const Case& c : cases) {
        const double j = solved(rectangle(c.a, c.b, 7, -3), c.mesh_size).warping.j;
        CHECK(relative_error(j, rectangle_torsion_constant(c.a, c.b)) < kMeshTolerance);
        // Turned on its side the constant is the same.
        CHECK(relative_error(solved(rectangle(c.b, c.a), c.mesh_size).warping.j, j) < kMeshTolerance);
    }
}

KTEST(torsion_constant_converges_at_the_rate_of_quadratic_elements) {
    // Energy-type quantities of six-node elements converge as h^4: four times finer
    // in area (h halved twice) must gain well over a factor 4^(2 * 3.2 / 2).
    const double exact = rectangle_torsion_constant(100, 50);
    const double sizes[] = {50.0, 12.5, 3.125};
    double errors[3];
    for (int i = 0; i < 3; ++i) errors[i] = relative_error(solved(rectangle(100, 50), sizes[i]).warping.j, exact);
    const double rate_in_h = std::log(errors[0] / errors[2]) / std::log(std::sqrt(sizes[0] / sizes[2]));
    CHECK(rate_in_h > 3.2);
    CHECK(errors[1] < errors[0] && errors[2] < errors[1]);
}

KTEST(circle_torsion_constant_approaches_the_polar_moment) {
    // An n-gon inscribed in a circle of diameter d, meshed at about its side length
    // squared: both the outline and the mesh converge, the outline as 1/n^2.
    const double d = 100.0;
    const double exact = std::numbers::pi * std::pow(d, 4) / 32.0;
    double previous = 1.0;
    for (int n : {16, 32, 64, 128}) {
        const double side = std::numbers::pi * d / n;
        const SolvedSection s = solved(ngon(n, d / 2), side * side);
        const double error = relative_error(s.warping.j, exact);
        CHECK(error < 14.0 / (n * n));
        CHECK(error < previous / 3.5);
        previous = error;
        // Round sections do not warp: the torsion constant is the polar moment.
        CHECK(relative_error(s.warping.j, s.moments.ixx + s.moments.iyy) < 1e-5);
    }
}

KTEST(shear_areas_without_poisson_effect_match_closed_forms) {
    struct Case {
        const char* name;
        Geometry geometry;
        double mesh_size;
        double coefficient;  // shear area / area, both directions
    };
    const double m = 0.8, m2 = m * m;
    const Case cases[] = {
        {"rectangle", rectangle(100, 50), 12.5, 5.0 / 6.0},
        {"square", rectangle(40, 40), 4.0, 5.0 / 6.0},
        {"circle", ngon(128, 50), 5.0, 6.0 / 7.0},
        {"tube", ngon_tube(128, 50, 50 * m), 5.0, 6.0 * (1 + m2) * (1 + m2) / (7 * (1 + m2) * (1 + m2) + 20 * m2)},
    };
    for (const Case& c : cases) {
        // No material and a material with nu = 0 are the same analysis.
        for (const std::optional<Material>& material : {std::optional<Material>{}, std::optional{material_with_nu(0.0)}}) {
            const SolvedSection s = solved(c.geometry, c.mesh_size, material);
            const double area = s.moments.area;
            if (relative_error(s.warping.a_sx, c.coefficient * area) > kMeshTolerance ||
                relative_error(s.warping.a_sy, c.coefficient * area) > kMeshTolerance) {
                ktest::fail(c.name, std::source_location::current());
            }
        }
    }
}

KTEST(shear_centre_and_warping_constant_of_open_sections) {
    // Channel: web on the left; thin-walled shear centre e = 3 b^2 tf / (6 b tf + h tw)
    // from the web's mid-line, b and h measured between mid-lines.
    const double depth = 200, width = 80, tf = 10, tw = 8;
    const SolvedSection c = solved(channel(depth, width, tf, tw), 10.0);
    const double b = width - tw / 2, h = depth - tf;
    const double web = tw / 2 - c.moments.cx;  // web mid-line relative to the centroid
    const double expected_x = web - 3 * b * b * tf / (6 * b * tf + h * tw);
    CHECK(c.warping.x_se < -c.moments.cx);  // beyond the web, away from the flanges
    CHECK(std::fabs(c.warping.x_se - expected_x) < kThinWallTolerance * std::fabs(expected_x));
    CHECK_NEAR(c.warping.y_se, 0.0, 1e-3);
    // nu = 0: the two approaches coincide.
    CHECK_NEAR(c.warping.x_se, c.warping.x_st, 1e-9 * std::fabs(c.warping.x_st));
    CHECK_NEAR(c.warping.y_se, c.warping.y_st, 1e-6);
    const double cw_thin = tf * b * b * b * h * h / 12 * (3 * b * tf + 2 * h * tw) / (6 * b * tf + h * tw);
    CHECK(relative_error(c.warping.cw, cw_thin) < kThinWallTolerance);

    // Doubly symmetric I: shear centre at the centroid, Cw = tf b^3 h^2 / 24, and no
    // monosymmetry.
    const SolvedSection i = solved(i_section(300, 150, 12, 8), 20.0);
    CHECK_NEAR(i.warping.x_se, 0.0, 1e-2);
    CHECK_NEAR(i.warping.y_se, 0.0, 1e-2);
    CHECK(relative_error(i.warping.cw, 12.0 * 150 * 150 * 150 * 288.0 * 288.0 / 24.0) < kThinWallTolerance);
    CHECK_NEAR(i.warping.beta_x_plus, 0.0, 1e-2);
    CHECK_NEAR(i.warping.beta_y_plus, 0.0, 1e-2);
}

KTEST(poissons_ratio_changes_shear_properties_but_not_torsion) {
    const Geometry geometry = channel(200, 80, 10, 8);
    const SolvedSection none = solved(geometry, 10.0);
    const SolvedSection steel = solved(geometry, 10.0, material_with_nu(0.3));
    CHECK_EQ(none.warping.j, steel.warping.j);
    CHECK_EQ(none.warping.x_st, steel.warping.x_st);
    CHECK(none.warping.a_sx != steel.warping.a_sx);
    CHECK(none.warping.x_se != steel.warping.x_se);
    CHECK(std::fabs(steel.warping.x_se - steel.warping.x_st) < 1e-3 * std::fabs(steel.warping.x_st));
}

KTEST(monosymmetry_pairs_are_exact_negatives_and_principal_values_follow_the_axes) {
    // A wide rectangle (ixx < iyy: the 11 axis is y), a tall one (the 11 axis is x),
    // and an unsymmetric angle.
    const Geometry angle{{Polygon{closed({{0, 0}, {80, 0}, {80, 8}, {8, 8}, {8, 120}, {0, 120}}), {}}}};
    for (const Geometry& g : {rectangle(100, 50), rectangle(50, 100), angle}) {
        const WarpingResults w = solved(g, 25.0, material_with_nu(0.3)).warping;
        CHECK_EQ(w.beta_x_plus, -w.beta_x_minus);
        CHECK_EQ(w.beta_y_plus, -w.beta_y_minus);
        CHECK_EQ(w.beta_11_plus, -w.beta_11_minus);
        CHECK_EQ(w.beta_22_plus, -w.beta_22_minus);
    }
    const WarpingResults wide = solved(rectangle(100, 50), 25.0, material_with_nu(0.3)).warping;
    CHECK_NEAR(wide.x11_se, -wide.y_se, 1e-12);
    CHECK_NEAR(wide.a_s11, wide.a_sy, 1e-9 * wide.a_sy);
    CHECK_NEAR(wide.a_s22, wide.a_sx, 1e-9 * wide.a_sx);
    const WarpingResults tall = solved(rectangle(50, 100), 25.0, material_with_nu(0.3)).warping;
    CHECK_NEAR(tall.x11_se, tall.x_se, 1e-12);
    CHECK_NEAR(tall.y22_se, tall.y_se, 1e-12);
    CHECK_NEAR(tall.a_s11, tall.a_sx, 1e-9 * tall.a_sx);
    // The angle's principal shear areas are the rotated tensor: its trace is kept.
    const SolvedSection a = solved(angle, 25.0, material_with_nu(0.3));
    const double area = a.moments.area;
    CHECK_NEAR(area / a.warping.a_s11 + area / a.warping.a_s22, area / a.warping.a_sx + area / a.warping.a_sy, 1e-9);
}

KTEST(shear_denominator_must_not_vanish) {
    const Result<SolvedSection> result =
        analyze_section(Section{rectangle(100, 50), material_with_nu(-1.0)}, analysis_mesh_options(50.0));
    CHECK_EQ(failure_of(result), std::string("singular warping system: degenerate section: shear denominator ~ 0"));
}

KTEST(property_integrals_are_the_same_for_one_worker_and_many) {
    const SolvedSection s = solved(channel(200, 80, 10, 8), 0.5, material_with_nu(0.3));
    CHECK(s.mesh.elements.size() > 4 * 1024);
    auto properties = [&] {
        return warping_properties_homogeneous(s.solution, s.mesh.elements, s.centred_nodes, s.moments, 0.3).value();
    };
    const WarpingResults one = with_threads(1, properties);
    const WarpingResults many = with_threads(8, properties);
    CHECK(std::memcmp(&one, &many, sizeof(WarpingResults)) == 0);
}

KTEST(torsion_constant_must_be_finite_and_positive) {
    // ixx + iyy - omega . torsion_load on two nodes.
    struct Case {
        double ixx, iyy, load;
        const char* expected;
    };
    const Case cases[] = {
        {3.0, 2.0, 1.5, "<ok>"},
        {1.0, 0.5, 4.0, "singular warping system: non-positive j"},
        {1.0, 1.0, 2.0, "singular warping system: non-positive j"},
        {1e308, 1e308, 0.0, "singular warping system: non-finite j"},
        {1.0, 1.0, std::nan(""), "singular warping system: non-finite j"},
    };
    for (const Case& c : cases) {
        const WarpingSolution solution{{0.0, 1.0}, {}, {}, {0.0, c.load}};
        const Result<double> j = solved_torsion_constant(solution, c.ixx, c.iyy);
        CHECK_EQ(failure_of(j), std::string(c.expected));
        if (j.ok()) CHECK_EQ(j.value(), c.ixx + c.iyy - c.load);
    }
}

KTEST(a_lost_torsion_constant_fails_the_property_set) {
    // A warping function scaled up far past its solution drives j negative.
    const SolvedSection s = solved(rectangle(100, 50), 25.0, material_with_nu(0.3));
    WarpingSolution lost = s.solution;
    for (double& w : lost.omega) w *= 1e3;
    const Result<WarpingResults> result =
        warping_properties_homogeneous(lost, s.mesh.elements, s.centred_nodes, s.moments, 0.3);
    CHECK_EQ(failure_of(result), std::string("singular warping system: non-positive j"));
}

KTEST(overflowing_shear_properties_fail_naming_the_entry) {
    // A huge finite Poisson's ratio overflows the shear denominator's square.
    const Result<SolvedSection> result =
        analyze_section(Section{rectangle(100, 50), material_with_nu(1e200)}, analysis_mesh_options(50.0));
    CHECK_EQ(failure_of(result), std::string("singular warping system: non-finite a_sx"));
}
