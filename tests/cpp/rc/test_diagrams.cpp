// The queries of the interaction, biaxial and moment-curvature records on
// hand-made diagrams, the failure path of the sweeps' parallel map, and the sweeps
// of sections whose outline encloses no area.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <new>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "ktest.hpp"
#include "panic.hpp"
#include "rc/biaxial.hpp"
#include "rc/interaction.hpp"
#include "rc/moment_curvature.hpp"
#include "rc/ordered_sweep.hpp"
#include "rc_fixtures.hpp"

using namespace korval;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The square |m_x| <= 2, |m_y| <= 2 moved by (dx, 0), counter-clockwise.
BiaxialDiagram square(double dx = 0.0) {
    BiaxialDiagram d;
    d.m_x = {2.0 + dx, 2.0 + dx, -2.0 + dx, -2.0 + dx};
    d.m_y = {-2.0, 2.0, 2.0, -2.0};
    return d;
}

}  // namespace

KTEST(rc_sweep_keeps_input_order_and_rethrows_a_job_failure_after_the_loop) {
    const std::vector<std::size_t> squares =
        ordered_sweep<std::size_t>(1000, [](std::size_t i) { return i * i; });
    CHECK_EQ(squares.size(), std::size_t{1000});
    for (std::size_t i = 0; i < squares.size(); ++i) CHECK_EQ(squares[i], i * i);

    // A panic and a failed allocation raised inside jobs reach the caller; the
    // first in input order wins.
    bool caught_panic = false;
    try {
        (void)ordered_sweep<int>(64, [](std::size_t i) -> int {
            if (i == 40) throw std::bad_alloc();
            if (i == 7) throw Panic{"job 7"};
            return 0;
        });
    } catch (const Panic& p) {
        caught_panic = p.message == "job 7";
    }
    CHECK(caught_panic);
    bool caught_bad_alloc = false;
    try {
        (void)ordered_sweep<int>(8, [](std::size_t i) -> int {
            if (i == 3) throw std::bad_alloc();
            return 0;
        });
    } catch (const std::bad_alloc&) {
        caught_bad_alloc = true;
    }
    CHECK(caught_bad_alloc);
}

KTEST(rc_interaction_capacity_interpolates_inside_and_is_zero_outside) {
    const MomentInteraction d{{-10.0, 0.0, 10.0}, {0.0, 100.0, 50.0}};
    CHECK_EQ(interaction_capacity_at(d, -10.0), 0.0);
    CHECK_EQ(interaction_capacity_at(d, 10.0), 50.0);
    CHECK_EQ(interaction_capacity_at(d, -5.0), 50.0);
    CHECK_EQ(interaction_capacity_at(d, 5.0), 75.0);
    CHECK_EQ(interaction_capacity_at(d, std::nextafter(10.0, kInf)), 0.0);
    CHECK_EQ(interaction_capacity_at(d, std::nextafter(-10.0, -kInf)), 0.0);
    CHECK_EQ(interaction_capacity_at(d, kNaN), 50.0);  // no segment holds a NaN: the last moment
    CHECK_EQ(interaction_capacity_at(MomentInteraction{{1.0}, {5.0}}, 1.0), 0.0);

    // Outside the axial range nothing is carried, a moment of 0 included; inside
    // it a moment of 0 is never outside, even where the capacity is 0.
    for (double n : {99.0, std::nextafter(10.0, kInf), std::nextafter(-10.0, -kInf), -kInf, kNaN}) {
        CHECK(!interaction_covers(d, n));
        CHECK(!interaction_point_inside(d, n, 0.0));
        CHECK_EQ(interaction_utilization(d, n, 0.0), kInf);
        CHECK_EQ(interaction_delta_m(d, n, 0.0), kInf);
        CHECK_EQ(interaction_delta_m(d, n, 1.0), kInf);
        CHECK_EQ(interaction_utilization(d, n, -1.0), kInf);
    }
    CHECK(interaction_point_inside(d, -10.0, 0.0));
    CHECK_EQ(interaction_utilization(d, -10.0, 0.0), 0.0);
    CHECK_EQ(interaction_delta_m(d, -10.0, 0.0), 0.0);
    CHECK_EQ(interaction_delta_m(d, -10.0, 1.0), kInf);
    CHECK(!interaction_point_inside(MomentInteraction{}, 0.0, 0.0));
    const MomentInteraction single{{1.0}, {5.0}};  // one point: its force alone, with no moment
    CHECK(interaction_point_inside(single, 1.0, 0.0) && !interaction_point_inside(single, 1.0, 1.0));
    CHECK_EQ(interaction_utilization(d, 5.0, -150.0), 2.0);
    CHECK_EQ(interaction_delta_m(d, 5.0, -150.0), 75.0);
    // Widened by 1e-9 of the largest moment.
    CHECK(interaction_point_inside(d, 0.0, 100.0 + 0.9e-7));
    CHECK(!interaction_point_inside(d, 0.0, 100.0 + 1.1e-7));
    CHECK(!interaction_point_inside(MomentInteraction{}, 0.0, 1e-300));
}

