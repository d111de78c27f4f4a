#include <cmath>
#include <string>

#include "ktest.hpp"
#include "lp_fixtures.hpp"
#include "rc/biaxial.hpp"
#include "rc/ec2/sizing/carried_targets.hpp"
#include "rc/ec2/sizing/scale_search.hpp"
#include "rc/ec2/sizing/sizing_planes.hpp"
#include "rc/ec2/sizing/zone_sizing.hpp"
#include "rc/ec2/sizing/zones.hpp"
#include "rc/section_properties.hpp"
#include "rc/rc_fixtures.hpp"

using namespace korval;

namespace {

// 300 x 600 of C30 with two bars of 200 mm^2 at y = 50 (bottom zone) and two at
// y = 550 (top zone).
ConcreteSection two_zone_beam() {
    ConcreteSection s = make_concrete_section(rc_fixtures::rectangle(0, 0, 300, 600), rc_fixtures::concrete(30.0));
    const Point bottom[] = {{50, 50}, {250, 50}}, top[] = {{50, 550}, {250, 550}};
    push_bar_array(s, bottom, 200.0, rc_fixtures::steel(), false);
    push_bar_array(s, top, 200.0, rc_fixtures::steel(), false);
    push_zone(s, "bottom", {0, 1}, true);
    push_zone(s, "top", {2, 3}, true);
    return s;
}

std::string panic_message(auto&& call) {
    try {
        call();
    } catch (const Panic& failure) {
        return failure.message;
    }
    return "no panic";
}

double gross_area(const ConcreteSection& s) { return concrete_section_properties(s, false).area; }

}  // namespace

KTEST(sizing_zone_weights_follow_declared_areas_and_skip_unsized_zones) {
    ConcreteSection s = two_zone_beam();
    s.bars[0].area = 100.0;
    s.bars[1].area = 300.0;
    s.bars[2].area = s.bars[3].area = 0.0;
    push_zone(s, "frozen", {0}, false);
    push_zone(s, "empty", {}, true);
    push_zone(s, "unchecked", {99}, false);  // never read: not sized
    const std::vector<SizedZone> zones = sized_zones(s);
    CHECK_EQ(zones.size(), std::size_t{2});
    CHECK(zones[0].weights == (std::vector<double>{0.25, 0.75}));
    CHECK(zones[1].weights == (std::vector<double>{0.5, 0.5}));
    const double areas[] = {1000.0, 10.0};
    apply_zone_areas(s.bars, zones, areas);
    CHECK_EQ(s.bars[0].area, 250.0);
    CHECK_EQ(s.bars[1].area, 750.0);
    CHECK_EQ(s.bars[3].area, 5.0);
    const auto totals = zone_area_totals(zones, s.bars, 600.0);
    CHECK_EQ(totals[0].first, std::string("bottom"));
    CHECK_EQ(totals[0].second, 1000.0);
    CHECK_EQ(totals[1].second, 600.0);
    CHECK_EQ(zone_area_totals(zones, s.bars, -5.0)[1].second, 10.0);
    CHECK_EQ(zone_area_totals(zones, s.bars, std::nan(""))[1].second, 10.0);
}

KTEST(sizing_zone_index_past_the_bars_panics_before_any_solve) {
    ConcreteSection s = two_zone_beam();
    push_zone(s, "far", {1, 4}, true);
    CHECK_EQ(panic_message([&] { sized_zones(s); }),
             std::string("index out of bounds: the len is 4 but the index is 4"));
}

KTEST(sizing_damping_holds_the_step_within_half_and_double) {
    const double solution[] = {0.0, 1.0, 100.0, std::nan(""), 0.02};
    const double current[] = {10.0, 10.0, 10.0, 10.0, 10.0};
    const std::vector<double> damped = damp_zone_areas(1.0, solution, current);
    CHECK(damped == (std::vector<double>{5.0, 5.0, 20.0, 5.0, 5.0}));
    CHECK(damp_zone_areas(500.0, solution, current)[4] == 10.0);
}

