// The user curve: validation in order (a NaN break-point or limit refused), the
// interval lookup, and the concrete built on a curve.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ktest.hpp"
#include "rc/concrete_grade.hpp"
#include "rc/concrete_laws.hpp"
#include "rc/piecewise_cubic.hpp"

using korval::CubicCoefficients;
using korval::PiecewiseCubic;
using korval::piecewise_cubic_new;

namespace {

// NaN and infinity probe the validation: a NaN anywhere must fail an ordering check, while ordered
// infinities must pass.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Turns a construction result into the text compared by CHECK_EQ: the error message when refused,
// or "<accepted>" so that a curve wrongly accepted shows up as a mismatch instead of an error
// being read from a successful result.
std::string failure(const korval::Result<PiecewiseCubic>& made) {
    return made.ok() ? std::string("<accepted>") : made.error().message();
}

// Shared by the zero-width, descending and NaN break-point rows, which all report the same
// ordering message.
const std::string increasing = "unsupported operation: PiecewiseCubic break-points must be strictly increasing";
const std::string limits = "unsupported operation: PiecewiseCubic needs eps_max > eps_min";

}  // namespace

// The table follows the order of the checks: break-point count, then coefficient-set count (breaks
// - 1), then strict increase, then eps_max > eps_min. A row fails an earlier rule even when later
// ones also fail. For example, {} with limits 1 and -1 still reports the count.
KTEST(rc_curve_checks_in_order) {
    struct Case {
        std::vector<double> breaks;
        std::size_t sets;
        double eps_min, eps_max;
        std::string expected;
    };
    const Case cases[] = {
        {{0.0}, 0, -1, 1, "unsupported operation: PiecewiseCubic needs at least two break-points (one interval)"},
        {{}, 0, 1, -1, "unsupported operation: PiecewiseCubic needs at least two break-points (one interval)"},
        {{-1, 0, 1}, 1, -1, 1,
         "unsupported operation: PiecewiseCubic: 1 coefficient sets for 3 break-points (need breaks - 1)"},
        {{0, 0}, 1, -1, 1, increasing},
        {{1, 0}, 1, 1, 1, increasing},  // break-points are checked before the limits
        {{-1, 1}, 1, 0.5, 0.5, limits},
        {{-1, 1}, 1, 1, -1, limits},
        // A NaN fails the ordering checks with their own messages.
        {{-1, not_a_number, 1}, 2, -1, 1, increasing},
        {{not_a_number, 1}, 1, -1, 1, increasing},
        {{-1, 1}, 1, not_a_number, 1, limits},
        {{-1, 1}, 1, -1, not_a_number, limits},
    };
    for (const Case& c : cases) {
        // Every set is the cubic {0, 1, 0, 0}; only c.sets matters to validation.
        std::vector<CubicCoefficients> coeffs(c.sets, CubicCoefficients{0, 1, 0, 0});
        CHECK_EQ(failure(piecewise_cubic_new(c.breaks, coeffs, c.eps_min, c.eps_max)), c.expected);
    }
    // Infinite inputs keep their outcome: ordered infinities pass.
    auto wide = piecewise_cubic_new({-infinity, 0, infinity}, {{0, 1, 0, 0}, {0, 2, 0, 0}}, -infinity, infinity);
    CHECK(wide.ok());
    // Of the three break-points, only the inner 0 is kept as interior; the two ends are not.
    CHECK_EQ(wide->interior_breaks.size(), 1u);
}

