/*
 * Checks the creep coefficient and shrinkage strain functions, term by term, against values worked
 * by hand for a reference C30 member. It covers the loading-age adjustment by cement class and
 * continuity where the strength-dependent alpha factors begin. It also covers zero creep before
 * loading, the interpolated k_h table, both silica-fume models, and infinite ages or notional size
 * reaching the final values. Ages are in days and strains are dimensionless.
 */
#include <cmath>
#include <limits>

#include "ktest.hpp"
#include "rc/time_dependent.hpp"
#include "rc_fixtures.hpp"

using namespace korval;
using rc_fixtures::relative;

namespace {

// C30, RH 50 %, h0 150 mm, class N: the reference case worked by hand.
const TimeDependent kC30{30.0, 50.0, 150.0, CementClass::N, SilicaFumeModel::Normal};

// Builds the reference humidity, notional size and cement class with only the strength and
// silica-fume model varied.
TimeDependent silica(double f_ck, SilicaFumeModel model) {
    return TimeDependent{f_ck, 50.0, 150.0, CementClass::N, model};
}

}  // namespace

KTEST(rc_creep_terms_of_annex_b) {
    // The mean strength is f_ck + 8, so 38 for C30.
    const double f_cm = 38.0;
    CHECK(relative(phi_rh(50.0, 150.0, f_cm), 1.8576) < 5e-5);
    CHECK(relative(beta_fcm(f_cm), 2.7253) < 5e-5);
    CHECK(relative(beta_t0(adjusted_loading_age(28.0, 0.0)), 0.48845) < 5e-5);
    CHECK(relative(beta_h(50.0, 150.0, f_cm), 464.95) < 5e-5);
    CHECK(relative(creep_coefficient_phi(kC30, 18250.0, 28.0), 2.4542) < 5e-5);
    // The alpha-factor branch, and the cap of beta_H: 1500 alpha_3 at high humidity.
    CHECK(relative(creep_coefficient_phi({40.0, 70.0, 200.0}, 10000.0, 7.0), 2.0076) < 5e-5);
    // The cap is 1500 alpha_3, with alpha_3 = sqrt(35 / f_cm).
    CHECK_NEAR(beta_h(95.0, 600.0, 48.0), 1500.0 * std::sqrt(35.0 / 48.0), 1e-9);
}

KTEST(rc_creep_adjusts_the_loading_age_by_cement_class) {
    // A 7-day loading is treated as about 4.05 days for slow cement and 12.11 days for rapid
    // cement.
    CHECK(relative(adjusted_loading_age(7.0, cement_constants(CementClass::S).alpha), 4.0465) < 5e-5);
    CHECK(relative(adjusted_loading_age(7.0, cement_constants(CementClass::R).alpha), 12.109) < 5e-5);
    TimeDependent slow = kC30, rapid = kC30;
    slow.cement = CementClass::S;
    rapid.cement = CementClass::R;
    // The slow class's younger effective age gives more creep, 3.53 against 2.88.
    CHECK(relative(creep_coefficient_phi(slow, 18250.0, 7.0), 3.5320) < 5e-5);
    CHECK(relative(creep_coefficient_phi(rapid, 18250.0, 7.0), 2.8765) < 5e-5);
    // Never below half a day: class N gives max(t0, 0.5).
    CHECK_EQ(adjusted_loading_age(0.1, 0.0), 0.5);
    CHECK_EQ(adjusted_loading_age(3.0, 0.0), 3.0);
}

KTEST(rc_creep_is_continuous_where_the_alpha_factors_start) {
    TimeDependent at = kC30, past = kC30;
    at.f_ck = 27.0;
    past.f_ck = 27.0001;
    // Across the 35 MPa mean-strength threshold the two values differ by only about 8e-6.
    CHECK_NEAR(creep_coefficient_phi(at, 18250.0, 28.0), 2.671626, 5e-7);
    CHECK_NEAR(creep_coefficient_phi(past, 18250.0, 28.0), 2.671618, 5e-7);
    // At f_cm = 35 phi_RH has no alpha factors: (1 - 50/100) / (0.1 cbrt(h0)).
    CHECK_EQ(phi_rh(50.0, 150.0, 35.0), 1.0 + 0.5 / (0.1 * std::cbrt(150.0)));
}

