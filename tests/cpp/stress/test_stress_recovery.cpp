// Nodal stress recovery of a solved section: closed forms for bending, torsion and
// shear, the combined fields, the preconditions, averaging at shared nodes, and
// independence from the number of workers.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "stress/nodal_stresses.hpp"
#include "stress/point_stress.hpp"
#include "stress/section_stress.hpp"
#include "stress_test_support.hpp"

using namespace korval;
using namespace fea_test;
using namespace stress_test;

namespace {

namespace ss = stress_slot;
namespace sc = stress_component;

StressField recover(const SolvedSection& section, const LoadCase& load) {
    Result<StressField> field = section_stress(section, load);
    if (!field.ok()) ktest::fail("stress recovery failed: " + field.error().message(), std::source_location::current());
    return std::move(field).value();
}

double largest_magnitude(const std::vector<double>& values) {
    double m = 0.0;
    for (double v : values) m = std::max(m, std::fabs(v));
    return m;
}

}  // namespace

KTEST(normal_stresses_of_a_rectangle_are_n_over_a_plus_m_y_over_i_at_every_node) {
    // 100 wide, 50 deep, away from the origin: x is the minor axis, so the major
    // principal axis is y (the principal angle is -pi/2) and m11 bends about it.
    const SolvedSection s = solve(rectangle(100, 50, 20, -30), 40.0);
    const double a = 5000.0, ixx = 100.0 * 50 * 50 * 50 / 12, iyy = 50.0 * 100 * 100 * 100 / 12;
    LoadCase load;
    load.n = 2.0e4;
    load.mxx = 3.0e6;
    load.myy = -1.5e6;
    load.m11 = 0.7e6;
    load.m22 = -0.4e6;
    const StressField f = recover(s, load);
    const std::size_t nodes = s.mesh.nodes.size();
    for (const auto& slot : f.slots) CHECK_EQ(slot.size(), nodes);
    const double scale = largest_magnitude(f.slots[ss::zz]);
    CHECK(scale > 0.0);
    for (std::size_t i = 0; i < nodes; ++i) {
        const double x = s.centred_nodes[i].x, y = s.centred_nodes[i].y;
        CHECK(close_to(f.slots[sc::n_zz][i], load.n / a, scale, 1e-12));
        CHECK(close_to(f.slots[sc::mxx_zz][i], load.mxx * y / ixx, scale, 1e-9));
        CHECK(close_to(f.slots[sc::myy_zz][i], -load.myy * x / iyy, scale, 1e-9));
        CHECK(close_to(f.slots[sc::m11_zz][i], load.m11 * x / iyy, scale, 1e-9));
        CHECK(close_to(f.slots[sc::m22_zz][i], load.m22 * y / ixx, scale, 1e-9));
        const double expected = load.n / a + (load.mxx + load.m22) * y / ixx + (load.m11 - load.myy) * x / iyy;
        CHECK(close_to(f.slots[ss::zz][i], expected, scale, 1e-9));
        CHECK_EQ(f.slots[ss::zxy][i], 0.0);
    }
}

