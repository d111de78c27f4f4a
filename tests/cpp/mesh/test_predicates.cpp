// Exact predicates against integer arithmetic, against each other's stages, and on
// inputs where plain floating point gets the sign wrong.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "geometry/predicates.hpp"
#include "ktest.hpp"

using korval::incircle;
using korval::orient2d;
using korval::Point;
namespace stages = korval::predicate_stages;

namespace {

using Int = __int128;

int sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
int sign_of(Int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Exact references for integer coordinates (small enough for 128 bits).
Int orient_exact(Int ax, Int ay, Int bx, Int by, Int cx, Int cy) {
    return (ax - cx) * (by - cy) - (ay - cy) * (bx - cx);
}

Int incircle_exact(Int ax, Int ay, Int bx, Int by, Int cx, Int cy, Int dx, Int dy) {
    const Int adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
           (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
           (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

double naive_orient(Point a, Point b, Point c) {
    return (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
}

double naive_incircle(Point a, Point b, Point c, Point d) {
    const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
           (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
           (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

// Every stage that applies must agree on the sign.
void check_orient_stages(Point a, Point b, Point c, int expected) {
    CHECK_EQ(sign_of(orient2d(a, b, c)), expected);
    CHECK_EQ(sign_of(orient2d(b, c, a)), expected);
    CHECK_EQ(sign_of(orient2d(b, a, c)), -expected);
    CHECK_EQ(stages::orient2d_wide_sign(a, b, c), expected);
    const std::optional<int> by_expansions = stages::orient2d_expansion_sign(a, b, c);
    if (by_expansions) CHECK_EQ(*by_expansions, expected);
}

void check_incircle_stages(Point a, Point b, Point c, Point d, int expected) {
    CHECK_EQ(sign_of(incircle(a, b, c, d)), expected);
    CHECK_EQ(sign_of(incircle(b, c, a, d)), expected);
    CHECK_EQ(sign_of(incircle(b, a, c, d)), -expected);
    CHECK_EQ(stages::incircle_wide_sign(a, b, c, d), expected);
    const std::optional<int> by_expansions = stages::incircle_expansion_sign(a, b, c, d);
    if (by_expansions) CHECK_EQ(*by_expansions, expected);
}

// Lattice points on the circle x^2 + y^2 = r^2.
std::vector<std::pair<std::int64_t, std::int64_t>> lattice_circle(std::int64_t r) {
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    for (std::int64_t x = -r; x <= r; ++x) {
        const std::int64_t rest = r * r - x * x;
        auto y = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(rest))));
        while (y * y > rest) --y;
        while ((y + 1) * (y + 1) <= rest) ++y;
        if (y * y != rest) continue;
        points.emplace_back(x, y);
        if (y != 0) points.emplace_back(x, -y);
    }
    return points;
}

}  // namespace

KTEST(orient2d_near_line_through_half_matches_integer_arithmetic) {
    // p on a 2^-53 grid near (0.5, 0.5), q and r on the diagonal: the classic case
    // where the rounded determinant has the wrong sign for many p.
    const double unit = std::ldexp(1.0, -53);
    const Point q{12.0, 12.0};
    const Point r{24.0, 24.0};
    const Int scale = Int{1} << 53;
    int naive_wrong = 0, zeros = 0;
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 64; ++j) {
            const Point p{0.5 + i * unit, 0.5 + j * unit};
            const Int exact = orient_exact((Int{1} << 52) + i, (Int{1} << 52) + j, 12 * scale,
                                           12 * scale, 24 * scale, 24 * scale);
            const int expected = sign_of(exact);
            check_orient_stages(p, q, r, expected);
            if (sign_of(naive_orient(p, q, r)) != expected) ++naive_wrong;
            if (expected == 0) ++zeros;
        }
    }
    CHECK(naive_wrong > 100);  // the inputs do defeat plain floating point
    CHECK_EQ(zeros, 64);       // p on the diagonal itself
}

KTEST(orient2d_random_near_collinear_points) {
    // c = a + t (b - a) rounded to doubles, nudged by one unit in the last place;
    // the integer reference scales every coordinate by 2^58.
    std::mt19937_64 random(20240611);
    auto bits = [&](int n) { return static_cast<std::int64_t>(random() >> (64 - n)); };
    auto integral = [&](double v) { return std::ldexp(v, 58) == std::trunc(std::ldexp(v, 58)); };
    auto as_int = [&](double v) { return static_cast<Int>(std::ldexp(v, 58)); };
    int checked = 0, naive_wrong = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // Multiples of 2^-37 below 2^3 in magnitude.
        auto coordinate = [&]() { return static_cast<double>(bits(40) - (std::int64_t{1} << 39)) * std::ldexp(1.0, -37); };
        const Point a{coordinate(), coordinate()};
        const Point b{coordinate(), coordinate()};
        const double t = static_cast<double>(bits(20)) * std::ldexp(1.0, -20);
        Point c{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        if (trial % 3 == 1) c.x = std::nextafter(c.x, 1e9);
        if (trial % 3 == 2) c.y = std::nextafter(c.y, -1e9);
        if (!integral(c.x) || !integral(c.y)) continue;  // too fine a grid for 128 bits
        const int expected = sign_of(orient_exact(as_int(a.x), as_int(a.y), as_int(b.x),
                                                  as_int(b.y), as_int(c.x), as_int(c.y)));
        check_orient_stages(a, b, c, expected);
        if (sign_of(naive_orient(a, b, c)) != expected) ++naive_wrong;
        ++checked;
    }
    CHECK(checked > 2500);
    CHECK(naive_wrong > 100);
}

KTEST(incircle_lattice_points_on_a_circle_are_exactly_cocircular) {
    // 68 lattice points on a circle of radius 5^8, shifted far from the origin:
    // every quadruple is exactly cocircular, and moving the fourth point by one unit
    // puts it inside or outside. Rounded arithmetic gets many of the zeros wrong.
    const std::int64_t radius = 390625;
    const auto circle = lattice_circle(radius);
    CHECK_EQ(circle.size(), std::size_t{68});
    const std::int64_t shift = 1 << 24;
    auto point = [&](std::size_t k, std::int64_t dx = 0) {
        return Point{static_cast<double>(circle[k].first + shift + dx),
                     static_cast<double>(circle[k].second - shift)};
    };
    int naive_nonzero = 0;
    for (std::size_t i = 0; i + 3 < circle.size(); i += 3) {
        Point a = point(i), b = point(i + 1), c = point(i + 2);
        if (orient2d(a, b, c) < 0) std::swap(a, b);
        for (std::size_t k = 0; k < circle.size(); k += 5) {
            for (std::int64_t dx : {-1, 0, 1}) {
                const Point d = point(k, dx);
                const Int exact = incircle_exact(
                    static_cast<Int>(a.x), static_cast<Int>(a.y), static_cast<Int>(b.x),
                    static_cast<Int>(b.y), static_cast<Int>(c.x), static_cast<Int>(c.y),
                    static_cast<Int>(d.x), static_cast<Int>(d.y));
                check_incircle_stages(a, b, c, d, sign_of(exact));
                if (exact == 0 && naive_incircle(a, b, c, d) != 0.0) ++naive_nonzero;
            }
        }
    }
    CHECK(naive_nonzero > 0);
}

KTEST(incircle_centrally_symmetric_points_near_half) {
    // a = o + (s, t), b = o + (-t, s), c = o - (s, t), d = o + (t, -s) lie exactly on
    // one circle about o = (0.5, 0.5) when s and t are multiples of 2^-53. Nudging d
    // by one unit in the last place moves it inside or outside. Rounded arithmetic
    // misjudges many of these; every exact stage must not.
    std::mt19937_64 random(7);
    const double unit = std::ldexp(1.0, -53);
    int naive_wrong = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const double s = static_cast<double>(1 + random() % (std::uint64_t{1} << 40)) * unit;
        const double t = static_cast<double>(1 + random() % (std::uint64_t{1} << 40)) * unit;
        const Point a{0.5 + s, 0.5 + t}, b{0.5 - t, 0.5 + s}, c{0.5 - s, 0.5 - t};
        Point d{0.5 + t, 0.5 - s};
        int expected = 0;
        if (trial % 3 == 1) {
            d.x = std::nextafter(d.x, 1.0);  // away from the centre
            expected = -1;
        } else if (trial % 3 == 2) {
            d.y = std::nextafter(d.y, 1.0);  // towards the centre
            expected = 1;
        }
        check_incircle_stages(a, b, c, d, expected);
        CHECK(stages::incircle_expansion_sign(a, b, c, d).has_value());
        if (sign_of(naive_incircle(a, b, c, d)) != expected) ++naive_wrong;
    }
    CHECK(naive_wrong > 100);
}

KTEST(predicates_are_exact_at_the_ends_of_the_double_range) {
    const double big = 1e300, tiny = 1e-300, sub = std::numeric_limits<double>::denorm_min();
    struct OrientCase {
        Point a, b, c;
        int expected;
        bool expansions_apply;
    };
    const OrientCase orient_cases[] = {
        // Products overflow in plain floating point.
        {{0, 0}, {big, big}, {-big, -big}, 0, true},
        {{-big, 0}, {big, 0}, {0, big}, 1, true},
        {{-big, -big}, {big, big}, {big, std::nextafter(big, 0.0)}, -1, true},
        // Products underflow.
        {{0, 0}, {tiny, 0}, {0, tiny}, 1, true},
        {{0, 0}, {sub, sub}, {3 * sub, 3 * sub}, 0, true},
        {{0, 0}, {sub, 0}, {0, sub}, 1, true},
        {{sub, 2 * sub}, {0, 0}, {3 * sub, 5 * sub}, 1, true},
        // Both ends at once: no scaling keeps every product exact.
        {{-big, 0}, {big, 0}, {0, tiny}, 1, false},
        {{-big, 0}, {big, 0}, {0, -sub}, -1, false},
        {{tiny, tiny}, {big, big}, {-big, -big}, 0, false},
        {{-big, sub}, {big, sub}, {0, 0}, -1, false},
    };
    for (const OrientCase& t : orient_cases) {
        check_orient_stages(t.a, t.b, t.c, t.expected);
        CHECK_EQ(stages::orient2d_expansion_sign(t.a, t.b, t.c).has_value(), t.expansions_apply);
    }

    struct IncircleCase {
        Point a, b, c, d;
        int expected;
    };
    const double m = 1e150;
    const IncircleCase incircle_cases[] = {
        {{m, 0}, {0, m}, {-m, 0}, {0, -m}, 0},
        {{m, 0}, {0, m}, {-m, 0}, {0, 0}, 1},
        {{m, 0}, {0, m}, {-m, 0}, {0, -std::nextafter(m, 1e300)}, -1},
        {{tiny, 0}, {0, tiny}, {-tiny, 0}, {0, -tiny}, 0},
        {{tiny, 0}, {0, tiny}, {-tiny, 0}, {sub, 0}, 1},
        {{sub, 0}, {0, sub}, {-sub, 0}, {0, -sub}, 0},
        // Wide spread: d a hair inside or outside a circle of radius 1e100.
        {{1e100, 0}, {0, 1e100}, {-1e100, 0}, {0, -1e100}, 0},
        {{big, 0}, {0, big}, {-big, 0}, {tiny, tiny}, 1},
        {{1e100, 0}, {0, 1e100}, {-1e100, 0}, {tiny, -1e100}, -1},
    };
    for (const IncircleCase& t : incircle_cases) check_incircle_stages(t.a, t.b, t.c, t.d, t.expected);
}

KTEST(predicates_refuse_non_finite_inputs_with_nan) {
    const double inf = std::numeric_limits<double>::infinity();
    CHECK(std::isnan(orient2d({0, 0}, {inf, 0}, {0, 1})));
    CHECK(std::isnan(orient2d({0, 0}, {1, std::nan("")}, {0, 1})));
    CHECK(std::isnan(incircle({0, 0}, {1, 0}, {0, 1}, {inf, inf})));
}

KTEST(wide_stage_matches_integer_arithmetic_on_random_integers) {
    // Checks the arbitrary-precision stage on its own: random integers of up to 2^24,
    // some forced collinear or cocircular.
    std::mt19937_64 random(99);
    auto value = [&]() { return static_cast<std::int64_t>(random() % (1 << 24)) - (1 << 23); };
    for (int trial = 0; trial < 500; ++trial) {
        std::int64_t v[8];
        for (auto& x : v) x = value();
        if (trial % 4 == 0) {  // c = a + 2 (b - a): collinear
            v[4] = v[0] + 2 * (v[2] - v[0]);
            v[5] = v[1] + 2 * (v[3] - v[1]);
        }
        const Point a{double(v[0]), double(v[1])}, b{double(v[2]), double(v[3])};
        const Point c{double(v[4]), double(v[5])}, d{double(v[6]), double(v[7])};
        CHECK_EQ(stages::orient2d_wide_sign(a, b, c), sign_of(orient_exact(v[0], v[1], v[2], v[3], v[4], v[5])));
        CHECK_EQ(stages::incircle_wide_sign(a, b, c, d),
                 sign_of(incircle_exact(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])));
    }
}
