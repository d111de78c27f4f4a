// Mesh-free elastic and plastic properties, and the clipped-area queries.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/local_frame.hpp"
#include "geometry/plastic.hpp"
#include "geometry/properties.hpp"
#include "geometry_support.hpp"

using geometry_test::rectangle;
using geometry_test::region;
using korval::Contour;
using korval::Geometry;

namespace {

// Relative tolerance of results that pass through the cancelling moment formulas
// (ixx = Qyy - A cy^2): a few units in the last place of the larger term.
constexpr double formula_rounding = 1e-14;

// Relative tolerance of results that rest on snap-rounded clips: the clipping
// rectangles reach 1 mm beyond the section, so a section a few tenths of a mm
// wide is clipped on a grid of 2^-28 mm, some 1e-8 of its size.
constexpr double clip_rounding = 1e-7;

void check_relative(double actual, double expected, double relative,
                    std::source_location where = std::source_location::current()) {
    ktest::check_near(actual, expected, relative * std::fmax(std::fabs(expected), 1.0), "value", where);
}

const Contour l_shape = {{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}};

}  // namespace

KTEST(geometry_moments_of_the_rectangle) {
    const korval::PolygonMoments m = korval::polygon_moments(region({rectangle(0, 0, 10, 20)}));
    CHECK_EQ(m.area, 200.0);
    CHECK_EQ(m.cx, 5.0);
    CHECK_EQ(m.cy, 10.0);
    check_relative(m.ixx, 20000.0 / 3.0, formula_rounding);
    check_relative(m.iyy, 5000.0 / 3.0, formula_rounding);
    CHECK_NEAR(m.ixy, 0.0, 1e-11);
}

KTEST(geometry_moments_of_the_l_shape_in_either_winding) {
    const Contour clockwise(l_shape.rbegin(), l_shape.rend());
    for (const Contour& outline : {l_shape, clockwise}) {
        const korval::PolygonMoments m = korval::polygon_moments(region({outline}));
        CHECK_EQ(m.area, 175.0);
        check_relative(m.cx, 95.0 / 14.0, formula_rounding);
        check_relative(m.cy, 95.0 / 14.0, formula_rounding);
        check_relative(m.ixx, 495625.0 / 84.0, formula_rounding);
        check_relative(m.iyy, 495625.0 / 84.0, formula_rounding);
        check_relative(m.ixy, -22500.0 / 7.0, formula_rounding);
    }
}

KTEST(geometry_moments_follow_ring_winding) {
    // Reversing every ring flips ixy only.
    Geometry g = region({l_shape}, {rectangle(1, 1, 3, 3)});
    const korval::PolygonMoments before = korval::polygon_moments(g);
    for (korval::Polygon& polygon : g.polygons) {
        std::reverse(polygon.exterior.begin(), polygon.exterior.end());
        for (korval::Ring& hole : polygon.holes) std::reverse(hole.begin(), hole.end());
    }
    const korval::PolygonMoments after = korval::polygon_moments(g);
    CHECK_EQ(after.area, before.area);
    check_relative(after.cx, before.cx, formula_rounding);
    check_relative(after.ixx, before.ixx, formula_rounding);
    check_relative(after.iyy, before.iyy, formula_rounding);
    check_relative(after.ixy, -before.ixy, formula_rounding);
    CHECK_EQ(before.area, 175.0 - 4.0);
}