KTEST(principal_axes_of_symmetric_sections_do_not_turn_with_rounding_noise) {
    // Doubly symmetric sections with ixx > iyy whose ixy is rounding noise: the
    // major axis is x. Computed as ixx - (mean + radius), ixx - i11 comes out an
    // ulp of either sign, and atan2 of it against the noise turned these axes by
    // 63 and 90 degrees.
    struct Case {
        const char* name;
        Geometry geometry;
    };
    const Case cases[] = {
        {"I 200 x 200", i_section(200, 200, 16, 9.6)},
        {"I 200 x 190", i_section(200, 190, 16, 9.6)},
        {"tall rectangle off the origin", rectangle(50, 100, 13.7, -333.3)},
    };
    for (const Case& c : cases) {
        const StressConstants k = stress_constants(polygon_moments(c.geometry), 1.0, 0.3);
        if (!(std::fabs(std::sin(k.principal_angle)) < 1e-12)) {
            ktest::fail(std::string(c.name) + ": " + std::to_string(k.principal_angle), std::source_location::current());
        }
    }
    // Where ixy is real, the angle is the plain formula's: the axis of an L-shape.
    const Geometry l{{Polygon{closed({{0, 0}, {80, 0}, {80, 10}, {10, 10}, {10, 120}, {0, 120}}), {}}}};
    const PolygonMoments m = polygon_moments(l);
    const double i11 = (m.ixx + m.iyy) / 2 + std::sqrt(0.25 * (m.ixx - m.iyy) * (m.ixx - m.iyy) + m.ixy * m.ixy);
    CHECK_NEAR(stress_constants(m, 1.0, 0.3).principal_angle, std::atan2(m.ixx - i11, m.ixy), 1e-14);
    // So m11 bends the I-section about x: sigma = +-m11 y / ixx.
    const SolvedSection s = solve(cases[0].geometry, 400.0);
    LoadCase load;
    load.m11 = 1.0e7;
    const StressField f = recover(s, load);
    const double scale = largest_magnitude(f.slots[sc::m11_zz]);
    for (std::size_t i = 0; i < s.mesh.nodes.size(); ++i) {
        CHECK(close_to(std::fabs(f.slots[sc::m11_zz][i]), std::fabs(load.m11 * s.centred_nodes[i].y / s.moments.ixx),
                       scale, 1e-9));
    }
}

KTEST(axial_force_alone_no_action_and_a_nan_action) {
    const SolvedSection s = solve(ngon_tube(24, 60, 40), 30.0);
    const double area = s.moments.area;
    struct Case {
        double n;
        double s11, s33;  // expected as multiples of n / A
    };
    for (const Case c : {Case{1.0e5, 1.0, 0.0}, Case{-1.0e5, 0.0, 1.0}}) {
        LoadCase load;
        load.n = c.n;
        const StressField f = recover(s, load);
        const double sigma = c.n / area;
        for (std::size_t i = 0; i < s.mesh.nodes.size(); ++i) {
            CHECK_NEAR(f.slots[sc::n_zz][i], sigma, 1e-14 * std::fabs(sigma));
            CHECK_NEAR(f.slots[ss::zz][i], sigma, 1e-14 * std::fabs(sigma));
            CHECK_NEAR(f.slots[ss::s11][i], c.s11 * sigma, 1e-14 * std::fabs(sigma));
            CHECK_NEAR(f.slots[ss::s33][i], c.s33 * sigma, 1e-14 * std::fabs(sigma));
            CHECK_NEAR(f.slots[ss::vm][i], std::fabs(sigma), 1e-14 * std::fabs(sigma));
            CHECK_EQ(f.slots[ss::zx][i], 0.0);
            CHECK_EQ(f.slots[ss::zy][i], 0.0);
            CHECK_EQ(f.slots[ss::zxy][i], 0.0);
        }
    }
    // No action: all zero, and no precondition applies even without J or delta_s.
    SolvedSection degenerate = s;
    degenerate.warping.j = 0.0;
    degenerate.poissons_ratio = -1.0;
    const StressField zero = recover(degenerate, LoadCase{});
    for (const auto& slot : zero.slots) {
        for (double v : slot) CHECK_EQ(v, 0.0);
    }
    // A NaN moment spoils exactly the fields built from it, and the recovery refuses
    // them, naming the action.
    LoadCase nan_moment;
    nan_moment.n = 1.0;
    nan_moment.mxx = std::numeric_limits<double>::quiet_NaN();
    const StressField spoiled = derive_stress_fields(
        average_nodal_stresses_homogeneous(section_stress_mesh(s), section_stress_constants(s), nan_moment));
    for (int slot : {int(sc::mxx_zz), ss::m_zz, ss::zz, ss::s11, ss::s33, ss::vm}) {
        for (double v : spoiled.slots[slot]) CHECK(std::isnan(v));
    }
    for (int slot : {int(sc::n_zz), int(sc::myy_zz), ss::zx, ss::zxy}) {
        for (double v : spoiled.slots[slot]) CHECK(!std::isnan(v));
    }
    const Result<StressField> refused = section_stress(s, nan_moment);
    CHECK(!refused.ok());
    CHECK_EQ(refused.error().message(),
             std::string("unsupported operation: the action (n=1, mxx=NaN) gives stresses that are not finite; "
                         "forces are in N and moments in N mm"));
}