KTEST(rc_creep_is_zero_until_loading) {
    for (const TimeDependent& m : {kC30, silica(60.0, SilicaFumeModel::With), silica(60.0, SilicaFumeModel::Without)}) {
        // A time at or before the loading age yields exactly zero creep in each model.
        CHECK_EQ(creep_coefficient_phi(m, 28.0, 28.0), 0.0);
        CHECK_EQ(creep_coefficient_phi(m, 10.0, 28.0), 0.0);
        // With no creep the effective modulus equals the given modulus.
        CHECK_EQ(effective_modulus(m, 33000.0, 10.0, 28.0, 1.0), 33000.0);
        CHECK(creep_coefficient_phi(m, 1000.0, 28.0) > 0.0);
    }
}

KTEST(rc_shrinkage_terms_of_section_3_1_4) {
    // At 18250 days the autogenous development is about 1, leaving 2.5 (30 - 10) 1e-6 = 5e-5.
    CHECK(relative(autogenous_shrinkage(30.0, 18250.0), 5.0e-5) < 1e-6);
    CHECK(relative(beta_ds(18250.0, 7.0, 150.0), 0.99599) < 5e-5);
    CHECK(relative(basic_drying_shrinkage(30.0, 50.0, CementClass::N), 4.8224e-4) < 5e-5);
    CHECK(relative(shrinkage_strain(kC30, 18250.0, 7.0), 4.9428e-4) < 5e-5);
    CHECK_EQ(beta_ds(7.0, 7.0, 150.0), 0.0);
    // Before drying starts only the autogenous part acts; none at or below C10.
    CHECK_EQ(shrinkage_strain(kC30, 7.0, 7.0), autogenous_shrinkage(30.0, 7.0));
    // At f_ck = 10 the factor (f_ck - 10) is zero.
    CHECK_EQ(autogenous_shrinkage(10.0, 1000.0), 0.0);
}

KTEST(rc_k_h_table) {
    // Sizes between tabulated points interpolate linearly (150 gives 0.925, 400 gives 0.725); a
    // NaN size takes 0.70, the large-size value.
    const double cases[][2] = {{50.0, 1.0}, {100.0, 1.0}, {150.0, 0.925}, {200.0, 0.85}, {250.0, 0.8},
                               {400.0, 0.725}, {600.0, 0.70}, {std::numeric_limits<double>::quiet_NaN(), 0.70}};
    for (const auto& c : cases) CHECK_NEAR(k_h(c[0]), c[1], 1e-12);
}

KTEST(rc_silica_fume_models) {
    const TimeDependent with = silica(60.0, SilicaFumeModel::With);
    const TimeDependent without = silica(60.0, SilicaFumeModel::Without);
    // Basic creep: with silica fume phi_b0 = 3.6 / f_cm(t0)^0.37, here at 28 days f_cm(t0) = 68.
    const double d = 1000.0;
    // The basic part of the silica-fume model, with f_cm(t0) = 60 + 8 at 28 days and d days under
    // load.
    const double basic = 3.6 / std::pow(68.0, 0.37) * std::sqrt(d) / (std::sqrt(d) + 0.37 * std::exp(2.8 * 68.0 / 60.0));
    const double drying = 1000.0e-6 * (30.0 - 0.21 * 60.0) * (72.0 * std::exp(-0.046 * 60.0) + 75.0 - 50.0) * d /
                          (d + 0.007 * 150.0 * 150.0);
    CHECK_NEAR(creep_coefficient_phi(with, 28.0 + d, 28.0), basic + drying, 1e-12);
    CHECK(creep_coefficient_phi(without, 28.0 + d, 28.0) != creep_coefficient_phi(with, 28.0 + d, 28.0));
    // Drying factor K above 55 MPa.
    CHECK_NEAR(silica_drying_factor(70.0), 30.0 - 0.21 * 70.0, 1e-12);
    // At exactly 55 MPa the factor is 18, not 30 - 0.21 * 55.
    CHECK_EQ(silica_drying_factor(55.0), 18.0);
    // Autogenous shrinkage: long-term law from 28 days, not clamped below C20.
    CHECK_NEAR(silica_autogenous_shrinkage(silica(15.0, SilicaFumeModel::With), 100.0),
               (2.8 - 1.1 * std::exp(-100.0 / 96.0)) * -5.0e-6, 1e-18);
    // Before 28 days the long-term law does not apply and the C15 value is zero, while the C60
    // value below is already positive.
    CHECK_EQ(silica_autogenous_shrinkage(silica(15.0, SilicaFumeModel::With), 10.0), 0.0);
    CHECK(silica_autogenous_shrinkage(with, 10.0) > 0.0);
    CHECK_EQ(shrinkage_strain(with, 7.0, 7.0), silica_autogenous_shrinkage(with, 7.0));
    // Drying runs for 1000 - 7 = 993 days.
    const double dry = 1e-6 * (30.0 - 0.21 * 60.0) * (72.0 * std::exp(-0.046 * 60.0) + 75.0 - 50.0) * 993.0 /
                       (0.021 * 150.0 * 150.0 + 993.0);
    CHECK_NEAR(shrinkage_strain(without, 1000.0, 7.0), silica_autogenous_shrinkage(without, 1000.0) + dry, 1e-15);
}

