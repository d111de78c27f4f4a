#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "io/dxf_sampling.hpp"
#include "ktest.hpp"

using namespace korval;

namespace {

constexpr double tol = 1e-12;
constexpr std::size_t huge = std::numeric_limits<std::size_t>::max();

double deg(double d) {
    return d * std::numbers::pi / 180.0;
}

bool is_too_many_points(const EngineError& error) {
    return error.kind == EngineErrorKind::ImportFailed && error.detail.starts_with("DXF load failed: ") &&
           error.detail.find(" points, more than the ") != std::string::npos;
}

template <class T>
bool fails_with_too_many_points(Result<T> result) {
    return !result.ok() && is_too_many_points(result.error());
}

DxfSpline cubic_bezier_spline() {
    DxfSpline spline;
    spline.degree = 3;
    spline.control = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    return spline;
}

}  // namespace

KTEST(dxf_circle_point_counts_and_start) {
    struct Case {
        std::size_t segments, expected;
    };
    for (Case c : {Case{64, 64}, Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{5, 5}}) {
        auto points = dxf_circle_points(2.0, -1.0, 3.0, c.segments);
        CHECK(points.ok());
        CHECK_EQ(points->size(), c.expected);
        CHECK_EQ(points->front().x, 5.0);
        CHECK_EQ(points->front().y, -1.0);
        // Counter-clockwise: the second point is above the first.
        CHECK((*points)[1].y > -1.0);
        for (const Point& p : *points) CHECK_NEAR(std::hypot(p.x - 2.0, p.y + 1.0), 3.0, tol);
    }
}

KTEST(dxf_arc_counts_follow_the_sweep) {
    // 350 -> 10 degrees sweeps 20 degrees: ceil(36 * 20 / 360) = 2 segments.
    auto wrap = dxf_arc_points(0, 0, 1, 350, 10, 36);
    CHECK(wrap.ok());
    CHECK_EQ(wrap->size(), std::size_t{3});
    const double expected_deg[] = {350, 360, 370};
    for (int i = 0; i < 3; ++i) {
        CHECK_NEAR((*wrap)[i].x, std::cos(deg(expected_deg[i])), tol);
        CHECK_NEAR((*wrap)[i].y, std::sin(deg(expected_deg[i])), tol);
    }
    // A full turn: 65 points, the last on the first.
    auto full = dxf_arc_points(1, 1, 2, 0, 360, 64);
    CHECK(full.ok());
    CHECK_EQ(full->size(), std::size_t{65});
    CHECK_NEAR(full->back().x, full->front().x, 1e-12);
    CHECK_NEAR(full->back().y, full->front().y, 1e-12);
    // Equal angles and zero segments per turn: the two ends only.
    auto empty_sweep = dxf_arc_points(0, 0, 1, 30, 30, 64);
    CHECK(empty_sweep.ok());
    CHECK_EQ(empty_sweep->size(), std::size_t{2});
    CHECK(empty_sweep->front() == empty_sweep->back());
    auto coarse = dxf_arc_points(0, 0, 1, 0, 270, 0);
    CHECK(coarse.ok());
    CHECK_EQ(coarse->size(), std::size_t{2});
}

KTEST(dxf_arc_angles_are_not_normalised) {
    // 0 -> 720 degrees is two turns: 2 * 16 segments.
    auto twice = dxf_arc_points(0, 0, 1, 0, 720, 16);
    CHECK(twice.ok());
    CHECK_EQ(twice->size(), std::size_t{33});
    // An end more than a turn below the start stays below it after one turn is
    // added: a negative sweep counts as one segment between the two ends.
    auto backwards = dxf_arc_points(0, 0, 1, 0, -400, 64);
    CHECK(backwards.ok());
    CHECK_EQ(backwards->size(), std::size_t{2});
    CHECK_NEAR(backwards->back().x, std::cos(deg(-40)), tol);
    // A NaN angle counts as no segment.
    auto nan = dxf_arc_points(0, 0, 1, 0, std::nan(""), 64);
    CHECK(nan.ok());
    CHECK_EQ(nan->size(), std::size_t{2});
}