KTEST(sizing_planes_keep_solved_starts_and_report_what_no_plane_carries) {
    ConcreteSection s = two_zone_beam();
    const double a = gross_area(s);
    std::vector<StrainPlane> planes(3);
    CHECK(solve_sizing_planes(s, {}, planes, a, 600.0, {})->empty());
    // The zero plane carries the zero action exactly: it is kept as it is.
    const SizingTarget zero{"zero", {0.0, 0.0, 0.0}};
    CHECK(solve_sizing_planes(s, std::span(&zero, 1), planes, a, 600.0, {}).has_value());
    CHECK_EQ(planes[0].eps0, 0.0);
    CHECK_EQ(planes[0].chi_y, 0.0);
    // A sagging moment of 50 kNm is carried; then a squash load beyond the section's.
    const SizingTarget targets[] = {{"sag", {0.0, 0.0, -5e7}}, {"crush", {-1e8, 0.0, 0.0}}, {"later", {0, 0, 0}}};
    planes.assign(3, StrainPlane{1e-5, 0.0, 0.0});
    CHECK(!solve_sizing_planes(s, targets, planes, a, 600.0, {}));
    const SectionTangent sag = section_forces_tangent(s, planes[0]);
    CHECK(std::fabs(sag.s_y + 5e7) <= 1e-4 * 600.0 * std::fabs(a) * s.concrete.f_cd);
    CHECK_EQ(planes[1].eps0, 1e-5);
    CHECK_EQ(planes[2].eps0, 1e-5);
}

// The programs that the sizer writes are highly degenerate (cost 1 on every zone):
// the engine's tableau follows the dense one on each of them.
KTEST(sizing_programs_of_a_run_pivot_as_the_dense_reference) {
    const ConcreteSection s = two_zone_beam();
    const SizingTarget targets[] = {{"sag", {0.0, 0.0, -2e8}}, {"hog", {0.0, 0.0, 1.5e8}}, {"pull", {2e5, 0.0, 3e7}}};
    ZoneSizingTrace trace;
    trace.keep_programs = true;
    const Result<ZoneSizingResult> sized =
        size_reinforcement_zones_core(s, targets, eurocode_sizing_options(s), {}, &trace);
    CHECK(sized.ok());
    CHECK(!trace.programs.empty());
    CHECK_EQ(trace.programs.size(), static_cast<std::size_t>(sized->iterations));
    for (const LinearProgram& program : trace.programs) CHECK(lp_fixtures::check_against_dense(program));
}

// With a length scale this small the curvature unit overflows: every try is singular
// or not finite, counts as rejected, and the call ends with nothing, never an error.
KTEST(sizing_planes_reject_singular_and_non_finite_tries) {
    const ConcreteSection s = two_zone_beam();
    const SizingTarget sag{"sag", {0.0, 0.0, -5e7}};
    std::vector<StrainPlane> planes(1);
    CHECK(!solve_sizing_planes(s, std::span(&sag, 1), planes, gross_area(s), 1e-310, {}));
    CHECK_EQ(planes[0].chi_y, 0.0);
    CHECK(solve_sizing_planes(s, std::span(&sag, 1), planes, gross_area(s), 600.0, {}).has_value());
}

