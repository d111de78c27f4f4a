// The shear check's geometry, its formula functions and the pivot-3 rule.
#include <cmath>
#include <limits>
#include <string>

#include "ktest.hpp"
#include "rc/ec2/pivot3.hpp"
#include "rc/ec2/shear.hpp"
#include "rc/ec2/shear_formulas.hpp"
#include "rc_fixtures.hpp"

using namespace rc_fixtures;

// The default options put the bars' side in tension, giving d = 450 from the bars, z = 0.9 d =
// 405, and a_sl = 300π from the bars. first_moment is the half-section about the centroid: 300 ·
// 250 mm of area at a lever of 125.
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
    // No bar lies on the top side, so a_sl is 0 and d falls back to 0.9 h = 0.9 · 500 = 450. It
    // matches the bottom value only by coincidence.
    CHECK_EQ(top->a_sl, 0.0);
    CHECK_EQ(top->d, 0.9 * 500.0);
    CHECK_EQ(top->face_distance, 250.0);
}

KTEST(rc_shear_geometry_bar_at_the_centroid_joins_no_side) {
    // The bar sits exactly at the rectangle's centroid (150, 250), so it counts on neither side,
    // and d takes the 0.9 h fallback in both directions.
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
    // Two points enclose no area, so the geometry step returns a DegeneratePolygon error instead
    // of a zero-area result.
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
    const auto v = korval::shear_check(section, korval::default_ec2_params, input, {});
    CHECK(v.ok());
    // With 2 mm²/mm of links and V_Ed of 500 kN, the strut angle is found strictly inside the
    // bounds 1 to 2.5, where V_Rd,max just meets V_Ed.
    CHECK(v->cot_theta > 1.0 && v->cot_theta < 2.5);
    CHECK_NEAR(v->v_rd_max, 500e3, 1e-6);
    // Bounds equal: the angle is pinned whatever the shear.
    korval::Ec2Params pinned = korval::default_ec2_params;
    pinned.cot_theta_min = pinned.cot_theta_max = 1.5;
    CHECK_EQ(korval::shear_check(section, pinned, input, {})->cot_theta, 1.5);
}

KTEST(rc_shear_formula_functions) {
    // Cases for k = 1 + sqrt(200/d) capped at 2: d = 800 gives 1 + 0.5 = 1.5, and any d up to 200,
    // including 0 and a negative d, returns the cap.
    CHECK_EQ(korval::shear_size_factor(0.0), 2.0);
    CHECK_EQ(korval::shear_size_factor(-5.0), 2.0);
    CHECK_EQ(korval::shear_size_factor(50.0), 2.0);
    CHECK_NEAR(korval::shear_size_factor(200.0), 2.0, 0.0);
    CHECK_NEAR(korval::shear_size_factor(800.0), 1.5, 1e-15);
    // 0.6 · (1 − 30/250) = 0.6 · 0.88 = 0.528.
    CHECK_NEAR(korval::strut_strength_reduction(0.6, 30.0), 0.528, 1e-15);
    // With f_ck = 25, sqrt(f_ck) = 5, so this is 0.035 · 2^1.5 · 5.
    CHECK_NEAR(korval::shear_v_min(0.035, 2.0, 25.0), 0.035 * std::pow(2.0, 1.5) * 5.0, 1e-15);
    // 0.08 · 5 / 500 · 300 = 0.24 mm²/mm for 300 mm wide vertical links.
    CHECK_NEAR(korval::min_link_ratio(25.0, 500.0, 300.0, 1.0), 0.08 * 5.0 / 500.0 * 300.0, 1e-15);
    // 0.5 · 100 · (2.5 − 0) = 125.
    CHECK_EQ(korval::additional_tensile_force(100.0, 2.5, 0.0), 125.0);
    // A NaN cracked term yields to the floor.
    CHECK_EQ(korval::v_rd_c(0.12, 2.0, -0.01, 30.0, 0.0, 1000.0, 1.0, 0.15, 0.5), 500.0);
}

