// Inputs of the crack-width formula derived from a section: the tension face, the
// effective tension area, the equivalent diameter, the cover and the outcomes
// without a width. Each case solves the cracked state of a target made from a
// chosen strain plane, so the expected geometry is known exactly.
#include <cmath>
#include <numbers>
#include <vector>

#include "ktest.hpp"
#include "rc/ec2/crack_width.hpp"
#include "rc/resultants.hpp"
#include "rc/section_properties.hpp"
#include "rc/stress_state.hpp"
#include "rc_fixtures.hpp"

using korval::ConcreteSection;
using korval::Point;
using korval::StrainPlane;

namespace {

// A power of two keeps area-weighted centroids exact.
constexpr double bar_area = 256.0;

// The cracked resultants of `plane`, in the analysis order [n, m_y, m_x].
std::array<double, 3> cracked_target(const ConcreteSection& section, const StrainPlane& plane) {
    const ConcreteSection working = korval::clone_with_concrete_law(section, korval::ConcreteLaw::ServiceNoTension);
    const korval::SectionTangent t = korval::section_forces_with_tendons(working, plane, {});
    return {t.n, t.s_x, t.s_y};
}

korval::CrackWidthInputs inputs_of(const ConcreteSection& section, const StrainPlane& plane) {
    auto inputs = korval::crack_width_inputs(section, cracked_target(section, plane));
    CHECK(inputs.ok());
    CHECK(inputs->has_value());
    return **inputs;
}

double diameter(double area) { return std::sqrt(4.0 * area / std::numbers::pi); }

ConcreteSection rectangle_beam(std::vector<double> areas, double y) {
    ConcreteSection s = korval::make_concrete_section(rc_fixtures::rectangle(0, 0, 300, 600), rc_fixtures::concrete(30));
    for (std::size_t i = 0; i < areas.size(); ++i) {
        s.bars.push_back(korval::Bar{rc_fixtures::steel(), 50.0 + 60.0 * i, y, areas[i], false});
    }
    return s;
}

// Sagging: tension below y = 400.
const StrainPlane sagging{4e-4, 0.0, -1e-6};

}  // namespace

KTEST(rc_crack_inputs_rectangle_bottom_layer) {
    const ConcreteSection s = rectangle_beam({bar_area, bar_area, bar_area, bar_area}, 50.0);
    const korval::CrackWidthInputs in = inputs_of(s, sagging);
    CHECK_EQ(in.a_s, 4 * bar_area);
    CHECK_EQ(in.d, 550.0);
    CHECK_EQ(in.h_c_ef, 125.0);  // 2.5 (h - d) below h / 2
    CHECK_NEAR(in.a_c_eff, 300.0 * 125.0, 1e-6);
    CHECK_NEAR(in.rho_p_eff, 4 * bar_area / (300.0 * 125.0), 1e-15);
    CHECK_NEAR(in.phi_eq, diameter(bar_area), 1e-12);
    CHECK_NEAR(in.cover, 50.0 - diameter(bar_area) / 2.0, 1e-12);
    CHECK_EQ(in.alpha_e, 200000.0 / s.concrete.e_cm);
    CHECK_EQ(in.f_ct_eff, s.concrete.f_ctm);
    CHECK_EQ(in.e_s, 200000.0);
    // Strain 4e-4 - 1e-6 * 50 = 3.5e-4, below yield.
    CHECK_NEAR(in.sigma_s, 70.0, 1e-6);
}

KTEST(rc_crack_inputs_equivalent_diameter_of_mixed_bars) {
    const ConcreteSection s = rectangle_beam({bar_area, 4 * bar_area}, 50.0);
    const korval::CrackWidthInputs in = inputs_of(s, sagging);
    const double small = diameter(bar_area), large = diameter(4 * bar_area);
    CHECK_NEAR(in.phi_eq, (small * small + large * large) / (small + large), 1e-12);
    CHECK(std::fabs(in.phi_eq - (small + large) / 2.0) > 1.0);
    // The cover is measured from the face minus half the equivalent diameter.
    CHECK_NEAR(in.cover, 50.0 - in.phi_eq / 2.0, 1e-12);
}