KTEST(rc_interaction_measures_from_the_middle_of_a_range_without_zero) {
    // Moments in the sense of theta: c+ = 50, 46, 30, 5, -20 at n = 0, 2, 10, 15, 20, and
    // c- = 20 up to n = 2, then 20 - 40 (n - 2) / 18 down to -20 at n = 20.
    auto lower_at = [](double n) { return n <= 2.0 ? 20.0 : 20.0 - 40.0 * (n - 2.0) / 18.0; };
    MomentInteraction d{{0.0, 2.0, 10.0, 15.0, 20.0}, {50.0, 46.0, 30.0, 5.0, -20.0}, {}};
    for (double n : d.n) d.m_min.push_back(lower_at(n));

    // At n = 0 the section carries [20, 50] only: measured from 35, 15 to either edge.
    CHECK_EQ(interaction_capacity_at(d, 0.0), 50.0);
    for (auto [m, ratio, margin] : {std::tuple{35.0, 0.0, -15.0}, {50.0, 1.0, 0.0}, {65.0, 2.0, 15.0},
                                    {20.0, 1.0, 0.0}, {-10.0, 3.0, 30.0}, {0.0, 35.0 / 15.0, 20.0}}) {
        CHECK_NEAR(interaction_utilization(d, 0.0, m), ratio, 1e-15);
        CHECK_EQ(interaction_delta_m(d, 0.0, m), margin);
        CHECK_EQ(interaction_point_inside(d, 0.0, m), ratio <= 1.0);
    }
    // Widened by 1e-9 of the largest moment, 50, at both edges.
    CHECK(interaction_point_inside(d, 0.0, 50.0 + 0.45e-7) && !interaction_point_inside(d, 0.0, 50.0 + 0.55e-7));
    CHECK(interaction_point_inside(d, 0.0, 20.0 - 0.45e-7) && !interaction_point_inside(d, 0.0, 20.0 - 0.55e-7));
    // At n = 5, c+ = 40 and c- = 20 - 40 * 3 / 18.
    const double lower = 20.0 - 40.0 * 3.0 / 18.0;
    CHECK_EQ(interaction_capacity_at(d, 5.0), 40.0);
    CHECK_NEAR(interaction_utilization(d, 5.0, 40.0 + (40.0 - lower) / 2.0), 2.0, 1e-14);

    // At n = 15, c+ = 5 and c- < 0: zero is carried, and m is measured from zero against
    // the edge on its side.
    const double below = lower_at(15.0);
    CHECK_EQ(interaction_capacity_at(d, 15.0), 5.0);
    CHECK_NEAR(interaction_utilization(d, 15.0, -50.0), 50.0 / -below, 1e-14);
    CHECK_EQ(interaction_utilization(d, 15.0, 0.0), 0.0);
    CHECK_EQ(interaction_utilization(d, 15.0, 4.0), 0.8);
    CHECK_EQ(interaction_delta_m(d, 15.0, 6.0), 1.0);
    CHECK_NEAR(interaction_delta_m(d, 15.0, -3.0), below + 3.0, 1e-14);
    CHECK(interaction_point_inside(d, 15.0, below) && !interaction_point_inside(d, 15.0, below - 1e-6));
    CHECK(interaction_point_inside(d, 15.0, 5.0) && !interaction_point_inside(d, 15.0, 5.0 + 1e-6));

    // At n = 20 both sides meet at -20: that moment alone is carried.
    CHECK_EQ(interaction_capacity_at(d, 20.0), -20.0);
    CHECK_EQ(interaction_utilization(d, 20.0, -20.0), 1.0);
    CHECK_EQ(interaction_delta_m(d, 20.0, -20.0), 0.0);
    CHECK_EQ(interaction_utilization(d, 20.0, -19.0), kInf);
    CHECK_EQ(interaction_delta_m(d, 20.0, -19.0), 1.0);
    CHECK(interaction_point_inside(d, 20.0, -20.0) && !interaction_point_inside(d, 20.0, 0.0));

    // Beyond the axial range nothing changes: nothing is carried there.
    CHECK_EQ(interaction_capacity_at(d, 21.0), 0.0);
    CHECK_EQ(interaction_utilization(d, -1.0, 35.0), kInf);
}

