// The concrete laws by tag: stresses, one-sided tangents and break strains, and the
// user curve checked against the parabola-rectangle law it reproduces.
#include <cmath>
#include <limits>
#include <vector>

#include "ktest.hpp"
#include "rc/concrete_grade.hpp"
#include "rc/concrete_laws.hpp"
#include "rc/concrete_modifiers.hpp"

using korval::ConcreteLaw;
using korval::ConcreteMaterial;
using korval::concrete_law_stress;
using korval::concrete_law_tangent;

namespace {

// Tolerance for stresses in MPa. Tangents are compared more loosely, since they are about 1e4 in
// size.
constexpr double tight = 1e-9;

// Eurocode C30 with gamma 1.5 and alpha 1.0, so f_cd = 30 / 1.5 = 20, with the law tag replaced.
ConcreteMaterial grade30(ConcreteLaw law) {
    return korval::concrete_with_law(korval::eurocode_concrete(30, 1.5, 1.0), law);
}

// The parabola law's expansion sigma = 20000 eps + 5e6 eps^2 on [-0.002, 0], a
// plateau before it and nothing in tension.
korval::PiecewiseCubic parabola_as_curve() {
    // The first piece holds -20 across [-0.0035, -0.002] and the last row is zero in tension. The
    // tests expect only the interior breaks -0.002 and 0 to become break strains.
    return *korval::piecewise_cubic_new({-0.0035, -0.002, 0.0, 0.001},
                                        {{-20, 0, 0, 0}, {0, 20000, 5e6, 0}, {0, 0, 0, 0}}, -0.0035, 0.001);
}

// Sizes are compared first, so a short list fails before any element is read.
void check_breaks(const ConcreteMaterial& m, const std::vector<double>& expected) {
    CHECK_EQ(m.break_strains.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) CHECK_NEAR(m.break_strains[i], expected[i], 1e-15);
}

}  // namespace

// At -0.001 the law gives -20 x (1 - 0.5^2) = -15 with slope 20000 - 1e7 x 0.001 = 10000. At 0 the
// slope is 2 x 20 / 0.002 = 20000.
KTEST(rc_parabola_rectangle_stress_and_tangent) {
    const ConcreteMaterial m = grade30(ConcreteLaw::ParabolaRectangle);  // f_cd 20, eps_c2 0.002, n 2
    struct Case {
        double eps, stress, tangent;
    };
    const Case cases[] = {
        {0.001, 0.0, 0.0},   {0.0, 0.0, 20000.0}, {-0.001, -15.0, 10000.0},
        {-0.002, -20.0, 0.0}, {-0.0035, -20.0, 0.0}, {-0.01, -20.0, 0.0},  // no cut at eps_cu2
    };
    for (const Case& c : cases) {
        CHECK_NEAR(concrete_law_stress(m, c.eps), c.stress, tight);
        // The tangent at -0.002 is 0, taken from the plateau side of the corner.
        CHECK_NEAR(concrete_law_tangent(m, c.eps), c.tangent, 1e-6);
    }
}

KTEST(rc_block_threshold_is_included) {
    const ConcreteMaterial m = grade30(ConcreteLaw::RectangularBlock);  // lambda 0.8, eta 1
    // The threshold is 0.2 x 0.0035 = 0.0007. Exactly -0.0007 carries the full f_cd, while
    // -0.00069 carries nothing.
    CHECK_EQ(concrete_law_stress(m, -0.0007), -20.0);
    CHECK_EQ(concrete_law_stress(m, -0.00069), 0.0);
    CHECK_EQ(concrete_law_stress(m, -0.05), -20.0);
    CHECK_EQ(concrete_law_stress(m, 0.001), 0.0);
    for (double eps : {-0.01, -0.0007, 0.0, 0.001}) CHECK_EQ(concrete_law_tangent(m, eps), 0.0);
}

KTEST(rc_sargin_is_held_beyond_eps_cu1) {
    const ConcreteMaterial m = grade30(ConcreteLaw::Sargin);
    const double at_limit = concrete_law_stress(m, -m.eps_cu1);
    CHECK(at_limit < 0.0);
    // Below -eps_cu1 the stress is held at its limit value, so the tangent is 0 there and at the
    // limit itself.
    CHECK_EQ(concrete_law_stress(m, -2.0 * m.eps_cu1), at_limit);
    CHECK_EQ(concrete_law_tangent(m, -2.0 * m.eps_cu1), 0.0);
    CHECK_EQ(concrete_law_tangent(m, -m.eps_cu1), 0.0);
    // The initial slope is k_sargin x f_cd / eps_c1.
    CHECK_NEAR(concrete_law_tangent(m, 0.0), m.k_sargin * m.f_cd / m.eps_c1, 1e-6);
    CHECK_EQ(concrete_law_stress(m, 0.0001), 0.0);
    // The tangent is the derivative of the stress inside the branch.
    for (double eps : {-0.0005, -0.0015, -0.003}) {
        // Central difference with a small step. The tolerance is relative with a 1e-3 floor, to
        // absorb rounding in the difference.
        const double h = 1e-8;
        const double slope = (concrete_law_stress(m, eps + h) - concrete_law_stress(m, eps - h)) / (2 * h);
        CHECK_NEAR(concrete_law_tangent(m, eps), slope, 1e-3 * std::fabs(slope) + 1e-3);
    }
}

