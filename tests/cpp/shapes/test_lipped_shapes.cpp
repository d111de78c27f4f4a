// Cee, zed, angle and bulb against the closed forms of their polygons: the sharp shape
// less each sampled convex bend, plus each sampled concave one.
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ktest.hpp"
#include "outline_checks.hpp"
#include "shapes/lipped_shapes.hpp"

using namespace korval::shapes;
using korval::Contour;
using korval::Point;
using shape_checks::fillet_area;
using shape_checks::near_point;
using shape_checks::net_area;
using shape_checks::refusal;
using shape_checks::signed_area;

namespace {

constexpr double relative = 1e-12;
constexpr double t30 = 0.5773502691896257;  // slope of the bulb's underside

// Polygonal quarter annulus of radii r_out > r_in sampled with n >= 2 points a side.
double quarter_annulus(double r_out, double r_in, std::size_t n) {
    double chords = static_cast<double>(n - 1);
    return 0.5 * chords * std::sin(half_pi / chords) * (r_out * r_out - r_in * r_in);
}

}  // namespace

KTEST(lipped_shape_areas_match_their_polygons) {
    struct Case {
        std::string name;
        std::function<ShapeOutline(std::size_t)> make;
        std::function<double(std::size_t)> area;
    };
    const double d = 200, b = 75, t = 3, b_l = 60;
    // Web, two flanges and two lips of a sharp lipped wall, lips of length l.
    auto wall = [&](double b_lower, double b_upper, double l) {
        return t * d + t * (b_lower - t) + t * (b_upper - t) + 2 * t * (l - t);
    };
    // Four convex bends of radius r_out and four concave ones of r_out - t.
    auto bends = [&](double r_out, std::size_t n) {
        return -4 * fillet_area(r_out, n) + 4 * fillet_area(std::fmax(r_out - t, 0.0), n);
    };
    std::vector<Case> cases = {
        {"cee full lip", [&](std::size_t n) { return cee_section_outline(d, b, 20, t, 6, n); },
         [&](std::size_t n) { return wall(b, b, 20) + bends(6, n); }},
        {"cee full lip, sharp inside",
         [&](std::size_t n) { return cee_section_outline(d, b, 20, t, 2, n); },
         [&](std::size_t n) { return wall(b, b, 20) + bends(2, n); }},
        // A lip shorter than the wall is still "full" when r_out = 0: it notches the
        // flange end.
        {"cee full lip, r_out 0",
         [&](std::size_t n) { return cee_section_outline(d, b, 2, t, 0, n); },
         [&](std::size_t) { return wall(b, b, 2); }},
        // The lip is the bend itself: a quarter annulus replaces the l x t end of each flange.
        {"cee short lip", [&](std::size_t n) { return cee_section_outline(d, b, 8, t, 10, n); },
         [&](std::size_t n) {
             return wall(b, b, t) - 2 * fillet_area(10, n) + 2 * fillet_area(7, n) +
                    2 * (quarter_annulus(8, 5, n) - 8 * t);
         }},
        {"cee no lip", [&](std::size_t n) { return cee_section_outline(d, b, 2, t, 6, n); },
         [&](std::size_t n) {
             return wall(b, b, t) - 2 * fillet_area(6, n) + 2 * fillet_area(3, n);
         }},
        {"zed full lip", [&](std::size_t n) { return zed_section_outline(d, b_l, b, 20, t, 6, n); },
         [&](std::size_t n) { return wall(b, b_l, 20) + bends(6, n); }},
        {"zed short lip",
         [&](std::size_t n) { return zed_section_outline(d, b_l, b, 8, t, 10, n); },
         [&](std::size_t n) {
             return wall(b, b_l, t) - 2 * fillet_area(10, n) + 2 * fillet_area(7, n) +
                    2 * (quarter_annulus(8, 5, n) - 8 * t);
         }},
        {"angle",
         [&](std::size_t n) { return angle_section_outline(150, 90, 10, 12, 4.8, n).value(); },
         [&](std::size_t n) {
             return 90 * 10 + 140 * 10 + fillet_area(12, n) - 2 * fillet_area(4.8, n);
         }},
        {"angle, toe radius equal to the thickness",
         [&](std::size_t n) { return angle_section_outline(150, 90, 10, 12, 10, n).value(); },
         [&](std::size_t n) {
             return 90 * 10 + 140 * 10 + fillet_area(12, n) - 2 * fillet_area(10, n);
         }},
        // Root fillet and nose (both a sixth of a turn, same radius) cancel; the top
        // corner is taken off the sharp bulb.
        {"bulb", [&](std::size_t n) { return bulb_section_outline(220, 30, 11, 4, n); },
         [&](std::size_t n) {
             double bulb = 30 * (4 + 4 * t30 + 30 * t30 / 2);
             return 11 * 220 + bulb - fillet_area(4, n);
         }},
    };
    for (const Case& c : cases) {
        for (std::size_t n : {2, 3, 8, 40}) {
            ShapeOutline outline = c.make(n);
            CHECK(outline.holes.empty());
            double expected = c.area(n);
            double area = signed_area(outline.outers.at(0));  // counter-clockwise: positive
            if (std::fabs(area - expected) > relative * expected) {
                ktest::fail(c.name + " with n_r = " + std::to_string(n) + ": area " +
                                std::to_string(area) + " vs " + std::to_string(expected),
                            std::source_location::current());
            }
        }
    }
}