KTEST(rc_ray_capacity_finds_the_nearest_edge_a_vertex_and_nothing_at_the_origin) {
    const BiaxialDiagram d = square();
    RayCapacity r = diagram_ray_capacity(d, 3.0, 0.0);
    CHECK(r.found);
    CHECK_NEAR(r.distance, 2.0, 1e-15);
    r = diagram_ray_capacity(d, 1.0, 1.0);  // through the vertex (2, 2)
    CHECK(r.found);
    CHECK_NEAR(r.distance, 2.0 * std::sqrt(2.0), 1e-14);
    r = diagram_ray_capacity(d, 0.0, 0.0);
    CHECK(!r.found);
    CHECK_EQ(r.distance, 0.0);
    r = diagram_ray_capacity(BiaxialDiagram{{1.0, 2.0}, {0.0, 1.0}, 0.0}, 3.0, 4.0);
    CHECK(!r.found);
    CHECK_EQ(r.distance, 5.0);
    // A polygon beside the ray: nothing crossed.
    r = diagram_ray_capacity(square(10.0), -1.0, 0.0);
    CHECK(!r.found);
    CHECK_EQ(r.distance, 1.0);
}

KTEST(rc_biaxial_queries_along_the_ray) {
    const BiaxialDiagram d = square();
    CHECK(diagram_point_inside(d, 1.0, 1.0));
    CHECK(!diagram_point_inside(d, 3.0, 0.0));
    CHECK(!diagram_point_inside(BiaxialDiagram{}, 0.0, 0.0));
    CHECK_NEAR(diagram_utilization(d, 1.0, 0.0), 0.5, 1e-15);
    CHECK_NEAR(diagram_delta_m(d, 0.0, -3.0), 1.0, 1e-15);
    CHECK_EQ(diagram_utilization(d, 0.0, 0.0), 0.0);
    CHECK_NEAR(diagram_delta_m(d, 0.0, 0.0), -2.0, 1e-15);  // minus the capacity along +m_x
    // The origin outside a polygon that +m_x does not meet: -0.0.
    const double origin = diagram_delta_m(square(-10.0), 0.0, 0.0);
    CHECK(origin == 0.0 && std::signbit(origin));
    CHECK_EQ(diagram_delta_m(BiaxialDiagram{}, 1.0, 0.0), kInf);
    CHECK_EQ(diagram_utilization(BiaxialDiagram{}, 1.0, 0.0), kInf);
    // Held N is the ray.
    CHECK_EQ(diagram_utilization_fixed(d, 1.0, 0.5, FixedComponent::N), diagram_utilization(d, 1.0, 0.5));
    CHECK_EQ(diagram_delta_m_fixed(d, 1.0, 0.5, FixedComponent::N), diagram_delta_m(d, 1.0, 0.5));
}

KTEST(rc_fixed_axis_crossing_reads_the_side_of_the_query) {
    const BiaxialDiagram d = square(3.0);  // m_x from 1 to 5
    AxisCrossing c = diagram_fixed_axis_crossing(d, false, 0.0, 4.0);  // m_y = 0, read in m_x
    CHECK(c.verdict == AxisVerdict::Inside);
    CHECK_EQ(c.edge, 5.0);
    c = diagram_fixed_axis_crossing(d, false, 0.0, -0.5);
    CHECK(c.verdict == AxisVerdict::Outside);
    CHECK_EQ(c.edge, -1.0);
    c = diagram_fixed_axis_crossing(d, false, 0.0, kNaN);
    CHECK(c.verdict == AxisVerdict::Outside);
    CHECK_EQ(c.edge, -1.0);
    // A line through a vertex is found by both edges meeting there.
    c = diagram_fixed_axis_crossing(d, true, 5.0, 0.0);  // m_x = 5, read in m_y
    CHECK(c.verdict == AxisVerdict::Inside);
    CHECK_EQ(c.edge, 2.0);
    CHECK(diagram_fixed_axis_crossing(d, true, 9.0, 0.0).verdict == AxisVerdict::NoCrossing);
    CHECK(diagram_fixed_axis_crossing(BiaxialDiagram{}, true, 0.0, 0.0).verdict == AxisVerdict::NoCrossing);
    // Widened by 1e-9.
    CHECK(diagram_fixed_axis_crossing(d, false, 0.0, 5.0 + 0.5e-9).verdict == AxisVerdict::Inside);
}