KTEST(rc_crack_inputs_tensile_centroid_at_the_gross_centroid_is_top_steel) {
    // A T: web 200 x 500, flange 600 x 100 on top; gross centroid at y = 362.5.
    const korval::Contour tee = {{200, 0}, {400, 0}, {400, 500}, {600, 500}, {600, 600},
                                 {0, 600},  {0, 500}, {200, 500}};
    ConcreteSection s = korval::make_concrete_section(tee, rc_fixtures::concrete(30));
    const double y_g = korval::concrete_section_properties(s, false).cy;
    CHECK_NEAR(y_g, 362.5, 1e-9);
    s.bars.push_back(korval::Bar{rc_fixtures::steel(), 300.0, y_g, bar_area, false});
    s.bars.push_back(korval::Bar{rc_fixtures::steel(), 250.0, 50.0, bar_area, false});
    s.bars.push_back(korval::Bar{rc_fixtures::steel(), 350.0, 50.0, bar_area, false});
    // Hogging: tension above y = 200, the bottom bars compressed.
    const korval::CrackWidthInputs in = inputs_of(s, StrainPlane{-2e-4, 0.0, 1e-6});
    CHECK_EQ(in.a_s, bar_area);
    CHECK_EQ(in.d, y_g);
    CHECK_EQ(in.h_c_ef, 300.0);
    CHECK_NEAR(in.a_c_eff, 200.0 * 200.0 + 600.0 * 100.0, 1e-6);  // above y = 300
    CHECK_NEAR(in.cover, 600.0 - y_g - diameter(bar_area) / 2.0, 1e-12);
}

KTEST(rc_crack_inputs_without_a_width) {
    const ConcreteSection s = rectangle_beam({bar_area, bar_area}, 50.0);
    // No action: every strain is 0, and a bar at zero strain is not tensile.
    auto none = korval::crack_width_inputs(s, {0.0, 0.0, 0.0});
    CHECK(none.ok() && !none->has_value());
    // Every bar compressed.
    auto compressed = korval::crack_width_inputs(s, cracked_target(s, StrainPlane{-3e-4, 0.0, 0.0}));
    CHECK(compressed.ok() && !compressed->has_value());
    // Steel below the outline: d > h leaves no effective depth.
    ConcreteSection outside = rectangle_beam({bar_area, bar_area}, -10.0);
    outside.bars.push_back(korval::Bar{rc_fixtures::steel(), 150.0, 550.0, bar_area, false});
    auto beyond = korval::crack_width_inputs(outside, cracked_target(outside, sagging));
    CHECK(beyond.ok() && !beyond->has_value());
    const auto width = korval::section_crack_width(outside, cracked_target(outside, sagging), 0.4, 0.3);
    CHECK(width.ok() && width->w_k == 0.0 && width->s_r_max == 0.0 && width->eps_diff == 0.0 && width->ok);
    CHECK(!korval::section_crack_width(outside, cracked_target(outside, sagging), 0.4, -0.1)->ok);
}

KTEST(rc_crack_inputs_of_a_section_wholly_in_tension) {
    // Two bars 50 above the bottom and two `top_cover` below the top; every fibre in tension.
    for (const double top_cover : {50.0, 100.0}) {
        ConcreteSection s = rectangle_beam({bar_area, bar_area}, 50.0);
        s.bars.push_back(korval::Bar{rc_fixtures::steel(), 100.0, 600.0 - top_cover, bar_area, false});
        s.bars.push_back(korval::Bar{rc_fixtures::steel(), 200.0, 600.0 - top_cover, bar_area, false});
        const StrainPlane tension{4e-4, 0.0, 2e-7};  // 4e-4 at the bottom, 5.2e-4 at the top
        const korval::CrackWidthInputs in = inputs_of(s, tension);
        CHECK_EQ(in.a_s, 4 * bar_area);
        // Each face takes min(2.5 (h - d), h / 2) from its own layer: 125 at the bottom,
        // 2.5 top_cover at the top; the larger depth is reported.
        CHECK_NEAR(in.a_c_eff, 300.0 * (125.0 + 2.5 * top_cover), 1e-6);
        CHECK_EQ(in.h_c_ef, 2.5 * top_cover);
        CHECK_EQ(in.d, 550.0);
        CHECK_NEAR(in.cover, 50.0 - diameter(bar_area) / 2.0, 1e-12);
        CHECK_NEAR(in.k2, (5.2e-4 + 4e-4) / (2 * 5.2e-4), 1e-9);
    }
    // In bending k2 keeps its bending value exactly.
    CHECK_EQ(inputs_of(rectangle_beam({bar_area, bar_area}, 50.0), sagging).k2, korval::bending_crack_k2);
}
