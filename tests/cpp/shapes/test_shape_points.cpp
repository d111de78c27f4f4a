// The point generators, the fillet arc primitive and the limits on point counts.
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "ktest.hpp"
#include "outline_checks.hpp"
#include "shapes/outline.hpp"
#include "shapes/points.hpp"
#include "shapes/rolled_shapes.hpp"

using namespace korval::shapes;
using korval::Contour;
using korval::Point;
using shape_checks::near_point;

namespace {

constexpr double tight = 1e-14;

// Runs `make` and returns the panic message, or "" when it did not panic.
template <class Make>
std::string panic_of(Make make) {
    try {
        (void)make();
    } catch (const korval::Panic& failure) {
        return failure.message;
    }
    return {};
}

template <class Make>
bool throws_bad_alloc(Make make) {
    try {
        (void)make();
    } catch (const std::bad_alloc&) {
        return true;
    }
    return false;
}

}  // namespace

KTEST(segment_points_counts_midpoint_and_ends) {
    CHECK(segment_points({0, 0}, {10, 4}, 0).empty());
    Contour one = segment_points({0, 0}, {10, 4}, 1);
    CHECK_EQ(one.size(), std::size_t{1});
    CHECK(one[0] == (Point{5, 2}));
    Contour three = segment_points({0, 0}, {10, 4}, 3);
    CHECK_EQ(three.size(), std::size_t{3});
    CHECK(three[0] == (Point{0, 0}));
    CHECK(three[1] == (Point{5, 2}));
    CHECK(three[2] == (Point{10, 4}));
    // Even spacing, both ends on the segment's ends.
    Contour many = segment_points({-1.5, 2}, {3.5, -8}, 11);
    CHECK_EQ(many.size(), std::size_t{11});
    CHECK(near_point(many.front(), -1.5, 2, tight));
    CHECK(near_point(many.back(), 3.5, -8, tight));
    for (std::size_t i = 0; i < many.size(); ++i) {
        double step = static_cast<double>(i);
        CHECK(near_point(many[i], -1.5 + 0.5 * step, 2.0 - step, 1e-13));
    }
    for (const Point& p : segment_points({7, 7}, {7, 7}, 4)) CHECK(p == (Point{7, 7}));
}

KTEST(arc_points_follow_the_signed_sweep) {
    CHECK(arc_points(0, 0, 1, 0, pi, 0).empty());
    Contour ccw = arc_points(0, 0, 1, 0, pi, 3);
    Contour cw = arc_points(0, 0, 1, 0, -pi, 3);
    CHECK_EQ(ccw.size(), std::size_t{3});
    CHECK(near_point(ccw[0], 1, 0, tight));
    CHECK(near_point(ccw[1], 0, 1, tight));
    CHECK(near_point(ccw[2], -1, 0, tight));
    for (std::size_t i = 0; i < 3; ++i) {
        CHECK_EQ(cw[i].x, ccw[i].x);
        CHECK_EQ(cw[i].y, -ccw[i].y);
    }
    Contour one = arc_points(2, 3, 4, half_pi, pi, 1);
    CHECK_EQ(one.size(), std::size_t{1});
    CHECK(near_point(one[0], 2, 7, tight));
    // No special case for a zero radius: n copies of the centre.
    Contour dot = arc_points(2, 3, 0, 0, 1, 5);
    CHECK_EQ(dot.size(), std::size_t{5});
    for (const Point& p : dot) CHECK(p == (Point{2, 3}));
    // A sweep past a full turn is sampled as given, not reduced.
    Contour long_sweep = arc_points(0, 0, 1, 0, 4 * pi, 5);
    CHECK(near_point(long_sweep[1], -1, 0, 1e-15));
    CHECK(near_point(long_sweep[4], 1, 0, 1e-15));
}