KTEST(rc_fixed_axis_ratio_agrees_with_the_inside_test_and_the_margin_is_not_clamped) {
    const BiaxialDiagram d = square(3.0);
    // m_y held at 0, m_x = 0.5 lies left of the polygon: outside, though |0.5| is
    // far below the edge value 5 of its side. The margin keeps its sign.
    CHECK_EQ(diagram_utilization_fixed(d, 0.5, 0.0, FixedComponent::My), 1.0);
    CHECK_EQ(diagram_delta_m_fixed(d, 0.5, 0.0, FixedComponent::My), -4.5);
    // m_x = 4 is inside: the ratio 4 / 5 stands.
    CHECK_EQ(diagram_utilization_fixed(d, 4.0, 0.0, FixedComponent::My), 0.8);
    // Just past the edge but within the widened inside test: clamped to 1, while
    // the margin stays positive.
    CHECK_EQ(diagram_utilization_fixed(d, 5.0 + 0.5e-9, 0.0, FixedComponent::My), 1.0);
    CHECK(diagram_delta_m_fixed(d, 5.0 + 0.5e-9, 0.0, FixedComponent::My) > 0.0);
    // Mirrored: m_x = -6 against the edge -5 of its side is outside, ratio 6 / 5.
    const BiaxialDiagram mirrored = square(-3.0);
    CHECK_EQ(diagram_utilization_fixed(mirrored, -6.0, 0.0, FixedComponent::My), 1.2);
    CHECK_EQ(diagram_delta_m_fixed(mirrored, -6.0, 0.0, FixedComponent::My), 1.0);
    // A polygon right of the origin and a negative query inside no crossing pair:
    // edge -lo = -1 is not positive, so +inf.
    CHECK_EQ(diagram_utilization_fixed(d, -0.5, 0.0, FixedComponent::My), kInf);
    CHECK_EQ(diagram_delta_m_fixed(d, -0.5, 0.0, FixedComponent::My), kInf);
    // No crossing: +inf both.
    CHECK_EQ(diagram_utilization_fixed(d, 0.0, 0.0, FixedComponent::Mx), kInf);
    CHECK_EQ(diagram_delta_m_fixed(d, 0.0, 0.0, FixedComponent::Mx), kInf);
}

// The square of m_x from 1 to 5 does not hold the origin: the ray from it through
// (0.5, 0) meets the edge m_x = 1 beyond the target, and the held line m_y = 0 has
// no crossing on the target's side. Both measure from inside instead.
KTEST(rc_measure_from_inside_starts_at_the_centroid_or_the_chord_middle) {
    const BiaxialDiagram d = square(3.0);
    CHECK_EQ(diagram_utilization(d, 0.5, 0.0), 0.5);  // from the origin: wrongly inside
    for (FixedComponent held : {FixedComponent::N, FixedComponent::My}) {
        // From the centroid (3, 0), or the middle of the chord [1, 5]: the edge is 2 away.
        DiagramMeasure m = diagram_measure_from_inside(d, 0.5, 0.0, held, 0.0, 0.0);
        CHECK_NEAR(m.ratio, 1.25, 1e-15);
        CHECK_NEAR(m.delta_m, 0.5, 1e-15);
        m = diagram_measure_from_inside(d, 4.0, 0.0, held, 0.0, 0.0);
        CHECK_NEAR(m.ratio, 0.5, 1e-15);
        CHECK_NEAR(m.delta_m, -1.0, 1e-15);
    }
    // The held line m_x = 2 crosses at m_y = -2 and 2 and holds 0: the start stays.
    CHECK_EQ(diagram_measure_from_inside(d, 2.0, -1.5, FixedComponent::Mx, 0.0, 0.0).ratio, 0.75);
    // A held line through a single vertex, or none, gives nothing to measure from.
    const BiaxialDiagram diamond{{2.0, 0.0, -2.0, 0.0}, {0.0, 2.0, 0.0, -2.0}, 0.0};
    CHECK_EQ(diagram_measure_from_inside(diamond, 2.0, 0.0, FixedComponent::Mx, 0.0, 0.0).ratio, kInf);
    CHECK_EQ(diagram_measure_from_inside(diamond, 3.0, 0.0, FixedComponent::Mx, 0.0, 0.0).delta_m, kInf);
}