namespace {

// Star-shaped rings of irregular coordinates, several polygons with holes: the
// ring-by-ring order of the sums shows in the last bits of the results.
Geometry irregular_region(unsigned seed) {
    std::uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
    auto uniform = [&state](double lo, double hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    auto star = [&](double cx, double cy, double radius, bool clockwise) {
        const int n = 5 + static_cast<int>(uniform(0, 9));
        korval::Ring ring;
        for (int k = 0; k < n; ++k) {
            const double t = (clockwise ? -1.0 : 1.0) * 2.0 * std::numbers::pi * (k + uniform(0.1, 0.9)) / n;
            const double r = radius * uniform(0.7, 1.0);
            ring.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
        ring.push_back(ring.front());
        return ring;
    };
    Geometry g;
    for (int p = 0; p < 3; ++p) {
        const double cx = uniform(-3000, 3000), cy = uniform(-3000, 3000);
        korval::Polygon polygon{star(cx, cy, uniform(300, 400), false), {}};
        for (int h = -1; h <= 1; ++h) polygon.holes.push_back(star(cx + 130 * h, cy, 60, true));
        g.polygons.push_back(std::move(polygon));
    }
    return g;
}

}  // namespace

// Every measure of a region is the sum over its rings of that ring's own sum: the
// moments add ring sums in polygon order (exterior, then holes), taken about the
// region's reference point; the net area takes a polygon's summed holes from its
// exterior, each ring summed about its first point; the perimeter adds ring lengths.
KTEST(geometry_region_sums_go_ring_by_ring) {
    struct Sums {
        double a = 0, sx = 0, sy = 0, qxx = 0, qyy = 0, qxy = 0;
    };
    auto ring_sums = [](const korval::Ring& ring, korval::Point r) {
        Sums s;
        const std::size_t m = ring.size() - 1;  // closed rings
        for (std::size_t k = 0; k < m; ++k) {
            const korval::Point p0{ring[k].x - r.x, ring[k].y - r.y}, p1{ring[k + 1].x - r.x, ring[k + 1].y - r.y};
            const double c = p0.x * p1.y - p1.x * p0.y;
            s.a += c / 2.0;
            s.sx += (p0.x + p1.x) * c / 6.0;
            s.sy += (p0.y + p1.y) * c / 6.0;
            s.qxx += (p0.x * p0.x + p0.x * p1.x + p1.x * p1.x) * c / 12.0;
            s.qyy += (p0.y * p0.y + p0.y * p1.y + p1.y * p1.y) * c / 12.0;
            s.qxy += (2.0 * p0.x * p0.y + p0.x * p1.y + p1.x * p0.y + 2.0 * p1.x * p1.y) * c / 24.0;
        }
        return s;
    };
    auto ring_length = [](const korval::Ring& ring) {
        double length = 0.0;
        for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
            length += std::hypot(ring[k + 1].x - ring[k].x, ring[k + 1].y - ring[k].y);
        }
        return length;
    };
    for (unsigned seed = 0; seed < 40; ++seed) {
        const Geometry g = irregular_region(seed);
        const korval::Point r = korval::region_reference(g);
        Sums t;
        double net = 0.0, perimeter = 0.0;
        for (const korval::Polygon& polygon : g.polygons) {
            std::vector<const korval::Ring*> rings{&polygon.exterior};
            double holes = 0.0;
            for (const korval::Ring& hole : polygon.holes) {
                rings.push_back(&hole);
                holes += std::fabs(ring_sums(hole, hole.front()).a);
            }
            for (const korval::Ring* ring : rings) {
                const Sums s = ring_sums(*ring, r);
                t.a += s.a, t.sx += s.sx, t.sy += s.sy, t.qxx += s.qxx, t.qyy += s.qyy, t.qxy += s.qxy;
            }
            net += std::fabs(std::fabs(ring_sums(polygon.exterior, polygon.exterior.front()).a) - holes);
            perimeter += ring_length(polygon.exterior);
        }
        const korval::PolygonMoments m = korval::polygon_moments(g);
        const double cx = t.sx / t.a, cy = t.sy / t.a;
        CHECK_EQ(m.area, std::fabs(t.a));
        CHECK_EQ(m.cx, cx + r.x);
        CHECK_EQ(m.cy, cy + r.y);
        CHECK_EQ(m.ixx, std::fabs(t.qyy - t.a * cy * cy));
        CHECK_EQ(m.iyy, std::fabs(t.qxx - t.a * cx * cx));
        CHECK_EQ(m.ixy, t.qxy - t.a * cx * cy);
        CHECK_EQ(korval::geometry_area(g), net);
        CHECK_EQ(korval::geometry_perimeter(g), perimeter);
    }
}

// Site coordinates: a 200 x 100 rectangle 1e7 mm from the origin summed about the
// origin lost 42 % of ixx; summed about its reference point it keeps every digit.
KTEST(geometry_properties_far_from_the_origin) {
    for (const double d : {0.0, 1e5, 1e7, 1e8, 1e12, -3.3e9}) {
        korval::Ring ring = rectangle(d + 10, d - 20, d + 210, d + 80);
        ring.push_back(ring.front());
        const Geometry g{{korval::Polygon{ring, {}}}};
        const korval::GeometricResults r = korval::geometric_properties(g);
        CHECK_NEAR(r.area, 20000.0, 1e-12 * 20000.0);
        CHECK_NEAR(r.ixx_c, 200.0 * 1e6 / 12.0, 1e-12 * 2e8 / 12.0);
        CHECK_NEAR(r.iyy_c, 100.0 * 8e6 / 12.0, 1e-12 * 8e8 / 12.0);
        CHECK_NEAR(r.ixy_c, 0.0, 1e-12 * 8e8 / 12.0);
        CHECK_NEAR(r.cx, d + 110.0, 1e-15 * std::fabs(d) + 1e-12);
        CHECK_NEAR(r.zxx_plus, 200.0 * 1e4 / 6.0, 1e-9);
        CHECK_EQ(korval::geometry_area(g), 20000.0);
    }
}

KTEST(geometry_properties_of_rectangles) {
    // b x h rectangles at the origin, at several scales; sides such as 0.3 are
    // snapped to the grid, about 1e-9 of the size.
    const double sizes[][2] = {{10, 20}, {0.3, 0.1}, {300, 1200}, {1, 1}};
    constexpr double snapped = 1e-9;
    for (const auto& size : sizes) {
        const double b = size[0], h = size[1];
        const Geometry g = region({rectangle(0, 0, b, h)});
        const korval::GeometricResults r = korval::geometric_properties(g);
        check_relative(r.area, b * h, snapped);
        check_relative(r.cx, b / 2, snapped);
        check_relative(r.cy, h / 2, snapped);
        check_relative(r.ixx_c, b * h * h * h / 12, snapped);
        check_relative(r.iyy_c, h * b * b * b / 12, snapped);
        check_relative(r.zxx_plus, b * h * h / 6, snapped);
        check_relative(r.zxx_minus, b * h * h / 6, snapped);
        check_relative(r.zyy_plus, h * b * b / 6, snapped);
        check_relative(r.zyy_minus, h * b * b / 6, snapped);
        check_relative(r.rx, h / std::sqrt(12.0), snapped);
        check_relative(r.ry, b / std::sqrt(12.0), snapped);
        check_relative(r.perimeter, 2 * (b + h), snapped);
        check_relative(r.i11, std::fmax(r.ixx_c, r.iyy_c), snapped);
        check_relative(r.i22, std::fmin(r.ixx_c, r.iyy_c), snapped);

        const korval::PlasticResults p = korval::plastic_properties(g, r);
        check_relative(p.y_pna, h / 2, clip_rounding);
        check_relative(p.x_pna, b / 2, clip_rounding);
        check_relative(p.sxx, b * h * h / 4, clip_rounding);
        check_relative(p.syy, h * b * b / 4, clip_rounding);
        check_relative(p.sf_xx, 1.5, clip_rounding);
        check_relative(p.sf_yy, 1.5, clip_rounding);
    }
}

KTEST(geometry_principal_angle) {
    // A square: Ixx = Iyy and Ixy = 0 exactly.
    CHECK_EQ(korval::geometric_properties(region({rectangle(0, 0, 2, 2)})).phi_deg, 0.0);
    // Ixy 0 with Ixx > Iyy gives 0; with Ixx < Iyy +-90.
    // (The residue of Ixy may tilt these by a rounding.)
    CHECK_NEAR(korval::geometric_properties(region({rectangle(0, 0, 2, 8)})).phi_deg, 0.0, 1e-12);
    CHECK_NEAR(std::fabs(korval::geometric_properties(region({rectangle(0, 0, 8, 2)})).phi_deg), 90.0, 1e-12);
    // The L-shape: Ixx = Iyy, Ixy < 0: principal axis at 45 degrees.
    const korval::GeometricResults l = korval::geometric_properties(region({l_shape}));
    CHECK_NEAR(l.phi_deg, 45.0, 1e-9);
    check_relative(l.i11, 495625.0 / 84.0 + 22500.0 / 7.0, 1e-12);
    check_relative(l.i22, 495625.0 / 84.0 - 22500.0 / 7.0, 1e-12);
}

KTEST(geometry_properties_of_a_hollow_section) {
    // 100 x 200 box with 10 mm walls.
    const Geometry g = region({rectangle(0, 0, 100, 200)}, {rectangle(10, 10, 90, 190)});
    const korval::GeometricResults r = korval::geometric_properties(g);
    const double ixx = (100 * std::pow(200, 3) - 80 * std::pow(180, 3)) / 12;
    const double iyy = (200 * std::pow(100, 3) - 180 * std::pow(80, 3)) / 12;
    check_relative(r.area, 20000.0 - 14400.0, formula_rounding);
    check_relative(r.ixx_c, ixx, 1e-12);
    check_relative(r.iyy_c, iyy, 1e-12);
    check_relative(r.zxx_plus, ixx / 100, 1e-12);
    check_relative(r.perimeter, 600.0, formula_rounding);  // outer boundary only
    const korval::PlasticResults p = korval::plastic_properties(g, r);
    const double sxx = 100 * 200 * 200 / 4.0 - 80 * 180 * 180 / 4.0;
    const double syy = 200 * 100 * 100 / 4.0 - 180 * 80 * 80 / 4.0;
    check_relative(p.sxx, sxx, clip_rounding);
    check_relative(p.syy, syy, clip_rounding);
    check_relative(p.sf_xx, sxx / (ixx / 100), clip_rounding);
}

KTEST(geometry_plastic_properties_of_a_tee) {
    // Flange 100 x 20 on top of a 10 x 80 web: y from 0 to 100.
    const Geometry g = region({rectangle(45, 0, 55, 80), rectangle(0, 80, 100, 100)});
    const korval::GeometricResults r = korval::geometric_properties(g);
    const double area = 800.0 + 2000.0;
    const double cy = (800.0 * 40.0 + 2000.0 * 90.0) / area;
    check_relative(r.cy, cy, formula_rounding);
    const korval::PlasticResults p = korval::plastic_properties(g, r);
    // Half the area is 1400: the flange holds 2000, so the axis lies in it, 14 mm
    // below the top: y = 86.
    check_relative(p.y_pna, 86.0, clip_rounding);
    CHECK(std::fabs(p.y_pna - r.cy) > 1.0);
    const double sxx = 100.0 * 14.0 * 7.0 + (100.0 * 6.0 * 3.0 + 800.0 * (86.0 - 40.0));
    check_relative(p.sxx, sxx, clip_rounding);
    check_relative(p.x_pna, 50.0, clip_rounding);
    check_relative(p.sf_xx, sxx / std::fmin(r.zxx_plus, r.zxx_minus), clip_rounding);
    CHECK(r.zxx_minus < r.zxx_plus);  // the bottom fibre is the farther one
}

KTEST(geometry_shape_factor_takes_the_number_when_one_modulus_is_nan) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    korval::GeometricResults r = korval::geometric_properties(g);
    const double zxx = r.zxx_minus;
    r.zxx_plus = NAN;
    r.zyy_minus = NAN;
    const korval::PlasticResults p = korval::plastic_properties(g, r);
    check_relative(p.sf_xx, p.sxx / zxx, 1e-15);
    check_relative(p.sf_yy, p.syy / r.zyy_plus, 1e-15);
}

