// Affine moves: shift, rotate, mirror, align, and their option words.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "geometry/planar.hpp"
#include "geometry/properties.hpp"
#include "geometry/transforms.hpp"
#include "geometry_support.hpp"

using geometry_test::check_bounds;
using geometry_test::failure_of;
using geometry_test::rectangle;
using geometry_test::region;
using korval::Geometry;
using korval::Point;

namespace {

// The one message every move below must give, whether the non-finite value is an argument or a
// coordinate that the move itself produces.
const std::string non_finite_error = "degenerate polygon: non-finite coordinate";

// An asymmetric region with a hole, so that every moment is non-trivial.
Geometry l_with_hole() {
    // The exterior is a 20 x 20 square without its 15 x 15 upper-right part, so its area is 100 +
    // 75 = 175; the 2 x 3 hole sits in the corner where the two arms meet, which leaves 169.
    return region({{{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}}}, {rectangle(1, 1, 3, 4)});
}

// A failed move ends the test with its error message, and the failure is located at this helper,
// because std::source_location::current() is evaluated here.
Geometry moved(korval::Result<Geometry> result) {
    if (!result.ok()) ktest::fail("move failed: " + result.error().message(), std::source_location::current());
    return std::move(result).value();
}

// Area gets a relative 1e-12 and the centroid gets 1e-12 times one plus its size. The three second
// moments share one tolerance built from max(ixx, iyy) plus A(cx² + cy²), which is the size of the
// origin-based moments before the centroid term is taken off: for the 169-unit L shifted by
// (-1000, 500) that term is about 2e8, so errors near 2e-5 are allowed.
void check_moments(const korval::PolygonMoments& actual, const korval::PolygonMoments& expected,
                   std::source_location where = std::source_location::current()) {
    // ixx = Qyy - A cy^2 cancels: its rounding grows with the distance from the origin.
    const double scale = std::fmax(expected.ixx, expected.iyy) +
                         expected.area * (expected.cx * expected.cx + expected.cy * expected.cy);
    ktest::check_near(actual.area, expected.area, 1e-12 * expected.area, "area", where);
    ktest::check_near(actual.cx, expected.cx, 1e-12 * (1 + std::fabs(expected.cx)), "cx", where);
    ktest::check_near(actual.cy, expected.cy, 1e-12 * (1 + std::fabs(expected.cy)), "cy", where);
    ktest::check_near(actual.ixx, expected.ixx, 1e-13 * scale, "ixx", where);
    ktest::check_near(actual.iyy, expected.iyy, 1e-13 * scale, "iyy", where);
    ktest::check_near(actual.ixy, expected.ixy, 1e-13 * scale, "ixy", where);
}

}  // namespace

// Zero tolerance and == on each vertex require a single plain addition per coordinate, and
// comparing by index requires the exterior to keep its vertex count and order.
KTEST(geometry_shift_adds_exactly) {
    const Geometry square = region({rectangle(0, 0, 1, 1)});
    check_bounds(moved(korval::shift_geometry(square, 1, 2)), {1, 2, 2, 3}, 0.0);
    const Geometry g = l_with_hole();
    const Geometry shifted = moved(korval::shift_geometry(g, 0.1, -0.7));
    for (std::size_t k = 0; k < g.polygons[0].exterior.size(); ++k) {
        const Point p = g.polygons[0].exterior[k];
        CHECK(shifted.polygons[0].exterior[k] == (Point{p.x + 0.1, p.y - 0.7}));
    }
    CHECK(geometry_test::is_normalised(shifted));
}

// Angles are in degrees, counter-clockwise. Without an origin, the 10 x 20 rectangle turns about
// its centroid (5, 10) into a 20 x 10 box there, {-5, 5, 15, 15}. About (0, 0), +90 maps (x, y) to
// (-y, x) and -90 maps it to (y, -x). The 1e-12 allows for cos 90° not being exactly zero.
KTEST(geometry_rotate_about_centroid_or_origin) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    check_bounds(moved(korval::rotate_geometry(g, 90, std::nullopt)), {-5, 5, 15, 15}, 1e-12);
    check_bounds(moved(korval::rotate_geometry(g, 90, Point{0, 0})), {-20, 0, 0, 10}, 1e-12);
    check_bounds(moved(korval::rotate_geometry(g, -90, Point{0, 0})), {0, -10, 20, 0}, 1e-12);
    const Geometry turned = moved(korval::rotate_geometry(g, 30, Point{3, -4}));
    CHECK(geometry_test::is_normalised(turned));
}