KTEST(lipped_shape_vertex_lists) {
    // No bends, no lip: the plain channel.
    CHECK(cee_section_outline(100, 40, 0, 4, 0, 5).outers.at(0) ==
          (Contour{{0, 0}, {40, 0}, {40, 4}, {4, 4}, {4, 96}, {40, 96}, {40, 100}, {0, 100}}));
    // Full lips: eight bends and the four lip points; four bends when the inner ones are sharp.
    CHECK_EQ(cee_section_outline(200, 75, 20, 3, 6, 7).outers.at(0).size(), std::size_t{8 * 7 + 4});
    CHECK_EQ(cee_section_outline(200, 75, 20, 3, 2, 7).outers.at(0).size(), std::size_t{4 * 7 + 8});
    // r_out = 0 with a lip no longer than the wall still emits the lip points.
    Contour notched = zed_section_outline(100, 40, 50, 2, 4, 0, 3).outers.at(0);
    CHECK(notched[2] == (Point{50, 2}));
    CHECK(notched[3] == (Point{46, 2}));
    // Sharp angle, and the angle whose toe arcs end on the outer faces.
    CHECK(angle_section_outline(150, 90, 10, 0, 0, 4).value().outers.at(0) ==
          (Contour{{0, 0}, {90, 0}, {90, 10}, {10, 10}, {10, 150}, {0, 150}}));
    Contour toe = angle_section_outline(150, 90, 10, 12, 10, 5).value().outers.at(0);
    CHECK_EQ(toe.size(), std::size_t{1 + 3 * 5});
    CHECK(near_point(toe[1], 90, 0, 1e-13));
    CHECK(near_point(toe.back(), 0, 150, 1e-13));
    // Bulb with a zero radius: the plate and a triangle under the top edge.
    const double d = 220, b = 30, t = 11;
    CHECK(bulb_section_outline(d, b, t, 0, 6).outers.at(0) ==
          (Contour{{-5.5, 0}, {5.5, 0}, {5.5, d - t30 * b}, {b + 5.5, d}, {-5.5, d}}));
    // The root fillet starts on the plate face at its centre's height; the nose's end
    // is traced once, as the top corner's start.
    const double r = 4;
    Contour bulb = bulb_section_outline(d, b, t, r, 6).outers.at(0);
    CHECK_EQ(bulb.size(), std::size_t{2 + 6 + 5 + 6 + 1});
    CHECK(near_point(bulb[2], 5.5, d - r - (b + 2 * r) * t30, 1e-12));
    CHECK(near_point(bulb[13], b + 5.5, d - r, 1e-12));
    for (std::size_t i = 0; i + 1 < bulb.size(); ++i) {
        CHECK(!near_point(bulb[i], bulb[i + 1].x, bulb[i + 1].y, 1e-9));
    }
    // One point per arc: its start; none: no arc at all (the bulb's last straight
    // vertex is then dropped in place of the nose's end).
    CHECK_EQ(cee_section_outline(200, 75, 20, 3, 6, 1).outers.at(0).size(), std::size_t{12});
    CHECK(bulb_section_outline(d, b, t, r, 0).outers.at(0) == (Contour{{-5.5, 0}, {-5.5, d}}));
}

KTEST(zed_with_equal_flanges_is_point_symmetric) {
    const double d = 180, b = 55, l = 16, t = 2.5, r_out = 5;
    Contour zed = zed_section_outline(d, b, b, l, t, r_out, 6).outers.at(0);
    for (const Point& p : zed) {
        bool mirrored = false;
        for (const Point& q : zed) mirrored = mirrored || near_point(q, t - p.x, d - p.y, 1e-12);
        CHECK(mirrored);
    }
}

KTEST(angle_refuses_a_toe_radius_above_the_thickness) {
    const std::string message =
        "degenerate polygon: angle toe radius r_t cannot exceed thickness t";
    CHECK_EQ(refusal(angle_section_outline(150, 90, 10, 12, 10.5, 4)), message);
    CHECK_EQ(refusal(angle_section_outline(150, 90, 10, 12, 10 * (1 + 1e-9), 4)), message);
    CHECK_EQ(refusal(angle_section_outline(150, 90, 10, 12, 10, 4)), std::string());
    // Other dimensions are not checked.
    CHECK_EQ(refusal(angle_section_outline(-150, 90, 10, 200, -3, 4)), std::string());
}