KTEST(torque_and_shear_need_a_torsion_constant_and_a_shear_denominator) {
    const SolvedSection s = solve(rectangle(60, 40), 50.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string j_zero = "singular warping system: torsion stress: J ~ 0";
    const std::string delta_zero = "singular warping system: shear stress: delta_s ~ 0";
    struct Case {
        const char* name;
        double j;
        double nu;
        LoadCase load;
        std::string expected;  // empty: succeeds
    };
    const Case cases[] = {
        {"torque, J = 0", 0.0, 0.3, {.mzz = 1.0}, j_zero},
        {"torque, J negligible", 1e-13, 0.3, {.mzz = 1.0}, j_zero},
        {"torque, J NaN", nan, 0.3, {.mzz = 1.0}, j_zero},
        {"NaN torque counts as present", 0.0, 0.3, {.mzz = nan}, j_zero},
        {"negative zero torque is absent", 0.0, 0.3, {.mzz = -0.0}, ""},
        {"shear x, nu = -1", s.warping.j, -1.0, {.vx = 1.0}, delta_zero},
        {"shear y, nu = -1", s.warping.j, -1.0, {.vy = -1.0}, delta_zero},
        {"NaN shear counts as present", s.warping.j, -1.0, {.vy = nan}, delta_zero},
        {"torque checked before shear", 0.0, -1.0, {.vx = 1.0, .mzz = 1.0}, j_zero},
        {"bending needs neither", 0.0, -1.0, {.n = 1.0, .mxx = 1.0, .m22 = 1.0}, ""},
    };
    for (const Case& c : cases) {
        SolvedSection changed = s;
        changed.warping.j = c.j;
        changed.poissons_ratio = c.nu;
        const std::string nodal = failure_of(section_stress(changed, c.load));
        const std::string at_points = failure_of(stress_at_points(changed, c.load, {}));
        const std::string expected = c.expected.empty() ? "<ok>" : c.expected;
        if (nodal != expected || at_points != expected) {
            ktest::fail(std::string(c.name) + ": " + nodal + " / " + at_points, std::source_location::current());
        }
    }
}

KTEST(torsion_shear_of_a_polygonal_circle_is_t_r_over_j) {
    // A 64-gon of radius 50: away from the corners of the outline the shear stress
    // is tangential with magnitude T r / J, J the analysis' own.
    const double radius = 50.0, torque = 1.0e6;
    const SolvedSection s = solve(ngon(64, radius), 5.0);
    LoadCase load;
    load.mzz = torque;
    const StressField f = recover(s, load);
    const double per_r = torque / s.warping.j;
    const double peak = per_r * radius;
    for (std::size_t i = 0; i < s.mesh.nodes.size(); ++i) {
        const double x = s.centred_nodes[i].x, y = s.centred_nodes[i].y;
        const double r = std::hypot(x, y);
        // Interior nodes to the quadratic elements' accuracy; boundary nodes feel
        // the polygon's corners.
        const double tolerance = r <= 0.9 * radius ? 1e-3 : 5e-2;
        CHECK(close_to(f.slots[ss::zxy][i], per_r * r, peak, tolerance));
        CHECK(close_to(f.slots[sc::mzz_zx][i], -per_r * y, peak, tolerance));
        CHECK(close_to(f.slots[sc::mzz_zy][i], per_r * x, peak, tolerance));
        CHECK_EQ(f.slots[ss::mzz_zxy][i], f.slots[ss::zxy][i]);
    }
}

KTEST(shear_stress_of_a_rectangle_without_poisson_effect_is_parabolic) {
    // With nu = 0 the shear stress is uniform across the width: 3 V / 2 A at the
    // centroid, zero on the faces normal to the force.
    const double width = 100.0, depth = 50.0, v = 1.0e4, area = width * depth;
    const SolvedSection s = solve(rectangle(width, depth, 10, 20), 2.0, kNoPoisson);
    const Point centroid{10 + width / 2, 20 + depth / 2};
    struct Case {
        const char* name;
        LoadCase load;
        bool along_y;
    };
    for (const Case& c : {Case{"vy", {.vy = v}, true}, Case{"vx", {.vx = v}, false}}) {
        const auto at = stress_at_points(s, c.load, std::span<const Point>(&centroid, 1));
        CHECK(at.ok());
        const PointStress& p = at.value()[0];
        const double along = c.along_y ? p.sig_zy : p.sig_zx;
        const double across = c.along_y ? p.sig_zx : p.sig_zy;
        if (!close_to(along, 1.5 * v / area, 1.5 * v / area, 1e-2)) {
            ktest::fail(std::string(c.name) + ": " + std::to_string(along), std::source_location::current());
        }
        CHECK(std::fabs(across) < 1e-3 * v / area);
        // The faces normal to the force carry no shear in its direction.
        const StressField f = recover(s, c.load);
        const int slot = c.along_y ? sc::vy_zy : sc::vx_zx;
        for (std::size_t i = 0; i < s.mesh.nodes.size(); ++i) {
            const double across_coordinate = c.along_y ? s.centred_nodes[i].y : s.centred_nodes[i].x;
            const double half = (c.along_y ? depth : width) / 2;
            if (std::fabs(std::fabs(across_coordinate) - half) < 1e-9) {
                CHECK(std::fabs(f.slots[slot][i]) < 2e-2 * 1.5 * v / area);
            }
        }
    }
}

KTEST(combined_fields_follow_from_the_components) {
    const SolvedSection s = solve(channel(120, 60, 10, 8), 20.0);
    LoadCase load{2.0e4, 3.0e3, -5.0e3, 1.0e6, -2.0e6, 0.5e6, 0.3e6, 4.0e5};
    const StressField f = recover(s, load);
    const double scale = largest_magnitude(f.slots[ss::vm]);
    for (std::size_t i = 0; i < s.mesh.nodes.size(); ++i) {
        auto at = [&](int slot) { return f.slots[slot][i]; };
        const double m = at(sc::mxx_zz) + at(sc::myy_zz) + at(sc::m11_zz) + at(sc::m22_zz);
        CHECK(close_to(at(ss::m_zz), m, scale, 1e-14));
        CHECK(close_to(at(ss::zz), at(sc::n_zz) + m, scale, 1e-14));
        CHECK(close_to(at(ss::zx), at(sc::mzz_zx) + at(sc::vx_zx) + at(sc::vy_zx), scale, 1e-14));
        CHECK(close_to(at(ss::zy), at(sc::mzz_zy) + at(sc::vx_zy) + at(sc::vy_zy), scale, 1e-14));
        CHECK(close_to(at(ss::v_zxy), std::hypot(at(sc::vx_zx) + at(sc::vy_zx), at(sc::vx_zy) + at(sc::vy_zy)),
                       scale, 1e-14));
        CHECK(close_to(at(ss::vx_zxy), std::hypot(at(sc::vx_zx), at(sc::vx_zy)), scale, 1e-14));
        CHECK(close_to(at(ss::vy_zxy), std::hypot(at(sc::vy_zx), at(sc::vy_zy)), scale, 1e-14));
        // Principal stresses: their sum is zz, their product -zxy^2, one of each sign.
        const double zz = at(ss::zz), zxy = at(ss::zxy);
        CHECK(close_to(zxy, std::hypot(at(ss::zx), at(ss::zy)), scale, 1e-14));
        CHECK(close_to(at(ss::s11) + at(ss::s33), zz, scale, 1e-12));
        CHECK(close_to(at(ss::s11) * at(ss::s33), -zxy * zxy, scale * scale, 1e-12));
        CHECK(at(ss::s11) >= 0.0 && at(ss::s33) <= 0.0);
        CHECK(close_to(at(ss::vm) * at(ss::vm), zz * zz + 3.0 * zxy * zxy, scale * scale, 1e-12));
    }
}

KTEST(a_node_holds_the_mean_of_the_elements_that_share_it) {
    // Two elements sharing the edge 1-2 (nodes 1, 2 and its mid-side node 4); node
    // 9 is used by no element.
    const std::vector<Tri6> elements = {Tri6{0, 1, 2, 3, 4, 5}, Tri6{2, 1, 6, 4, 7, 8}};
    NodalStressAverager averager(10);
    auto filled = [](double base) {
        ElementStresses values{};
        for (int k = 0; k < 6; ++k) {
            for (int c = 0; c < stress_component::count; ++c) values[k][c] = base + c;
        }
        return values;
    };
    averager.add(elements[0], filled(1.0));
    averager.add(elements[1], filled(4.0));
    const NodalComponents mean = std::move(averager).finish();
    const double expected_base[10] = {1.0, 2.5, 2.5, 1.0, 2.5, 1.0, 4.0, 4.0, 4.0, 0.0};
    for (int node = 0; node < 10; ++node) {
        for (int c = 0; c < stress_component::count; ++c) {
            CHECK_EQ(mean[c][node], node == 9 ? 0.0 : expected_base[node] + c);
        }
    }
}

KTEST(one_worker_and_many_recover_bit_identical_fields) {
    // More elements than one block of the element loop.
    const SolvedSection s = solve(ngon_tube(48, 100, 60), 1.1);
    CHECK(s.mesh.elements.size() > fea::kElementBlock);
    const LoadCase load{2.0e4, 3.0e3, -5.0e3, 1.0e6, -2.0e6, 0.5e6, 0.3e6, 4.0e5};
    const StressField one = with_threads(1, [&] { return recover(s, load); });
    const StressField many = with_threads(8, [&] { return recover(s, load); });
    for (int slot = 0; slot < stress_slot::count; ++slot) {
        CHECK_EQ(one.slots[slot].size(), many.slots[slot].size());
        CHECK(std::memcmp(one.slots[slot].data(), many.slots[slot].data(), one.slots[slot].size() * sizeof(double)) ==
              0);
    }
}

KTEST(per_element_moduli_scale_and_poissons_ratios_enter_the_shear_terms_only) {
    // The general pass the composite recovery uses: each element's factor multiplies
    // all its components, its Poisson's ratio changes only the shear pairs.
    const SolvedSection s = solve(channel(120, 60, 10, 8), 30.0);
    const StressMeshView mesh = section_stress_mesh(s);
    const StressConstants constants = section_stress_constants(s);
    const LoadCase load{2.0e4, 3.0e3, -5.0e3, 1.0e6, -2.0e6, 0.5e6, 0.3e6, 4.0e5};
    const std::size_t count = s.mesh.elements.size();
    const NodalComponents plain = average_nodal_stresses_homogeneous(mesh, constants, load);
    const NodalComponents doubled = average_nodal_stresses(mesh, std::vector<double>(count, 2.0),
                                                           std::vector<double>(count, constants.nu), constants, load);
    const NodalComponents other_nu = average_nodal_stresses(mesh, std::vector<double>(count, 1.0),
                                                            std::vector<double>(count, 0.1), constants, load);
    std::size_t shear_changed = 0;
    for (int c = 0; c < stress_component::count; ++c) {
        const bool from_shear_force = c >= sc::vx_zx;
        for (std::size_t i = 0; i < s.mesh.nodes.size(); ++i) {
            CHECK_EQ(doubled[c][i], 2.0 * plain[c][i]);
            if (from_shear_force) shear_changed += other_nu[c][i] != plain[c][i];
            else CHECK_EQ(other_nu[c][i], plain[c][i]);
        }
    }
    CHECK(shear_changed > 0);
}