// Across X at 0, y becomes -y, so y in [0, 20] lands in [-20, 0]. Across Y at 5, x becomes 10 - x,
// so [0, 4] lands in [6, 10], exactly. Mirroring reverses each ring's turning sense, which the
// normalised checks cover, the last one with a hole.
KTEST(geometry_mirror) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    const Geometry across_x = moved(korval::mirror_geometry(g, korval::MirrorAxis::X, 0.0));
    check_bounds(across_x, {0, -20, 10, 0}, 0.0);
    CHECK(geometry_test::is_normalised(across_x));
    const Geometry narrow = region({rectangle(0, 0, 4, 1)});
    const Geometry across_y = moved(korval::mirror_geometry(narrow, korval::MirrorAxis::Y, 5.0));
    check_bounds(across_y, {6, 0, 10, 1}, 0.0);
    CHECK(geometry_test::is_normalised(across_y));
    const Geometry holed = moved(korval::mirror_geometry(l_with_hole(), korval::MirrorAxis::Y, 0.0));
    CHECK(geometry_test::is_normalised(holed));
}

// Only the four exact letters pass: there is no trimming, and longer words and the empty word
// fail.
KTEST(geometry_mirror_axis_words) {
    struct Case {
        std::string word;
        std::optional<korval::MirrorAxis> expected;
    };
    const Case cases[] = {
        {"x", korval::MirrorAxis::X}, {"X", korval::MirrorAxis::X}, {"y", korval::MirrorAxis::Y},
        {"Y", korval::MirrorAxis::Y}, {"z", std::nullopt},           {"xy", std::nullopt},
        {" x", std::nullopt},         {"x ", std::nullopt},          {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const korval::WordResult<korval::MirrorAxis> parsed = korval::parse_mirror_axis(c.word);
        CHECK_EQ(parsed.ok(), c.expected.has_value());
        if (c.expected) CHECK(parsed.value() == *c.expected);
    }
    // The rejected word is quoted, with quote marks and line feeds escaped as \" and \n.
    CHECK_EQ(korval::parse_mirror_axis("z").message(), "mirror axis must be 'x' or 'y', got \"z\"");
    CHECK_EQ(korval::parse_mirror_axis(" x").message(), "mirror axis must be 'x' or 'y', got \" x\"");
    CHECK_EQ(korval::parse_mirror_axis("a\"\n").message(), "mirror axis must be 'x' or 'y', got \"a\\\"\\n\"");
}

// The centre is the area centroid from polygon_moments, hole included, not the middle of the
// bounds; with no target, it goes to the origin.
KTEST(geometry_align_center) {
    const Geometry g = l_with_hole();
    const korval::PolygonMoments at_origin = korval::polygon_moments(moved(korval::align_geometry_center(g, std::nullopt)));
    CHECK_NEAR(at_origin.cx, 0.0, 1e-12);
    CHECK_NEAR(at_origin.cy, 0.0, 1e-12);
    const korval::PolygonMoments at_target = korval::polygon_moments(moved(korval::align_geometry_center(g, Point{10, 20})));
    CHECK_NEAR(at_target.cx, 10.0, 1e-12);
    CHECK_NEAR(at_target.cy, 20.0, 1e-12);
}

// The square touches the named side of the other's bounds and is centred along it. The other spans
// x 100..120 and y 0..40, with middle (110, 20), so Right gives x 120..130, y 15..25.
KTEST(geometry_align_to_each_side) {
    const Geometry square = region({rectangle(0, 0, 10, 10)});
    const Geometry other = region({rectangle(100, 0, 120, 40)});
    struct Case {
        korval::AlignSide side;
        korval::Bounds expected;
    };
    const Case cases[] = {
        {korval::AlignSide::Right, {120, 15, 130, 25}},
        {korval::AlignSide::Top, {105, 40, 115, 50}},
        {korval::AlignSide::Left, {90, 15, 100, 25}},
        {korval::AlignSide::Bottom, {105, -10, 115, 0}},
    };
    for (const Case& c : cases) check_bounds(moved(korval::align_geometry_to(square, other, c.side)), c.expected, 0.0);
}

// Only exact lower-case words pass, and the message repeats the rejected word unchanged between
// quotes.
KTEST(geometry_align_side_words) {
    const std::pair<std::string, korval::AlignSide> accepted[] = {
        {"left", korval::AlignSide::Left}, {"right", korval::AlignSide::Right},
        {"top", korval::AlignSide::Top}, {"bottom", korval::AlignSide::Bottom},
    };
    for (const auto& [word, side] : accepted) {
        const auto parsed = korval::parse_align_side(word);
        CHECK(parsed.ok());
        CHECK(parsed.value() == side);
    }
    for (const std::string word : {"Right", "LEFT", " left", "top ", "", "bottoms", "lef"}) {
        const auto parsed = korval::parse_align_side(word);
        CHECK(!parsed.ok());
        CHECK_EQ(parsed.message(), "align_to side must be left/right/top/bottom, got \"" + word + "\"");
    }
}

// NaN and infinity are refused in every argument: offsets, angle, origin, mirror position and
// target point.
KTEST(geometry_moves_refuse_non_finite_input) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    CHECK_EQ(failure_of(korval::shift_geometry(g, NAN, 0)), non_finite_error);
    CHECK_EQ(failure_of(korval::shift_geometry(g, 0, INFINITY)), non_finite_error);
    CHECK_EQ(failure_of(korval::rotate_geometry(g, NAN, std::nullopt)), non_finite_error);
    CHECK_EQ(failure_of(korval::rotate_geometry(g, INFINITY, Point{0, 0})), non_finite_error);
    CHECK_EQ(failure_of(korval::rotate_geometry(g, 10, Point{NAN, 0})), non_finite_error);
    CHECK_EQ(failure_of(korval::mirror_geometry(g, korval::MirrorAxis::X, -INFINITY)), non_finite_error);
    CHECK_EQ(failure_of(korval::align_geometry_center(g, Point{0, NAN})), non_finite_error);
    // Finite input whose image overflows.
    const Geometry far{{korval::Polygon{korval::closed_ring(rectangle(1e308, 0, 1.5e308, 1)), {}}}};
    // All inputs are finite, but 1.5e308 + 1.7e308 = 3.2e308 exceeds the largest double, about
    // 1.8e308, and becomes infinity, so the moved coordinates are checked as well.
    CHECK_EQ(failure_of(korval::shift_geometry(far, 1.7e308, 0)), non_finite_error);
}

