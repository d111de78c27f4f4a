/*
 * Checks how tendon prestrains are built from a prestress state, how prestrains pair with tendons
 * into the isostatic prestress action, and how the reconciled modulus follows the chosen rule.
 * four_tendons pushes three bonded tendons and then one unbonded, all of area 150 at y = 50, so
 * tendon indices 0 to 3 follow that order.
 */
#include <cmath>

#include "ktest.hpp"
#include "rc/prestress.hpp"
#include "rc_fixtures.hpp"

using namespace korval;

namespace {

// Four tendons at y = 50, the last one unbonded.
ConcreteSection four_tendons() {
    ConcreteSection s = make_concrete_section(rc_fixtures::rectangle(0, 0, 300, 500), rc_fixtures::concrete(30));
    const Point at[] = {{50, 50}, {100, 50}, {150, 50}};
    push_tendon_array(s, at, 150.0, rc_fixtures::strand(), BondState::Bonded);
    const Point last[] = {{200, 50}};
    push_tendon_array(s, last, 150.0, rc_fixtures::strand(), BondState::Unbonded);
    return s;
}

}  // namespace

KTEST(rc_prestrains_complete_a_short_state_by_bond) {
    // Two entries cover four tendons: tendons 0 and 1 get 1000 and 0.7. Tendon 2, without an
    // entry, gets zero prestrain and rho 1 because it is bonded. The unbonded tendon 3 gets rho 0,
    // and the xi_1 set on the state reaches it.
    PrestressState state = uniform_prestress(2, 1000.0, 0.7);
    state.xi_1 = 0.5;
    const std::vector<TendonPrestrain> p = tendon_prestrains(four_tendons(), state);
    CHECK_EQ(p.size(), std::size_t{4});
    CHECK_NEAR(p[0].eps_p0, 1000.0 / 195000.0, 1e-18);
    CHECK_EQ(p[1].rho, 0.7);
    CHECK_EQ(p[2].eps_p0, 0.0);
    CHECK_EQ(p[2].rho, 1.0);
    CHECK_EQ(p[3].rho, 0.0);
    CHECK_EQ(p[3].xi_1, 0.5);
}

KTEST(rc_prestrains_ignore_surplus_entries) {
    // Six entries for four tendons: the last two are dropped, and xi_1, left unset, reads 1.
    const std::vector<TendonPrestrain> p = tendon_prestrains(four_tendons(), uniform_prestress(6, 1000.0, 1.0));
    CHECK_EQ(p.size(), std::size_t{4});
    CHECK_EQ(p[3].xi_1, 1.0);
}

KTEST(rc_isostatic_action_pairs_tendons_and_prestrains) {
    ConcreteSection s = four_tendons();
    s.tendons[1].alpha_y = 0.8;
    s.tendons[1].alpha_z = 0.8;  // beyond the section normal: no axial component
    // Only two prestrains cover four tendons, so tendons 2 and 3 take no part. Tendon 1 adds no
    // axial force because of its angles, so the action is tendon 0's force with lever 50 in both
    // moments.
    const std::vector<TendonPrestrain> two{{0.005, 1.0, 1.0}, {0.005, 1.0, 1.0}};
    const double force = 150.0 * strand_law_stress(s.tendons[0].strand, 0.005);
    const std::array<double, 3> action = isostatic_prestress_action(s, two);
    CHECK_NEAR(action[0], force, 1e-9);
    CHECK_NEAR(action[1], force * 50.0, 1e-6);
    CHECK_NEAR(action[2], force * 50.0, 1e-6);
}

KTEST(rc_reconciled_modulus_by_rule) {
    const double e = 33000.0, phi = 2.0;
    // The default divides e by 1 + phi (33000 / 3 at phi 2). The instantaneous return keeps e.
    // weighted_law(0.25) mixes 0.75 of the former with 0.25 of e, which gives e itself at phi 0.
    CHECK_EQ(reconciled_modulus(kDefaultReconciliation, e, phi), e / 3.0);
    CHECK_EQ(reconciled_modulus(return_to_zero(ReturnVariant::Instantane), e, phi), e);
    CHECK_NEAR(reconciled_modulus(weighted_law(0.25), e, phi), 0.75 * e / 3.0 + 0.25 * e, 1e-9);
    CHECK_EQ(reconciled_modulus(weighted_law(0.25), e, 0.0), e);
}