KTEST(rc_curve_interval_lookup) {
    // Constant pieces 1 and 2 make the stress at any strain equal to interval + 1, so the stress
    // check below confirms the lookup through evaluation.
    const PiecewiseCubic curve =
        *piecewise_cubic_new({-0.0035, 0.0, 0.001}, {{1, 0, 0, 0}, {2, 0, 0, 0}}, -0.0035, 0.002);
    struct Case {
        double eps;
        std::size_t interval;
    };
    // A strain below the first break-point falls in interval 0. One beyond the last break-point
    // (0.5, also past eps_max) falls in the last interval. A break-point itself, 0.0, belongs to
    // the interval starting there. NaN maps to interval 0, with no stress compared.
    const Case cases[] = {{-0.01, 0}, {-0.0035, 0}, {-0.001, 0}, {0.0, 1}, {0.001, 1}, {0.5, 1}, {not_a_number, 0}};
    for (const Case& c : cases) {
        CHECK_EQ(korval::piecewise_cubic_interval(curve, c.eps), c.interval);
        if (!std::isnan(c.eps)) CHECK_EQ(korval::piecewise_cubic_stress(curve, c.eps), c.interval + 1.0);
    }
    CHECK(curve.interior_breaks == std::vector<double>{0.0});
}

KTEST(rc_curve_cubic_and_tangent) {
    // The cubic is written in the strain itself, not in the offset from the interval start. At 0.5
    // the stress is 1 + 2(0.5) + 3(0.25) + 4(0.125) = 3.25, and the tangent is 2 + 6(0.5) +
    // 12(0.25) = 8.
    const PiecewiseCubic curve = *piecewise_cubic_new({-1, 1}, {{1, 2, 3, 4}}, -1, 1);
    CHECK_NEAR(korval::piecewise_cubic_stress(curve, 0.5), 1 + 1 + 0.75 + 0.5, 1e-15);
    CHECK_NEAR(korval::piecewise_cubic_tangent(curve, 0.5), 2 + 3 + 3, 1e-15);
    CHECK_NEAR(korval::piecewise_cubic_stress(curve, 2.0), 1 + 4 + 12 + 32, 1e-12);  // extrapolated
}

KTEST(rc_concrete_from_curve) {
    // Peak 30 at eps_min, initial tangent 20000 from the interval holding 0.
    const PiecewiseCubic curve = *piecewise_cubic_new(
        {-0.004, -0.002, 0.0, 0.001}, {{-30, 0, 0, 0}, {0, 20000, 5e6, 0}, {0, 3000, 0, 0}}, -0.004, 0.001);
    // The pieces are -30 flat on [-0.004, -0.002], then 20000 eps + 5e6 eps^2 up to 0, then 3000
    // eps in tension. The checks expect f_cd to be the 30 of compression, every strain limit to be
    // |eps_min| = 0.004, and the interior break-points to be copied.
    const korval::ConcreteMaterial m = korval::concrete_from_piecewise_cubic(curve);
    CHECK(m.law == korval::ConcreteLaw::UserCurve);
    CHECK_EQ(m.e_cm, 3000.0);  // the interval starting at 0
    CHECK_EQ(m.e_cd, 3000.0);
    CHECK_EQ(m.f_cd, 30.0);
    for (double limit : {m.eps_c2, m.eps_cu2, m.eps_c1, m.eps_cu1, m.eps_c3, m.eps_cu3}) CHECK_EQ(limit, 0.004);
    CHECK_EQ(m.f_ck, 0.0);
    CHECK_EQ(m.k_sargin, 0.0);
    CHECK(m.break_strains == (std::vector<double>{-0.002, 0.0}));
    // 3000 x 0.0005 = 1.5, taken from the tension piece.
    CHECK_NEAR(korval::concrete_law_stress(m, 0.0005), 1.5, 1e-12);  // tension carried as given

    // A weak curve gives f_cd 1; NaN samples are skipped.
    const korval::ConcreteMaterial weak =
        korval::concrete_from_piecewise_cubic(*piecewise_cubic_new({-1, 1}, {{0, 0.5, 0, 0}}, -1, 1));
    // On [-1, 1] the curve 0.5 eps never exceeds 0.5 in magnitude, yet f_cd comes out as 1.
    CHECK_EQ(weak.f_cd, 1.0);
    const korval::ConcreteMaterial blank =
        korval::concrete_from_piecewise_cubic(*piecewise_cubic_new({-1, 1}, {{not_a_number, 0, 0, 0}}, -1, 1));
    // A NaN constant term makes every stress NaN, and f_cd is again 1.
    CHECK_EQ(blank.f_cd, 1.0);
}