KTEST(rc_pivot3_rule_is_inclusive) {
    const double eps_c2 = 0.002;
    // The rule is inclusive: a strain at −eps_c2 less a 1e-12 tolerance still passes, and the next
    // double beyond it fails. NaN fails because every comparison with it is false.
    CHECK(korval::pivot3_verdict(-eps_c2 - 1e-12, eps_c2).ok);
    CHECK(!korval::pivot3_verdict(std::nextafter(-eps_c2 - 1e-12, -1.0), eps_c2).ok);
    CHECK(!korval::pivot3_verdict(std::numeric_limits<double>::quiet_NaN(), eps_c2).ok);
    CHECK_EQ(korval::pivot3_verdict(0.001, eps_c2).eps_limit, eps_c2);
}

namespace {

// 300 kN on the beam with 2 mm^2/mm of vertical links and a chord that never
// governs: the links carry it (cot theta 2.5) and the verdict passes.
korval::ShearCheckOptions carried_by_links() {
    korval::ShearCheckOptions input;
    input.v_ed = 300e3;
    input.asw_s = 2.0;
    input.f_ywk = 500.0;
    input.alpha_deg = 90.0;
    input.alpha_l = 1.0;
    input.a_sl = 5000.0;
    return input;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

KTEST(rc_shear_link_angle_outside_0_to_180_degrees_is_refused) {
    const ConcreteSection section = beam();
    // The limits 0 and 180 are refused themselves, along with angles outside them, NaN and
    // infinity.
    for (double alpha : {0.0, -45.0, 180.0, 270.0, kNaN, std::numeric_limits<double>::infinity()}) {
        korval::ShearCheckOptions input = carried_by_links();
        input.alpha_deg = alpha;
        const auto v = korval::shear_check(section, korval::default_ec2_params, input, {});
        CHECK(!v.ok());
        CHECK(v.error().kind == korval::EngineErrorKind::UnsupportedOperation);
        // rfind(…, 0) == 0 checks only that the detail begins with this text. The value printed
        // after "got " is not checked.
        CHECK_EQ(v.error().detail.rfind("alpha_deg must lie strictly between 0 and 180 degrees, got ", 0), 0u);
    }
    // Just inside the bounds every resistance stays a number.
    for (double alpha : {1e-3, 179.9}) {
        korval::ShearCheckOptions input = carried_by_links();
        input.alpha_deg = alpha;
        const auto v = korval::shear_check(section, korval::default_ec2_params, input, {});
        CHECK(v.ok());
        CHECK(std::isfinite(v->v_rd_s) && std::isfinite(v->v_rd_max) && std::isfinite(v->v_rd));
    }
}

KTEST(rc_shear_nan_resistance_never_passes) {
    const ConcreteSection section = beam();
    const auto check = [&](const korval::ShearCheckOptions& input, const korval::Ec2Params& params) {
        auto v = korval::shear_check(section, params, input, {});
        CHECK(v.ok());
        return *v;
    };
    CHECK(check(carried_by_links(), korval::default_ec2_params).ok);

    // The links' resistance, through each of its factors: V_Rd is unknown.
    korval::ShearCheckOptions links = carried_by_links();
    links.asw_s = kNaN;
    // asw_s feeds V_Rd,s, and the NaN carries through to V_Rd. The verdict must then fail, because
    // a plain V_Ed ≤ V_Rd comparison would be false rather than true.
    CHECK(std::isnan(check(links, korval::default_ec2_params).v_rd));
    CHECK(!check(links, korval::default_ec2_params).ok);
    links = carried_by_links();
    links.f_ywk = kNaN;
    CHECK(!check(links, korval::default_ec2_params).ok);
    korval::Ec2Params params = korval::default_ec2_params;
    params.gamma_s = kNaN;
    const korval::ShearVerdict by_gamma = check(carried_by_links(), params);
    // links_required stays true here, because V_Rd,c, which does not use gamma_s, remains a number
    // and is still exceeded by V_Ed. Only the link branch goes NaN.
    CHECK(by_gamma.links_required && std::isnan(by_gamma.v_rd) && !by_gamma.ok);

    // The chord's capacity.
    korval::ShearCheckOptions chord = carried_by_links();
    chord.a_sl = kNaN;
    CHECK(!check(chord, korval::default_ec2_params).ok);

    // An unknown V_Rd,c (both forms NaN: d and alpha_l unknown, z given) carries nothing:
    // links are required and the verdict rests on them and the strut.
    korval::ShearCheckOptions concrete = carried_by_links();
    concrete.n_ed = -1e6;
    concrete.alpha_l = kNaN;
    concrete.d = kNaN;
    // Giving z keeps the link and strut resistances finite, even though d is NaN.
    concrete.z = 405.0;
    const korval::ShearVerdict unknown = check(concrete, korval::default_ec2_params);
    CHECK(std::isnan(unknown.v_rd_c_cracked) && std::isnan(unknown.v_rd_c_uncracked) && std::isnan(unknown.v_rd_c));
    // V_Rd,c is left out, and the link and strut resistances alone decide the verdict.
    CHECK(unknown.links_required && unknown.v_rd == std::fmin(unknown.v_rd_s, unknown.v_rd_max) && unknown.ok);

    // A NaN link term does not matter where V_Rd,c carries the shear alone.
    korval::ShearCheckOptions small = carried_by_links();
    // 50 kN lies under V_Rd,c, so the link term, and with it the NaN asw_s, is never used.
    small.v_ed = 50e3;
    small.asw_s = kNaN;
    const korval::ShearVerdict concrete_only = check(small, korval::default_ec2_params);
    CHECK(!concrete_only.links_required && concrete_only.v_rd == concrete_only.v_rd_c && concrete_only.ok);
}

KTEST(rc_shear_formulas_refuse_undefined_angles_and_negative_resistance) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double cot_theta, cot_alpha, sin_alpha;
    };
    // Each case makes one argument non-finite. A cot_alpha of ±infinity pairs with sin_alpha 0, as
    // an angle of 0 or 180 degrees would give.
    for (const Case& c : {Case{"cot_theta", inf, 0.0, 1.0}, Case{"cot_theta", kNaN, 0.0, 1.0},
                          Case{"cot_alpha", 2.5, inf, 0.0}, Case{"cot_alpha", 2.5, -inf, 0.0},
                          Case{"sin_alpha", 2.5, 0.0, kNaN}}) {
        const auto s = korval::v_rd_s(1.0, 405.0, 434.8, c.cot_theta, c.cot_alpha, c.sin_alpha);
        CHECK(!s.ok());
        CHECK_EQ(s.error().detail.rfind(std::string(c.name) + " must be finite", 0), 0u);
        // v_rd_max takes no sin_alpha, so that case is skipped. For the others, both functions
        // must report the identical message.
        if (std::string(c.name) != "sin_alpha") {
            const auto m = korval::v_rd_max(1.0, 300.0, 405.0, 0.528, 20.0, c.cot_theta, c.cot_alpha);
            CHECK(!m.ok());
            CHECK_EQ(m.error().message(), s.error().message());
        }
    }
    // With vertical links (cot α 0, sin α 1) the result reduces to the product 1 · 900 · 435 ·
    // 2.5.
    CHECK_EQ(*korval::v_rd_s(1.0, 900.0, 435.0, 2.5, 0.0, 1.0), 900.0 * 435.0 * 2.5);

