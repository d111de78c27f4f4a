// I, channel, tee, cruciform and rectangular hollow sections against the closed forms
// of their polygons: the sharp-cornered shape plus each sampled root fillet, less each
// sampled rounded corner.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ktest.hpp"
#include "outline_checks.hpp"
#include "shapes/rolled_shapes.hpp"

using namespace korval::shapes;
using korval::Contour;
using korval::Point;
using shape_checks::fillet_area;
using shape_checks::near_point;
using shape_checks::net_area;
using shape_checks::signed_area;

namespace {

constexpr double relative = 1e-12;

}  // namespace

KTEST(rolled_shape_areas_match_their_polygons) {
    struct Case {
        std::string name;
        std::function<ShapeOutline(std::size_t)> make;
        std::function<double(std::size_t)> area;
    };
    const double d = 200, b = 100, t_f = 10, t_w = 6, r = 8, t = 5, r_out = 12;
    std::vector<Case> cases = {
        {"i", [&](std::size_t n) { return i_section_outline(d, b, t_f, t_w, r, n); },
         [&](std::size_t n) { return 2 * b * t_f + (d - 2 * t_f) * t_w + 4 * fillet_area(r, n); }},
        {"channel", [&](std::size_t n) { return channel_section_outline(d, b, t_f, t_w, r, n); },
         [&](std::size_t n) { return 2 * b * t_f + (d - 2 * t_f) * t_w + 2 * fillet_area(r, n); }},
        {"tee", [&](std::size_t n) { return tee_section_outline(d, b, t_f, t_w, r, n); },
         [&](std::size_t n) { return b * t_f + (d - t_f) * t_w + 2 * fillet_area(r, n); }},
        {"cruciform", [&](std::size_t n) { return cruciform_section_outline(d, b, t_w, r, n); },
         [&](std::size_t n) { return d * t_w + b * t_w - t_w * t_w + 4 * fillet_area(r, n); }},
        {"rhs",
         [&](std::size_t n) { return rectangular_hollow_section_outline(d, b, t, r_out, n); },
         [&](std::size_t n) {
             double outer = b * d - 4 * fillet_area(r_out, n);
             double hole = (b - 2 * t) * (d - 2 * t) - 4 * fillet_area(r_out - t, n);
             return outer - hole;
         }},
        // Inner corners sharp: the wall is at least the outer radius.
        {"rhs sharp inside",
         [&](std::size_t n) { return rectangular_hollow_section_outline(d, b, 15, r_out, n); },
         [&](std::size_t n) { return b * d - 4 * fillet_area(r_out, n) - (b - 30) * (d - 30); }},
    };
    for (const Case& c : cases) {
        for (std::size_t n : {2, 3, 9, 50}) {
            ShapeOutline outline = c.make(n);
            for (const Contour& ring : outline.outers) CHECK(signed_area(ring) > 0);
            for (const Contour& ring : outline.holes) CHECK(signed_area(ring) > 0);
            double expected = c.area(n);
            if (std::fabs(net_area(outline) - expected) > relative * expected) {
                ktest::fail(c.name + " with n_r = " + std::to_string(n) + ": area " +
                                std::to_string(net_area(outline)) + " vs " +
                                std::to_string(expected),
                            std::source_location::current());
            }
        }
    }
}

KTEST(i_section_fillets_converge_to_circular_arcs) {
    // Each sampled fillet exceeds the circular one by r^2 (pi/4 - (N-1)/2
    // sin(pi/(2(N-1)))) ~ (pi^3/96) r^2 / (N-1)^2: second-order convergence.
    const double d = 300, b = 150, t_f = 10.7, t_w = 7.1, r = 15;
    const double limit = 2 * b * t_f + (d - 2 * t_f) * t_w + (4 - pi) * r * r;
    double previous = INFINITY;
    for (std::size_t n = 2; n <= 1025; n = 2 * n - 1) {
        double excess = net_area(i_section_outline(d, b, t_f, t_w, r, n)) - limit;
        CHECK(excess > 0 && excess < previous);
        previous = excess;
        if (n == 1025) {
            double chords = static_cast<double>(n - 1);
            CHECK_NEAR(excess * chords * chords / (r * r), pi * pi * pi / 24, 1e-3);
        }
    }
}