KTEST(rc_measure_from_inside_keeps_an_inner_start_bit_for_bit) {
    // The origin inside: the plain queries.
    const BiaxialDiagram d = square(1.0);
    for (FixedComponent held : {FixedComponent::N, FixedComponent::Mx, FixedComponent::My}) {
        for (const auto& [m_x, m_y] : {std::pair{2.0, 1.0}, std::pair{-0.7, 0.3}, std::pair{4.0, -3.0}}) {
            const DiagramMeasure m = diagram_measure_from_inside(d, m_x, m_y, held, 0.0, 0.0);
            CHECK_EQ(m.ratio, diagram_utilization_fixed(d, m_x, m_y, held));
            CHECK_EQ(m.delta_m, diagram_delta_m_fixed(d, m_x, m_y, held));
        }
    }
    // `from` moves the start: (1, 1) is inside, and (1.5, 1) half-way to the edge.
    const DiagramMeasure moved = diagram_measure_from_inside(square(), 1.5, 1.0, FixedComponent::N, 1.0, 1.0);
    CHECK_NEAR(moved.ratio, 0.5, 1e-15);
    CHECK_NEAR(moved.delta_m, -0.5, 1e-15);
}

// A U whose notch (|m_x| < 1, m_y > -1) stands for a dent left by the sampling:
// measured from (0, -2), the ray to (2, 2) leaves the polygon at the notch, but the
// even-odd test has the last word: inside, the ratio is held at 1.
KTEST(rc_measure_from_inside_follows_the_even_odd_test) {
    const BiaxialDiagram u{
        {-3.0, 3.0, 3.0, 1.0, 1.0, -1.0, -1.0, -3.0}, {-3.0, -3.0, 3.0, 3.0, -1.0, -1.0, 3.0, 3.0}, 0.0};
    CHECK_EQ(diagram_measure_from_inside(u, 2.0, 2.0, FixedComponent::N, 0.0, -2.0).ratio, 1.0);
    CHECK_NEAR(diagram_measure_from_inside(u, 0.0, 1.0, FixedComponent::N, 0.0, -2.0).ratio, 3.0, 1e-15);
}

KTEST(rc_measure_from_inside_moves_a_start_on_an_edge_and_refuses_degenerate_diagrams) {
    // The origin lies on the edge m_x = 0 of the square from 0 to 4: measured from
    // the centroid (2, 0), not against that edge.
    const DiagramMeasure on_edge = diagram_measure_from_inside(square(2.0), 1.0, 0.0, FixedComponent::N, 0.0, 0.0);
    CHECK_NEAR(on_edge.ratio, 0.5, 1e-15);
    CHECK_NEAR(on_edge.delta_m, -1.0, 1e-15);
    // Zero area, or fewer than three vertices: +inf both.
    const BiaxialDiagram flat{{0.0, 1.0, 2.0}, {0.0, 0.0, 0.0}, 0.0};
    const BiaxialDiagram two{{0.0, 1.0}, {0.0, 1.0}, 0.0};
    for (const BiaxialDiagram& d : {flat, two, BiaxialDiagram{}}) {
        for (FixedComponent held : {FixedComponent::N, FixedComponent::Mx, FixedComponent::My}) {
            const DiagramMeasure m = diagram_measure_from_inside(d, 0.5, 0.0, held, 0.0, 0.0);
            CHECK_EQ(m.ratio, kInf);
            CHECK_EQ(m.delta_m, kInf);
        }
    }
    // A NaN target is outside and never within capacity.
    CHECK(!(diagram_measure_from_inside(square(), kNaN, 0.0, FixedComponent::N, 0.0, 0.0).ratio <= 1.0));
}