KTEST(dxf_huge_counts_fail_instead_of_allocating) {
    CHECK(fails_with_too_many_points(dxf_arc_points(0, 0, 1, 0, 1e300, 64)));
    CHECK(fails_with_too_many_points(dxf_arc_points(0, 0, 1, 0, 1e9, 64)));
    CHECK(
        fails_with_too_many_points(dxf_arc_points(0, 0, 1, 0, std::numeric_limits<double>::infinity(), 64)));
    CHECK(fails_with_too_many_points(dxf_arc_points(0, 0, 1, 0, 90, huge)));
    CHECK(fails_with_too_many_points(dxf_circle_points(0, 0, 1, huge)));
    CHECK(fails_with_too_many_points(dxf_circle_points(0, 0, 1, max_dxf_points + 1)));
    CHECK(fails_with_too_many_points(dxf_spline_points(cubic_bezier_spline(), huge)));
    Contour out;
    CHECK(fails_with_too_many_points(bulge_arc_points(0, 0, 2, 0, 1.0, huge, out)));
    CHECK(out.empty());
    // The limit is what is left: 16 more points do not fit in 10.
    CHECK(fails_with_too_many_points(dxf_circle_points(0, 0, 1, 16, 10)));
    CHECK(dxf_circle_points(0, 0, 1, 16, 16).ok());
}

KTEST(dxf_bulge_half_circles) {
    const double h = std::sqrt(2.0) / 2.0;
    for (double bulge : {1.0, -1.0}) {
        Contour points;
        CHECK(bulge_arc_points(0, 0, 2, 0, bulge, 8, points).ok());
        CHECK_EQ(points.size(), std::size_t{3});
        // A positive bulge turns counter-clockwise, below the chord from left to right.
        const double side = bulge > 0 ? -1.0 : 1.0;
        const Point expected[] = {{1 - h, side * h}, {1, side * 1.0}, {1 + h, side * h}};
        for (int i = 0; i < 3; ++i) {
            CHECK_NEAR(points[i].x, expected[i].x, tol);
            CHECK_NEAR(points[i].y, expected[i].y, tol);
        }
    }
}

KTEST(dxf_bulge_centre_and_counts) {
    // Bulge 0.5 from (0, 0) to (2, 0): centre (1, 0.75), radius 1.25, arc below the chord.
    for (double bulge : {0.5, -0.5}) {
        Contour points;
        CHECK(bulge_arc_points(0, 0, 2, 0, bulge, 64, points).ok());
        CHECK(!points.empty());
        const double cy = bulge > 0 ? 0.75 : -0.75;
        for (const Point& p : points) {
            CHECK_NEAR(std::hypot(p.x - 1.0, p.y - cy), 1.25, 1e-12);
            CHECK(bulge > 0 ? p.y < 0 : p.y > 0);
        }
        for (std::size_t i = 1; i < points.size(); ++i) CHECK(points[i].x > points[i - 1].x);
    }
    struct Case {
        double bulge;
        std::size_t segments, interior;
    };
    const Case cases[] = {
        {std::tan(std::numbers::pi / 8), 64, 15},  // a quarter circle: 16 segments
        {1e-3, 64, 0},                             // one segment: stays straight
        {1.0, 0, 0},                               // no segments per turn
        {std::nan(""), 64, 0},
    };
    for (const Case& c : cases) {
        Contour points;
        CHECK(bulge_arc_points(0, 0, 1, 1, c.bulge, c.segments, points).ok());
        CHECK_EQ(points.size(), c.interior);
    }
    // A chord below 1e-12 gives nothing whatever the bulge.
    Contour none;
    CHECK(bulge_arc_points(1, 1, 1, 1 + 1e-13, 1.0, 64, none).ok());
    CHECK(none.empty());
}

KTEST(dxf_polyline_bulges_and_closing_arc) {
    DxfPolyline open{{{0, 0, 1.0}, {2, 0, 0.0}}, false};
    auto half = dxf_polyline_points(open, 8);
    CHECK(half.ok());
    CHECK_EQ(half->size(), std::size_t{5});
    CHECK(half->front() == (Point{0, 0}));
    CHECK(half->back() == (Point{2, 0}));
    // The last vertex's bulge only counts when the polyline is closed.
    DxfPolyline last_bulge{{{0, 0, 0.0}, {2, 0, 1.0}}, false};
    CHECK_EQ(dxf_polyline_points(last_bulge, 8)->size(), std::size_t{2});
    last_bulge.closed = true;
    auto closed = dxf_polyline_points(last_bulge, 8);
    CHECK_EQ(closed->size(), std::size_t{5});
    CHECK(closed->back() != closed->front());  // ends with the closing arc's interior
    // Bulges at or below 1e-12 are straight.
    DxfPolyline tiny{{{0, 0, 1e-13}, {2, 0, 0.0}}, false};
    CHECK_EQ(dxf_polyline_points(tiny, 64)->size(), std::size_t{2});
    // Too many points in total fails even when each arc fits.
    DxfPolyline many{{{0, 0, 1.0}, {2, 0, 1.0}, {4, 0, 0.0}}, false};
    CHECK(fails_with_too_many_points(dxf_polyline_points(many, 64, 40)));
    CHECK(dxf_polyline_points(many, 64, 65).ok());
}