KTEST(circle_points_run_counter_clockwise_without_closing_point) {
    CHECK(circle_points(1, 2, 6, 0).empty());
    Contour four = circle_points(1, 2, 6, 4);
    CHECK_EQ(four.size(), std::size_t{4});
    CHECK(four[0] == (Point{4, 2}));
    CHECK(near_point(four[1], 1, 5, tight));
    CHECK(near_point(four[2], -2, 2, tight));
    CHECK(near_point(four[3], 1, -1, tight));
    Contour many = circle_points(1, 2, 6, 360);
    CHECK_EQ(many.size(), std::size_t{360});
    CHECK(!near_point(many.back(), 4, 2, 1e-3));
    CHECK(shape_checks::signed_area(many) > 0);
}

KTEST(fillet_arc_points_direction_count_and_zero_radius) {
    // Quarter arcs about (1, 2) of radius 2, from 0 counter-clockwise and from pi/2
    // clockwise: the same three points in opposite orders.
    Contour ccw = fillet_arc_points(1, 2, 2, 0.0, 3, true, half_pi);
    Contour cw = fillet_arc_points(1, 2, 2, half_pi, 3, false, half_pi);
    CHECK_EQ(ccw.size(), std::size_t{3});
    CHECK(near_point(ccw[0], 3, 2, tight));
    CHECK(near_point(ccw[1], 1 + std::sqrt(2.0), 2 + std::sqrt(2.0), tight));
    CHECK(near_point(ccw[2], 1, 4, tight));
    for (std::size_t i = 0; i < 3; ++i) CHECK(near_point(cw[i], ccw[2 - i].x, ccw[2 - i].y, tight));
    // One point: the start only; none: nothing.
    Contour start = fillet_arc_points(1, 2, 2, pi, 1, false, half_pi);
    CHECK_EQ(start.size(), std::size_t{1});
    CHECK(near_point(start[0], -1, 2, tight));
    CHECK(fillet_arc_points(1, 2, 2, pi, 0, false, half_pi).empty());
    // A zero radius is the sharp corner at the centre, whatever the count.
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
        Contour corner = fillet_arc_points(1, 2, 0.0, pi, count, true, half_pi);
        CHECK_EQ(corner.size(), std::size_t{1});
        CHECK(corner[0] == (Point{1, 2}));
    }
    // A negative radius puts the points on the far side of the centre.
    Contour flipped = fillet_arc_points(0, 0, -1, 0.0, 2, true, half_pi);
    CHECK(near_point(flipped[0], -1, 0, tight));
    CHECK(near_point(flipped[1], 0, -1, tight));
}

KTEST(counts_past_the_addressable_range_are_internal_failures) {
    const std::string overflow = "capacity overflow";
    for (std::size_t n : {max_points + 1, SIZE_MAX}) {
        CHECK_EQ(panic_of([&] { return segment_points({0, 0}, {1, 1}, n); }), overflow);
        CHECK_EQ(panic_of([&] { return arc_points(0, 0, 1, 0, 1, n); }), overflow);
        CHECK_EQ(panic_of([&] { return circle_points(0, 0, 1, n); }), overflow);
        CHECK_EQ(panic_of([&] { return fillet_arc_points(0, 0, 1, 0, n, true, half_pi); }),
                 overflow);
        // Checked before the sum of the ring's vertices is formed.
        CHECK_EQ(panic_of([&] { return i_section_outline(200, 100, 10, 6, 8, n); }), overflow);
    }
}

// The sanitizer's allocator aborts on such a request instead of throwing.
#if !defined(__SANITIZE_ADDRESS__)
KTEST(counts_too_large_for_memory_throw_bad_alloc) {
    std::size_t n = max_points;
    CHECK(throws_bad_alloc([&] { return segment_points({0, 0}, {1, 1}, n); }));
    CHECK(throws_bad_alloc([&] { return circle_points(0, 0, 1, n); }));
    CHECK(throws_bad_alloc([&] { return i_section_outline(200, 100, 10, 6, 8, n / 2); }));
}
#endif