KTEST(rc_moment_at_curvature_interpolates_and_holds_the_ends) {
    MomentCurvature curve;
    CHECK_EQ(moment_at_curvature(curve, 1.0), 0.0);
    curve.kappa = {0.0, 1.0, 2.0};
    curve.moment = {0.0, 10.0, 12.0};
    CHECK_EQ(moment_at_curvature(curve, -1.0), 0.0);
    CHECK_EQ(moment_at_curvature(curve, 0.5), 5.0);
    CHECK_EQ(moment_at_curvature(curve, 1.5), 11.0);
    CHECK_EQ(moment_at_curvature(curve, 3.0), 12.0);
    CHECK_EQ(moment_at_curvature(curve, kNaN), 12.0);
}

namespace {

constexpr double kBar25 = std::numbers::pi * 25.0 * 25.0 / 4.0;
constexpr double kFyd = 500.0 / 1.15;

// Consecutive axial forces farther apart than the merge tolerance.
bool merged(const std::vector<double>& n) {
    for (std::size_t i = 1; i < n.size(); ++i) {
        if (!((std::fabs(n[i - 1]) + std::fabs(n[i]) + 1.0) * 1e-6 <= std::fabs(n[i] - n[i - 1]))) return false;
    }
    return true;
}

// Confined 25 mm bars at the given x, at y = -250 and 250, on an outline that
// encloses no area (the bindings refuse such outlines; the sweeps still take them).
ConcreteSection bars_only(Contour outer, std::initializer_list<double> xs) {
    ConcreteSection s = make_concrete_section(std::move(outer), rc_fixtures::concrete(30.0));
    std::vector<Point> at;
    for (double x : xs) {
        for (double y : {-250.0, 250.0}) at.push_back({x, y});
    }
    push_bar_array(s, at, kBar25, rc_fixtures::steel(), true);
    return s;
}

}  // namespace

KTEST(rc_outlines_without_area_give_diagrams_without_nan) {
    // Planes without a depth, or moments about a centroid that does not exist, are
    // left out of the diagrams.
    for (Contour outer : {Contour{}, Contour{{-200.0, -300.0}, {200.0, 300.0}}}) {
        const ConcreteSection section = bars_only(outer, {-150.0, 150.0});
        const double steel = 4 * kBar25;
        const MomentInteraction nm = moment_interaction_diagram(section, 0.0, 30, {});
        CHECK_NEAR(nm.n.front(), -steel * 400.0, steel * 400.0 * 1e-12);
        CHECK_NEAR(nm.n.back(), steel * kFyd, steel * kFyd * 1e-12);
        for (std::size_t i = 0; i < nm.n.size(); ++i) CHECK(!std::isnan(nm.n[i]) && !std::isnan(nm.m[i]));
        CHECK(merged(nm.n));
        const MomentInteraction bounded = bounded_strain_diagram(section, 0.0, 120);
        CHECK(bounded.n.empty());
        CHECK_EQ(interaction_capacity_at(bounded, 0.0), 0.0);
        CHECK_EQ(interaction_utilization(bounded, 0.0, 1.0), kInf);
    }
}

KTEST(rc_equal_axial_forces_are_merged_keeping_the_first) {
    // Bars on a two-point outline: no concrete area, so every shallow plane yields
    // all bars in tension and gives the same N as the tension end.
    const ConcreteSection section = bars_only({{-200.0, -300.0}, {200.0, 300.0}}, {-150.0, -50.0, 50.0, 150.0});
    const MomentInteraction diagram = moment_interaction_diagram(section, 0.0, 30, {});
    const double tension = 8 * kBar25 * kFyd;
    CHECK_NEAR(diagram.n.back(), tension, tension * 1e-12);
    std::size_t at_tension = 0;
    for (double n : diagram.n) at_tension += std::fabs(n - tension) < 1e-9 * tension ? 1 : 0;
    CHECK_EQ(at_tension, std::size_t{1});
    // One point is left of the run of equal forces; its moment cancels between the rows.
    CHECK_NEAR(diagram.m.back(), 0.0, 1e-6);
    CHECK(diagram.n.size() < 32);
    CHECK(merged(diagram.n));
}