KTEST(dxf_spline_sources_and_counts) {
    DxfSpline bezier = cubic_bezier_spline();
    auto fine = dxf_spline_points(bezier, 64);
    CHECK(fine.ok() && fine->has_value());
    CHECK_EQ((*fine)->size(), std::size_t{65});
    CHECK((*fine)->front() == (Point{0, 0}));
    CHECK((*fine)->back() == (Point{4, 0}));
    // The midpoint of the Bezier curve: (P0 + 3 P1 + 3 P2 + P3) / 8.
    CHECK_NEAR((**fine)[32].x, 2.0, tol);
    CHECK_NEAR((**fine)[32].y, 1.5, tol);
    // At least 4 samples per control point.
    CHECK_EQ((*dxf_spline_points(bezier, 8))->size(), std::size_t{17});
    CHECK_EQ((*dxf_spline_points(bezier, 0))->size(), std::size_t{17});

    DxfSpline mismatched = bezier;
    mismatched.knots.pop_back();
    mismatched.fit = {{0, 0}, {4, 0}};  // two fit points and no tangent: a straight line
    CHECK(*dxf_spline_points(mismatched, 64) == std::optional<Contour>(mismatched.fit));
    mismatched.fit = {{0, 0}, {2, 1}, {4, 0}};  // more: the curve through them
    CHECK(*dxf_spline_points(mismatched, 64) == dxf_fit_spline_points(mismatched, 64).value());
    mismatched.fit.clear();
    CHECK(*dxf_spline_points(mismatched, 64) == std::optional<Contour>(mismatched.control));

    DxfSpline single;
    single.control = {{1, 1}};
    CHECK(!dxf_spline_points(single, 64)->has_value());
    // Degrees 0, 1 and negative all count as 1: a polyline through the control points.
    for (std::int64_t degree : {0, 1, -5}) {
        DxfSpline linear;
        linear.degree = degree;
        linear.control = {{0, 0}, {2, 2}};
        linear.knots = {0, 0, 1, 1};
        auto points = dxf_spline_points(linear, 4);
        CHECK(points.ok() && points->has_value());
        CHECK_EQ((*points)->size(), std::size_t{9});
        CHECK_NEAR((**points)[4].x, 1.0, tol);
        CHECK_NEAR((**points)[4].y, 1.0, tol);
    }
    // A degree far beyond the control points leaves de Boor's algorithm unused.
    DxfSpline absurd = bezier;
    absurd.degree = std::numeric_limits<std::int64_t>::max();
    CHECK(*dxf_spline_points(absurd, 64) == std::optional<Contour>(absurd.control));
}

KTEST(dxf_fit_spline_is_the_chord_length_cubic) {
    // Points on a line, unevenly spaced: chord length is arc length, so the curve
    // is the line itself, run at even speed; every fit point is a sample.
    DxfSpline line;
    line.fit = {{0, 0}, {1, 0}, {3, 0}, {6, 0}};
    auto straight = dxf_fit_spline_points(line, 18);
    CHECK(straight.ok() && straight->has_value());
    const Contour& run = **straight;
    CHECK_EQ(run.size(), std::size_t{19});  // max(18, 4 per fit point) segments by length: 3 + 6 + 9
    for (std::size_t i = 0; i < run.size(); ++i) {
        CHECK_NEAR(run[i].x, static_cast<double>(i) / 3.0, tol);
        CHECK_NEAR(run[i].y, 0.0, tol);
    }
    CHECK(run[3] == line.fit[1] && run[9] == line.fit[2] && run.back() == line.fit[3]);

    // Two points and the end tangents (any length, taken as unit vectors): the
    // Hermite cubic, through (0.5, 0.25) half way.
    DxfSpline hook;
    hook.fit = {{0, 0}, {1, 0}};
    hook.start_tangent = Point{0, 5};
    hook.end_tangent = Point{0, -0.5};
    auto bent = dxf_fit_spline_points(hook, 8);
    CHECK_EQ((*bent)->size(), std::size_t{9});
    CHECK_NEAR((**bent)[4].x, 0.5, tol);
    CHECK_NEAR((**bent)[4].y, 0.25, tol);
    hook.start_tangent = Point{0, 0};  // null: as if absent
    hook.end_tangent = Point{std::nan(""), 1};
    CHECK(!dxf_fit_spline_points(hook, 8)->has_value());  // a straight line: the fit points as drawn

    // Four points round a square, closed by a repeated point or by the flag: the
    // periodic curve, whose derivative at each point is 3 sqrt(2) / 4 along the
    // circle, passes (0.6875, 0.6875) half way between (1, 0) and (0, 1).
    DxfSpline square;
    square.fit = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    auto round = dxf_fit_spline_points(square, 8);
    CHECK_EQ((*round)->size(), std::size_t{17});
    CHECK_NEAR((**round)[2].x, 0.6875, tol);
    CHECK_NEAR((**round)[2].y, 0.6875, tol);
    CHECK((*round)->back() == (*round)->front());
    square.fit.pop_back();
    square.closed = true;
    CHECK(dxf_fit_spline_points(square, 8).value() == round.value());
    square.start_tangent = Point{1, 0};  // no bearing on a closed curve
    CHECK(dxf_fit_spline_points(square, 8).value() == round.value());

    // Coordinates that are not finite leave the fit points as drawn; a count too
    // large fails.
    DxfSpline broken = line;
    broken.fit[2].x = std::numeric_limits<double>::infinity();
    CHECK(!dxf_fit_spline_points(broken, 64)->has_value());
    CHECK(*dxf_spline_points(broken, 64) == std::optional<Contour>(broken.fit));
    CHECK(fails_with_too_many_points(dxf_fit_spline_points(line, 64, 20)));
    CHECK(fails_with_too_many_points(dxf_spline_points(line, huge)));
}