    // An axial tension of 10 MPa takes both forms of Eq. 6.2 below zero: no resistance.
    CHECK_EQ(korval::v_rd_c(0.12, 1.667, 0.007, 30.0, -10.0, 300.0, 450.0, 0.15, 0.41), 0.0);
    // (0.41 + 0.15 · (−10)) · 300 · 450 is negative, and the result is clamped to 0.
    CHECK_EQ(korval::v_rd_c_min(-10.0, 300.0, 450.0, 0.15, 0.41), 0.0);
    // A smaller tension lowers the cracked form by k1 sigma_cp and leaves it positive.
    const double plain = korval::v_rd_c(0.12, 1.5, 0.01, 30.0, 0.0, 300.0, 450.0, 0.15, 0.0);
    // A σ_cp of −1 lowers the cracked form by exactly k1 · σ_cp · b · d = 0.15 · 300 · 450 = 20250
    // N. v_min is 0 here, so the floor cannot take over.
    CHECK_NEAR(korval::v_rd_c(0.12, 1.5, 0.01, 30.0, -1.0, 300.0, 450.0, 0.15, 0.0), plain - 0.15 * 300.0 * 450.0,
               1e-6);
    // The clamp at zero does not swallow a NaN σ_cp: the NaN reaches the result.
    CHECK(std::isnan(korval::v_rd_c_min(kNaN, 300.0, 450.0, 0.15, 0.41)));
}