KTEST(rc_bilinear_corner) {
    const ConcreteMaterial m = grade30(ConcreteLaw::Bilinear);
    CHECK_EQ(concrete_law_stress(m, -m.eps_c3), -m.f_cd);
    CHECK_EQ(concrete_law_tangent(m, -m.eps_c3), 0.0);
    CHECK_NEAR(concrete_law_stress(m, -0.5 * m.eps_c3), -0.5 * m.f_cd, tight);
    // At 0 the tangent comes from the compressive side, 20 / eps_c3. Just above zero the tension
    // side gives 0.
    CHECK_EQ(concrete_law_tangent(m, 0.0), m.f_cd / m.eps_c3);
    CHECK_EQ(concrete_law_tangent(m, 1e-6), 0.0);
    CHECK_EQ(concrete_law_stress(m, -0.02), -m.f_cd);
}

KTEST(rc_service_laws) {
    const ConcreteMaterial linear = grade30(ConcreteLaw::ServiceLinear);
    const ConcreteMaterial cracked = grade30(ConcreteLaw::ServiceNoTension);
    // ServiceLinear carries tension and compression at e_cm. ServiceNoTension keeps e_cm as its
    // tangent at exactly 0 but drops to 0 at 1e-9.
    CHECK_EQ(concrete_law_stress(linear, 0.0001), linear.e_cm * 0.0001);
    CHECK_EQ(concrete_law_stress(linear, -0.0001), -linear.e_cm * 0.0001);
    CHECK_EQ(concrete_law_tangent(linear, 0.5), linear.e_cm);
    CHECK_EQ(concrete_law_stress(cracked, 0.0001), 0.0);
    CHECK_EQ(concrete_law_stress(cracked, -0.0001), -cracked.e_cm * 0.0001);
    CHECK_EQ(concrete_law_tangent(cracked, 0.0), cracked.e_cm);
    CHECK_EQ(concrete_law_tangent(cracked, 1e-9), 0.0);
}

// Each list runs from the crushing strain towards zero. The bilinear corner is eps_c3 = 0.00175,
// and the service laws break only at 0.
KTEST(rc_break_strains_by_tag) {
    check_breaks(grade30(ConcreteLaw::ParabolaRectangle), {-0.0035, -0.002, 0.0});
    check_breaks(grade30(ConcreteLaw::RectangularBlock), {-0.0035, -0.0007, 0.0});
    const ConcreteMaterial sargin = grade30(ConcreteLaw::Sargin);
    check_breaks(sargin, {-0.0035, -sargin.eps_c1, 0.0});
    check_breaks(grade30(ConcreteLaw::Bilinear), {-0.0035, -0.00175, 0.0});
    check_breaks(grade30(ConcreteLaw::ServiceLinear), {0.0});
    check_breaks(grade30(ConcreteLaw::ServiceNoTension), {0.0});
    check_breaks(korval::concrete_from_piecewise_cubic(parabola_as_curve()), {-0.002, 0.0});
    // A user law without a curve has no break and carries nothing.
    const ConcreteMaterial bare = grade30(ConcreteLaw::UserCurve);
    CHECK(bare.break_strains.empty());
    CHECK_EQ(concrete_law_stress(bare, -0.001), 0.0);
    CHECK_EQ(concrete_law_tangent(bare, -0.001), 0.0);
    // Overridden strains are not re-sorted.
    const ConcreteMaterial crossed =
        *korval::concrete_with_pic_strain(grade30(ConcreteLaw::ParabolaRectangle), 0.004);
    // Setting the peak strain to 0.004, beyond eps_cu2 = 0.0035, leaves the list as set, out of
    // order.
    check_breaks(crossed, {-0.0035, -0.004, 0.0});
}

KTEST(rc_user_curve_matches_parabola_rectangle) {
    const ConcreteMaterial parabola = grade30(ConcreteLaw::ParabolaRectangle);
    const ConcreteMaterial curve = korval::concrete_from_piecewise_cubic(parabola_as_curve());
    // 20001 samples step 1e-6 over [-0.01, 0.01], past both ends of the curve. There the curve's
    // stresses must still equal the parabola law's: -20 below and 0 above.
    const int samples = 20001;
    for (int i = 0; i < samples; ++i) {
        const double eps = -0.01 + 0.02 * i / (samples - 1);
        CHECK_NEAR(concrete_law_stress(curve, eps), concrete_law_stress(parabola, eps), tight);
        // At exactly 0 the curve takes the interval that starts there.
        if (eps == 0.0) continue;
        CHECK_NEAR(concrete_law_tangent(curve, eps), concrete_law_tangent(parabola, eps), 1e-7);
    }
    // At 0 the curve's tangent is 0 from the tension piece, while the parabola law's is 20000.
    // Just below zero the curve also gives 20000.
    CHECK_EQ(concrete_law_tangent(curve, 0.0), 0.0);
    CHECK_EQ(concrete_law_tangent(parabola, 0.0), 20000.0);
    CHECK_NEAR(concrete_law_tangent(curve, -1e-12), 20000.0, 1e-3);
}

KTEST(rc_nan_strain_stays_nan_under_every_law) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<ConcreteMaterial> materials;
    // The bare UserCurve grade carries 0 at -0.001, yet a NaN strain must still come back as NaN.
    for (ConcreteLaw law : {ConcreteLaw::ParabolaRectangle, ConcreteLaw::RectangularBlock, ConcreteLaw::Sargin,
                            ConcreteLaw::Bilinear, ConcreteLaw::ServiceLinear, ConcreteLaw::ServiceNoTension,
                            ConcreteLaw::UserCurve}) {
        materials.push_back(grade30(law));
    }
    materials.push_back(korval::concrete_from_piecewise_cubic(parabola_as_curve()));
    for (const ConcreteMaterial& m : materials) {
        CHECK(std::isnan(concrete_law_stress(m, nan)));
        CHECK(std::isnan(concrete_law_tangent(m, nan)));
    }
}
