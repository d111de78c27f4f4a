// The EN 1992 coefficient set, the justification options and the exposure-class
// crack-width rule shared by the design checks.
#include <array>

#include "ktest.hpp"
#include "rc/ec2/crack_width.hpp"
#include "rc/ec2/ec2_params.hpp"
#include "rc/ec2/exposure.hpp"

using korval::Ec2Params;

KTEST(rc_ec2_params_defaults_in_field_order) {
    static_assert(sizeof(Ec2Params) == 21 * sizeof(double));
    const std::array<double, 21> expected = {1.5, 1.15, 1.15, 1.0,  0.6,   0.45, 0.6,  0.8,  0.8, 0.5, 3.4,
                                             0.425, 0.4, 0.3, 0.18, 0.035, 0.15, 0.6, 1.0, 1.0, 2.5};
    const auto* fields = reinterpret_cast<const double*>(&korval::default_ec2_params);
    for (std::size_t i = 0; i < expected.size(); ++i) CHECK_EQ(fields[i], expected[i]);
    // A binding changes one field of its own copy; the constant stays.
    Ec2Params copy = korval::default_ec2_params;
    copy.alpha_cc = 0.85;
    CHECK_EQ(korval::default_ec2_params.alpha_cc, 1.0);
    CHECK_EQ(copy.k_sls_qp, 0.45);
}

KTEST(rc_justify_options_defaults) {
    const korval::JustifyOptions options;
    CHECK_EQ(options.n_points, 24u);
    CHECK(options.fixer == korval::FixedComponent::N);
    CHECK(options.deformation == korval::DeformationMode::Bornees);
    CHECK(options.pivot_c && !options.crack);
    CHECK_EQ(options.params.w_max, 0.3);
}

// The section method fixes k1 k2 k4 = 0.17; the justification multiplies its set's
// three coefficients. Both must give the same width to the bit.
KTEST(rc_crack_coefficients_agree_to_the_bit) {
    const Ec2Params& p = korval::default_ec2_params;
    const double product = p.crack_k1 * p.crack_k2 * p.crack_k4;
    CHECK_EQ(product, korval::standard_crack_k1k2k4);
    const auto fixed = korval::crack_width_from_inputs(237.77, 40.0, 20.0, 0.03351, 2.8965, 6.0908, 200000.0, 0.4,
                                                       korval::standard_crack_k3, korval::standard_crack_k1k2k4);
    const auto from_set = korval::crack_width_from_inputs(237.77, 40.0, 20.0, 0.03351, 2.8965, 6.0908, 200000.0, p.kt,
                                                          p.crack_k3, product);
    CHECK_EQ(fixed.w_k, from_set.w_k);
}

KTEST(rc_exposure_crack_width_limits) {
    for (std::uint8_t index = 0; index < 18; ++index) {
        CHECK_EQ(*korval::exposure_crack_width_limit(index), index < 2 ? 0.4 : 0.3);
    }
    CHECK(!korval::exposure_crack_width_limit(korval::exposure_class_count));
}
