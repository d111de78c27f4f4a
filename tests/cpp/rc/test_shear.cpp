// The shear check's geometry, its formula functions and the pivot-3 rule.
#include <cmath>
#include <limits>

#include "ktest.hpp"
#include "rc/ec2/pivot3.hpp"
#include "rc/ec2/shear.hpp"
#include "rc/ec2/shear_formulas.hpp"
#include "rc_fixtures.hpp"

using namespace rc_fixtures;

KTEST(rc_shear_geometry_of_the_beam) {
    const ConcreteSection section = beam();
    korval::ShearCheckOptions input;
    const auto g = korval::shear_section_geometry(section, input);
    CHECK(g.ok());
    CHECK_NEAR(g->b_w, 300.0, 1e-7);
    CHECK_EQ(g->d, 450.0);
    CHECK_EQ(g->z, 0.9 * 450.0);
    CHECK_NEAR(g->a_sl, 300.0 * std::numbers::pi, 1e-12);
    CHECK_EQ(g->area, 150000.0);
    CHECK_NEAR(g->first_moment, 300.0 * 250.0 * 125.0, 1e-6);
    CHECK_EQ(g->face_distance, 250.0);
    input.top = true;
    const auto top = korval::shear_section_geometry(section, input);
    CHECK_EQ(top->a_sl, 0.0);
    CHECK_EQ(top->d, 0.9 * 500.0);
    CHECK_EQ(top->face_distance, 250.0);
}

KTEST(rc_shear_geometry_bar_at_the_centroid_joins_no_side) {
    ConcreteSection section = korval::make_concrete_section(rectangle(0, 0, 300, 500), concrete(30.0));
    section.bars.push_back(korval::Bar{steel(), 150.0, 250.0, 100.0, false});
    for (bool top : {false, true}) {
        korval::ShearCheckOptions input;
        input.top = top;
        const auto g = korval::shear_section_geometry(section, input);
        CHECK_EQ(g->a_sl, 0.0);
        CHECK_EQ(g->d, 450.0);
    }
}

KTEST(rc_shear_geometry_of_a_broken_outline_is_an_error) {
    const ConcreteSection section = korval::make_concrete_section({{0, 0}, {1, 0}}, concrete(30.0));
    const auto g = korval::shear_section_geometry(section, korval::ShearCheckOptions{});
    CHECK(!g.ok());
    CHECK(g.error().kind == korval::EngineErrorKind::DegeneratePolygon);
}

KTEST(rc_shear_strut_angle_meets_the_shear) {
    ConcreteSection section = beam();
    korval::ShearCheckOptions input;
    input.f_ywk = 500.0;
    input.alpha_deg = 90.0;
    input.asw_s = 2.0;
    input.v_ed = 500e3;
    const auto v = korval::shear_check(section, korval::default_ec2_params, input, 0.0);
    CHECK(v.ok());
    CHECK(v->cot_theta > 1.0 && v->cot_theta < 2.5);
    CHECK_NEAR(v->v_rd_max, 500e3, 1e-6);
    // Bounds equal: the angle is pinned whatever the shear.
    korval::Ec2Params pinned = korval::default_ec2_params;
    pinned.cot_theta_min = pinned.cot_theta_max = 1.5;
    CHECK_EQ(korval::shear_check(section, pinned, input, 0.0)->cot_theta, 1.5);
}

KTEST(rc_shear_formula_functions) {
    CHECK_EQ(korval::shear_size_factor(0.0), 2.0);
    CHECK_EQ(korval::shear_size_factor(-5.0), 2.0);
    CHECK_EQ(korval::shear_size_factor(50.0), 2.0);
    CHECK_NEAR(korval::shear_size_factor(200.0), 2.0, 0.0);
    CHECK_NEAR(korval::shear_size_factor(800.0), 1.5, 1e-15);
    CHECK_NEAR(korval::strut_strength_reduction(0.6, 30.0), 0.528, 1e-15);
    CHECK_NEAR(korval::shear_v_min(0.035, 2.0, 25.0), 0.035 * std::pow(2.0, 1.5) * 5.0, 1e-15);
    CHECK_NEAR(korval::min_link_ratio(25.0, 500.0, 300.0, 1.0), 0.08 * 5.0 / 500.0 * 300.0, 1e-15);
    CHECK_EQ(korval::additional_tensile_force(100.0, 2.5, 0.0), 125.0);
    // A NaN cracked term yields to the floor.
    CHECK_EQ(korval::v_rd_c(0.12, 2.0, -0.01, 30.0, 0.0, 1000.0, 1.0, 0.15, 0.5), 500.0);
}

KTEST(rc_pivot3_rule_is_inclusive) {
    const double eps_c2 = 0.002;
    CHECK(korval::pivot3_verdict(-eps_c2 - 1e-12, eps_c2).ok);
    CHECK(!korval::pivot3_verdict(std::nextafter(-eps_c2 - 1e-12, -1.0), eps_c2).ok);
    CHECK(!korval::pivot3_verdict(std::numeric_limits<double>::quiet_NaN(), eps_c2).ok);
    CHECK_EQ(korval::pivot3_verdict(0.001, eps_c2).eps_limit, eps_c2);
}
