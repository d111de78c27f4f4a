// Rectangle, triangle and the sampled circles and ellipses against the closed forms
// of the same polygons.
#include <cmath>
#include <cstddef>

#include "ktest.hpp"
#include "outline_checks.hpp"
#include "shapes/plain_shapes.hpp"

using namespace korval::shapes;
using korval::Contour;
using korval::Point;
using shape_checks::near_point;
using shape_checks::net_area;
using shape_checks::signed_area;

namespace {

// Area of the regular n-gon inscribed in a circle of radius rho.
double ngon_area(std::size_t n, double rho) {
    double count = static_cast<double>(n);
    return 0.5 * count * rho * rho * std::sin(2 * pi / count);
}

constexpr double relative = 1e-13;  // rounding of a few hundred shoelace terms

}  // namespace

KTEST(rectangle_and_triangle_vertices_and_areas) {
    ShapeOutline rect = rectangular_section_outline(200, 100);
    CHECK(rect.holes.empty());
    const Contour& r = rect.outers.at(0);
    CHECK_EQ(r.size(), std::size_t{4});
    CHECK(r[0] == (Point{0, 0}));
    CHECK(r[1] == (Point{100, 0}));
    CHECK(r[2] == (Point{100, 200}));  // the first argument is the depth along y
    CHECK(r[3] == (Point{0, 200}));
    CHECK_EQ(signed_area(r), 20000.0);
    // A negative width is traced as given, clockwise, over x = -b ... 0.
    CHECK_EQ(signed_area(rectangular_section_outline(200, -100).outers.at(0)), -20000.0);

    Contour tri = triangular_section_outline(30, 12).outers.at(0);
    CHECK_EQ(tri.size(), std::size_t{3});
    CHECK_EQ(signed_area(tri), 180.0);
    double cx = (tri[0].x + tri[1].x + tri[2].x) / 3, cy = (tri[0].y + tri[1].y + tri[2].y) / 3;
    CHECK_EQ(cx, 10.0);
    CHECK_EQ(cy, 4.0);
}

KTEST(circles_and_ellipses_are_inscribed_ngons) {
    struct Case { double d_x, d_y; std::size_t n; };
    for (Case c : {Case{10, 10, 3}, Case{10, 10, 4}, Case{250, 250, 7}, Case{-80, -80, 64},
                   Case{40, 10, 5}, Case{3, 700, 1000}}) {
        ShapeOutline outline = c.d_x == c.d_y ? circular_section_outline(c.d_x, c.n)
                                              : elliptical_section_outline(c.d_x, c.d_y, c.n);
        const Contour& ring = outline.outers.at(0);
        CHECK(outline.holes.empty());
        CHECK_EQ(ring.size(), c.n);
        // An ellipse is the circle's n-gon stretched by d_y/d_x along y.
        double expected = ngon_area(c.n, 0.5 * c.d_x) * (c.d_y / c.d_x);
        CHECK_NEAR(signed_area(ring), expected, relative * std::fabs(expected));
        CHECK(near_point(ring[0], 0.5 * c.d_x, 0, 0));
    }
    // The generator traces exactly n vertices, also below three; the region build refuses them.
    for (std::size_t n : {0, 1, 2}) {
        CHECK_EQ(circular_section_outline(10, n).outers.at(0).size(), n);
    }
}

KTEST(circle_by_area_gives_the_polygon_that_area) {
    Contour square = circular_section_by_area_outline(100, 4).outers.at(0);
    double r = std::sqrt(50.0);
    CHECK(near_point(square[0], r, 0, 1e-13));
    CHECK(near_point(square[1], 0, r, 1e-13));
    CHECK(near_point(square[2], -r, 0, 1e-13));
    CHECK(near_point(square[3], 0, -r, 1e-13));
    for (std::size_t n : {3, 4, 5, 16, 200, 1001}) {
        for (double area : {1e-3, 100.0, 7.5e5}) {
            CHECK_NEAR(signed_area(circular_section_by_area_outline(area, n).outers.at(0)), area,
                       relative * area);
        }
    }
    // A negative area has no real diameter: the vertices are not numbers.
    CHECK(std::isnan(circular_section_by_area_outline(-1, 8).outers.at(0)[1].x));
}

KTEST(hollow_circles_and_ellipses_subtract_a_concentric_ring) {
    struct Case { double d_x, d_y, t; std::size_t n; };
    for (Case c : {Case{100, 100, 8, 48}, Case{100, 100, 49.5, 5}, Case{60, 90, 4, 36},
                   Case{300, 120, 10, 400}}) {
        ShapeOutline outline =
            c.d_x == c.d_y ? circular_hollow_section_outline(c.d_x, c.t, c.n)
                           : elliptical_hollow_section_outline(c.d_x, c.d_y, c.t, c.n);
        CHECK_EQ(outline.outers.at(0).size(), c.n);
        CHECK_EQ(outline.holes.at(0).size(), c.n);
        CHECK(signed_area(outline.holes[0]) > 0);  // traced counter-clockwise like the outline
        double ax = 0.5 * c.d_x, ay = 0.5 * c.d_y;
        double expected = (ngon_area(c.n, 1.0)) * (ax * ay - (ax - c.t) * (ay - c.t));
        CHECK_NEAR(net_area(outline), expected, relative * ngon_area(c.n, 1.0) * ax * ay);
    }
    // Equal axes give exactly the circular section's rings.
    ShapeOutline round = circular_hollow_section_outline(73, 6, 17);
    ShapeOutline elliptic = elliptical_hollow_section_outline(73, 73, 6, 17);
    CHECK(round.outers == elliptic.outers);
    CHECK(round.holes == elliptic.holes);
    // A wall of half the diameter collapses the hole onto the centre; a thicker one
    // traces it from the opposite vertex.
    ShapeOutline collapsed = circular_hollow_section_outline(40, 20, 6);
    for (const Point& p : collapsed.holes.at(0)) CHECK(p.x == 0 && p.y == 0);
    CHECK(near_point(circular_hollow_section_outline(40, 30, 6).holes.at(0)[0], -10, 0, 0));
}