KTEST(geometry_clipped_areas) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    struct Case {
        korval::ClippedArea (*clip)(const Geometry&, double);
        double level, area, cx, cy;
    };
    const Case cases[] = {
        {korval::clip_area_above, 15.0, 50.0, 5.0, 17.5},
        {korval::clip_area_below, 15.0, 150.0, 5.0, 7.5},
        {korval::clip_area_left, 4.0, 80.0, 2.0, 10.0},
        {korval::clip_area_right, 4.0, 120.0, 7.0, 10.0},
        // At or beyond the box: nothing, or everything.
        {korval::clip_area_above, 20.0, 0.0, 0.0, 0.0},
        {korval::clip_area_above, 25.0, 0.0, 0.0, 0.0},
        {korval::clip_area_below, 0.0, 0.0, 0.0, 0.0},
        {korval::clip_area_below, 30.0, 200.0, 5.0, 10.0},
        {korval::clip_area_right, -5.0, 200.0, 5.0, 10.0},
    };
    for (const Case& c : cases) {
        const korval::ClippedArea a = c.clip(g, c.level);
        check_relative(a.area, c.area, 1e-12);
        check_relative(a.cx, c.cx, 1e-12);
        check_relative(a.cy, c.cy, 1e-12);
    }
    // Several disjoint polygons and a hole: both pieces and the void are seen.
    const Geometry pair = region({rectangle(0, 0, 2, 2), rectangle(10, 0, 12, 2)}, {rectangle(10.5, 0.5, 11.5, 1.5)});
    const korval::ClippedArea lower = korval::clip_area_below(pair, 1.0);
    check_relative(lower.area, 2.0 + 2.0 - 0.5, 1e-12);
    const korval::ClippedArea rect = korval::clip_area_to_rectangle(pair.polygons, 1, 1, 11, 3);
    check_relative(rect.area, 1.0 + 1.0 - 0.25, 1e-12);
}

KTEST(geometry_clipped_area_internal_failures) {
    const Geometry g = region({rectangle(0, 0, 10, 20)});
    for (double level : {NAN, INFINITY, -INFINITY}) {
        CHECK_EQ(geometry_test::panic_of([&] { (void)korval::clip_area_below(g, level); }),
                 "non-finite clipping rectangle");
    }
    CHECK_EQ(geometry_test::panic_of([] { (void)korval::clip_area_above(Geometry{}, 0.0); }), "non-empty region");
    CHECK_EQ(geometry_test::panic_of([] { (void)korval::geometric_properties(Geometry{}); }), "non-empty region");
    CHECK_EQ(geometry_test::panic_of([] { (void)korval::plastic_properties(Geometry{}, {}); }), "non-empty region");
    // The shared core needs no box: an empty region clips to nothing.
    const korval::ClippedArea none = korval::clip_area_to_rectangle({}, 0, 0, 1, 1);
    CHECK_EQ(none.area, 0.0);
}