KTEST(rc_infinite_age_takes_the_final_values) {
    const double inf = std::numeric_limits<double>::infinity();
    // Each development law of the elapsed time is 1 at t = inf.
    CHECK_EQ(beta_c(inf, 28.0, 464.95), 1.0);
    CHECK_EQ(beta_ds(inf, 7.0, 150.0), 1.0);
    // With every development law at 1, final creep is the product of the three notional factors.
    CHECK_EQ(creep_coefficient_phi(kC30, inf, 28.0),
             phi_rh(50.0, 150.0, 38.0) * beta_fcm(38.0) * beta_t0(adjusted_loading_age(28.0, 0.0)));
    CHECK_EQ(shrinkage_strain(kC30, inf, 7.0),
             autogenous_shrinkage(30.0, inf) + k_h(150.0) * basic_drying_shrinkage(30.0, 50.0, CementClass::N));
    // The same as at an age so large that every law has rounded to 1, in both models.
    for (const TimeDependent& m : {kC30, TimeDependent{40.0, 70.0, 200.0, CementClass::R, SilicaFumeModel::Normal},
                                   silica(60.0, SilicaFumeModel::With), silica(60.0, SilicaFumeModel::Without)}) {
        // At infinity the result is compared exactly against 1e300 days, where each law has
        // already rounded to 1.
        CHECK_EQ(creep_coefficient_phi(m, inf, 28.0), creep_coefficient_phi(m, 1e300, 28.0));
        CHECK_EQ(shrinkage_strain(m, inf, 7.0), shrinkage_strain(m, 1e300, 7.0));
        CHECK(std::isfinite(effective_modulus(m, 33000.0, inf, 28.0, 0.8)));
        // Infinite loading or drying ages leave nothing to develop.
        CHECK_EQ(creep_coefficient_phi(m, inf, inf), 0.0);
    }
    // A member that never dries (infinite notional size): its drying stays 0 at every age.
    TimeDependent sealed = kC30;
    // An infinite notional size stops the drying part from developing, leaving the autogenous part
    // alone.
    sealed.h0 = inf;
    CHECK_EQ(shrinkage_strain(sealed, 1e6, 7.0), autogenous_shrinkage(30.0, 1e6));
    CHECK_EQ(shrinkage_strain(sealed, inf, 7.0), autogenous_shrinkage(30.0, inf));
    // The silica-fume models keep the same sealed behaviour, giving the autogenous part alone at
    // infinite age.
    for (SilicaFumeModel model : {SilicaFumeModel::With, SilicaFumeModel::Without}) {
        TimeDependent dry = silica(60.0, model);
        dry.h0 = inf;
        CHECK_EQ(shrinkage_strain(dry, inf, 7.0), silica_autogenous_shrinkage(dry, inf));
    }
}