// Only the centroid moves, so ixx, iyy and ixy are taken about the centroid; the offset (-1000,
// 500) exercises the cancellation that check_moments allows for.
KTEST(geometry_moments_are_invariant_under_shift) {
    const Geometry g = l_with_hole();
    const korval::PolygonMoments m = korval::polygon_moments(g);
    for (const Point d : {Point{3.5, -2.25}, Point{-1000, 500}, Point{1e-3, 7}}) {
        korval::PolygonMoments expected = m;
        expected.cx += d.x;
        expected.cy += d.y;
        check_moments(korval::polygon_moments(moved(korval::shift_geometry(g, d.x, d.y))), expected);
    }
}

// Turning the body by t counter-clockwise: Ixx' = c^2 Ixx + s^2 Iyy + 2 s c Ixy,
// Iyy' = s^2 Ixx + c^2 Iyy - 2 s c Ixy, Ixy' = s c (Iyy - Ixx) + (c^2 - s^2) Ixy;
// the centroid turns with it.
KTEST(geometry_moments_transform_as_a_tensor_under_rotation) {
    const Geometry g = l_with_hole();
    const korval::PolygonMoments m = korval::polygon_moments(g);
    const Point origin{2, -3};
    // 400 is a full turn plus 40, and -77.5 is clockwise; the expected values take cos and sin of
    // the raw angle.
    for (double degrees : {0.0, 30.0, 90.0, 135.0, -77.5, 400.0}) {
        const double t = degrees * std::numbers::pi / 180.0;
        const double c = std::cos(t), s = std::sin(t);
        korval::PolygonMoments expected;
        expected.area = m.area;
        expected.cx = origin.x + c * (m.cx - origin.x) - s * (m.cy - origin.y);
        expected.cy = origin.y + s * (m.cx - origin.x) + c * (m.cy - origin.y);
        expected.ixx = c * c * m.ixx + s * s * m.iyy + 2 * s * c * m.ixy;
        expected.iyy = s * s * m.ixx + c * c * m.iyy - 2 * s * c * m.ixy;
        expected.ixy = s * c * (m.iyy - m.ixx) + (c * c - s * s) * m.ixy;
        check_moments(korval::polygon_moments(moved(korval::rotate_geometry(g, degrees, origin))), expected);
    }
}

// A mirror negates ixy and reflects one centroid coordinate about the axis position: cy' = 8 - cy
// across X at 4, and cx' = -3 - cx across Y at -1.5. Area, ixx and iyy keep their values, and the
// area keeps its sign.
KTEST(geometry_moments_under_mirror) {
    const Geometry g = l_with_hole();
    const korval::PolygonMoments m = korval::polygon_moments(g);
    korval::PolygonMoments across_x = m;  // y -> 2 about - y
    across_x.cy = 2 * 4.0 - m.cy;
    across_x.ixy = -m.ixy;
    check_moments(korval::polygon_moments(moved(korval::mirror_geometry(g, korval::MirrorAxis::X, 4.0))), across_x);
    korval::PolygonMoments across_y = m;  // x -> 2 about - x
    across_y.cx = 2 * -1.5 - m.cx;
    across_y.ixy = -m.ixy;
    check_moments(korval::polygon_moments(moved(korval::mirror_geometry(g, korval::MirrorAxis::Y, -1.5))), across_y);
}