// The search shared by the sizers: doubling over the powers of two above `lo`, then
// bisection between `lo` and the bracket; nothing when 2^40 is still short.
KTEST(sizing_scale_search_brackets_above_its_lower_bound_and_ends_past_2_to_the_40) {
    std::vector<double> tried;
    auto short_below = [&](double threshold) {
        return [&tried, threshold](double scale) {
            tried.push_back(scale);
            return ScaleTrial{scale < threshold};
        };
    };
    const std::optional<ScaleFound> found = search_scale(1.0, 1e-3, 200, short_below(3.3));
    CHECK(found.has_value());
    CHECK(tried[0] == 2.0 && tried[1] == 4.0 && tried[2] == 2.5);
    CHECK(found->scale >= 3.3 && found->scale <= 3.3 * 1.002);
    tried.clear();
    CHECK(!search_scale(1.0, 1e-3, 200, short_below(INFINITY)));
    CHECK(tried.size() == 40 && tried.front() == 2.0 && tried.back() == std::ldexp(1.0, 40));
    tried.clear();
    CHECK(!search_scale(0.0, 1e-3, 200, short_below(INFINITY)));
    CHECK(tried.size() == 41 && tried.front() == 1.0);
    // A midpoint that meets the target ends the bisection there.
    const std::optional<ScaleFound> met = search_scale(0.0, 1e-12, 200, [](double scale) {
        return ScaleTrial{scale < 0.3, scale == 0.25};
    });
    CHECK(met && met->scale == 0.25 && met->bisection_steps == 1);
}

namespace {

// The sagging target of the two-zone beam, 200 kNm: 890 mm^2 at the bottom carry it.
const SizingTarget kSag{"sag", {0.0, 0.0, -2e8}};

// A zone area pair written into the beam's bars.
struct SizedBeam {
    ConcreteSection section = two_zone_beam();
    std::vector<SizedZone> zones = sized_zones(section);
    std::vector<double> areas;
    explicit SizedBeam(std::vector<double> given) : areas(std::move(given)) {
        apply_zone_areas(section.bars, zones, areas);
    }
};

}  // namespace

KTEST(sizing_areas_that_carry_their_targets_are_left_as_they_are) {
    SizedBeam beam({1000.0, 100.0});
    CHECK(target_carried(beam.section, kSag, {}));
    CHECK_EQ(*carrying_factor(beam.section, std::span(&kSag, 1), beam.zones, beam.areas, {}), 1.0);
    CHECK(beam.areas == (std::vector<double>{1000.0, 100.0}));
    CHECK_EQ(beam.section.bars[0].area, 500.0);
}

// A target on an edge of the polygon, pushed 5e-4 of its distance from the mean of
// the vertices further out: outside, and brought inside by a factor just above 1.
KTEST(sizing_target_just_outside_is_brought_inside_by_a_factor_just_above_one) {
    SizedBeam beam({600.0, 600.0});
    const BiaxialDiagram diagram = biaxial_diagram(beam.section, 0.0, kCarriedAngles, {});
    const std::size_t count = diagram.m_x.size();
    CHECK(count == kCarriedAngles);
    double cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        cx += diagram.m_x[i] / static_cast<double>(count);
        cy += diagram.m_y[i] / static_cast<double>(count);
    }
    const std::size_t i = count / 8;  // an edge away from the axes
    const double edge_x = 0.5 * (diagram.m_x[i] + diagram.m_x[i + 1]);
    const double edge_y = 0.5 * (diagram.m_y[i] + diagram.m_y[i + 1]);
    const SizingTarget target{"edge", {0.0, cy + 1.0005 * (edge_y - cy), cx + 1.0005 * (edge_x - cx)}};
    CHECK(!target_carried(beam.section, target, {}));
    const double factor = *carrying_factor(beam.section, std::span(&target, 1), beam.zones, beam.areas, {});
    CHECK(factor > 1.0 && factor < 1.0 + 0x1p-10);
    CHECK(beam.areas == (std::vector<double>{600.0 * factor, 600.0 * factor}));
    CHECK(target_carried(beam.section, target, {}));
    // The least such factor, to 1e-3 of 2^-10.
    SizedBeam less({600.0 * (factor - 2e-6), 600.0 * (factor - 2e-6)});
    CHECK(!target_carried(less.section, target, {}));
}

// Beyond the squash load no area of unconfined bars helps.
KTEST(sizing_target_that_no_factor_carries_gives_nothing) {
    SizedBeam beam({600.0, 600.0});
    const SizingTarget crush{"crush", {-1e7, 0.0, 0.0}};
    CHECK(!carrying_factor(beam.section, std::span(&crush, 1), beam.zones, beam.areas, {}));
}