KTEST(rolled_shape_vertex_lists) {
    // The channel as traced, to four places.
    Contour channel = channel_section_outline(100, 50, 10, 6, 8, 3).outers.at(0);
    const double expected_channel[][2] = {{0, 0},   {50, 0},  {50, 10},          {14, 10},
                                          {8.3431, 12.3431},  {6, 18},           {6, 82},
                                          {8.3431, 87.6569},  {14, 90},          {50, 90},
                                          {50, 100}, {0, 100}};
    CHECK_EQ(channel.size(), std::size_t{12});
    for (std::size_t i = 0; i < 12; ++i) {
        CHECK(near_point(channel[i], expected_channel[i][0], expected_channel[i][1], 5e-5));
    }
    // A zero root radius: the sharp I, whatever n_r.
    for (std::size_t n : {std::size_t{0}, std::size_t{4}, SIZE_MAX}) {
        Contour i_ring = i_section_outline(200, 100, 10, 6, 0, n).outers.at(0);
        const Point expected_i[] = {{0, 0},   {100, 0}, {100, 10}, {53, 10}, {53, 190}, {100, 190},
                                    {100, 200}, {0, 200}, {0, 190}, {47, 190}, {47, 10}, {0, 10}};
        CHECK(i_ring == Contour(std::begin(expected_i), std::end(expected_i)));
        CHECK_EQ(signed_area(i_ring), 3080.0);
    }
    // Rectangular hollow with r_out = 0: two plain rectangles; with r_out <= t the
    // inner corners are sharp.
    ShapeOutline plain = rectangular_hollow_section_outline(80, 60, 5, 0, SIZE_MAX);
    CHECK(plain.outers.at(0) == (Contour{{0, 0}, {60, 0}, {60, 80}, {0, 80}}));
    CHECK(plain.holes.at(0) == (Contour{{5, 5}, {55, 5}, {55, 75}, {5, 75}}));
    ShapeOutline sharp_inside = rectangular_hollow_section_outline(80, 60, 5, 5, 6);
    CHECK_EQ(sharp_inside.outers.at(0).size(), std::size_t{24});
    CHECK(sharp_inside.holes.at(0) == (Contour{{5, 5}, {55, 5}, {55, 75}, {5, 75}}));
}

KTEST(rolled_shapes_with_one_or_no_arc_point) {
    // n_r = 0 drops every fillet: the I and the channel become their bounding
    // rectangles, the tee a hexagon, the cruciform an octagon; the rectangular hollow
    // section's rings are empty, which the region build refuses.
    struct Case { std::string name; ShapeOutline outline; std::size_t vertices; double area; };
    const Case cases[] = {
        {"i", i_section_outline(200, 100, 10, 6, 8, 0), 8, 20000},
        {"channel", channel_section_outline(200, 100, 10, 6, 8, 0), 6, 20000},
        {"tee", tee_section_outline(200, 100, 10, 6, 8, 0), 6,
         100 * 10 + 6 * 190 + 2 * 0.5 * 47 * 190},
        // The convex octagon (+-3, -+100), (+-50, -+3): four quadrants of
        // (50 * 3 + (50 * 100 - 3 * 3) + 3 * 100) / 2.
        {"cruciform", cruciform_section_outline(200, 100, 6, 8, 0), 8, 4 * 2720.5},
        {"rhs", rectangular_hollow_section_outline(200, 100, 5, 12, 0), 0, 0},
    };
    for (const Case& c : cases) {
        CHECK_EQ(c.outline.outers.at(0).size(), c.vertices);
        CHECK_NEAR(net_area(c.outline), c.area, 1e-9 * c.area);
    }
    // n_r = 1 keeps the first point of each arc, at its start angle: for the I the
    // ends of the fillets on the flanges.
    Contour i_one = i_section_outline(200, 100, 10, 6, 8, 1).outers.at(0);
    CHECK_EQ(i_one.size(), std::size_t{12});
    CHECK(near_point(i_one[3], 61, 10, 1e-13));
    CHECK(near_point(i_one[4], 53, 182, 1e-13));
    CHECK(near_point(i_one[9], 39, 190, 1e-13));
    CHECK(near_point(i_one[10], 47, 18, 1e-13));
}