KTEST(dxf_de_boor_repeated_knots_blend_to_zero) {
    // Knots 0 0 1 1 1 for degree 1 and three control points: the span [1, 1) is
    // empty, its difference below 1e-12, so the blend factor is 0.
    const double knots[] = {0, 0, 1, 1, 1};
    const Point control[] = {{0, 0}, {1, 0}, {5, 5}};
    const Point end = de_boor_point(1.0, 1, knots, control);
    CHECK(std::isfinite(end.x) && std::isfinite(end.y));
    CHECK_EQ(end.x, 1.0);
    CHECK_EQ(end.y, 0.0);
    const Point mid = de_boor_point(0.5, 1, knots, control);
    CHECK_NEAR(mid.x, 0.5, tol);
}

KTEST(dxf_rational_spline_circle_is_round) {
    // A full circle of radius 10 as a quadratic rational spline over a square of
    // nine control points with weights 1 and sqrt(2)/2.
    const double w = std::sqrt(0.5);
    DxfSpline circle;
    circle.degree = 2;
    circle.control = {{10, 0},    {10, 10}, {0, 10},   {-10, 10}, {-10, 0},
                      {-10, -10}, {0, -10}, {10, -10}, {10, 0}};
    circle.weights = {1, w, 1, w, 1, w, 1, w, 1};
    circle.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    auto points = dxf_spline_points(circle, 64);
    CHECK(points.ok() && points->has_value());
    CHECK_EQ((*points)->size(), std::size_t{65});
    for (const Point& p : **points) CHECK_NEAR(std::hypot(p.x, p.y), 10.0, 1e-12);

    // Equal weights, and weights that do not fit the control points, change nothing.
    circle.weights.assign(9, 2.5);
    auto equal = dxf_spline_points(circle, 64);
    circle.weights.clear();
    auto plain = dxf_spline_points(circle, 64);
    CHECK(**equal == **plain);
    circle.weights = {1, w, 1};
    CHECK(**dxf_spline_points(circle, 64) == **plain);
    // So do non-positive weights, which no rational curve has.
    circle.weights = {1, w, 1, w, 0, w, 1, w, 1};
    CHECK(**dxf_spline_points(circle, 64) == **plain);
    // And the control polygon itself is not round.
    bool all_round = true;
    for (const Point& p : **plain) all_round = all_round && std::fabs(std::hypot(p.x, p.y) - 10.0) < 1e-3;
    CHECK(!all_round);
}

KTEST(dxf_spline_costly_degree_is_refused) {
    // A degree of 2000 with 4000 control points would take about 10^11 blends.
    DxfSpline spline;
    spline.degree = 2000;
    for (int i = 0; i < 4000; ++i) spline.control.push_back({double(i), 0.0});
    for (int i = 0; i < 4000 + 2000 + 1; ++i) spline.knots.push_back(double(i));
    auto result = dxf_spline_points(spline, 64);
    CHECK(!result.ok());
    CHECK(result.error().detail.find("too costly") != std::string::npos);
}
