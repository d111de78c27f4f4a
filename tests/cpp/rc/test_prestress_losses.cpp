/*
 * Checks the time-dependent prestress losses: the relaxation law on its own, the eccentricity
 * factor from the section's second moments, per-tendon losses and their refusals, the governing
 * tendon, the state after losses and a sequence of phases. tendon_beam puts tendons at x = -100, 0
 * and 100 on y = -150, so each index is a place in that row and tendons differ only by
 * eccentricity. Tendons without an entry in the state carry no tension.
 */
#include <cmath>
#include <limits>
#include <string>

#include "ktest.hpp"
#include "rc/prestress_losses.hpp"
#include "rc_fixtures.hpp"

using namespace korval;
using rc_fixtures::relative;

namespace {

// 300 x 500 centred on the origin, C30, tendons at y = -150 of 1000 mm^2 each.
ConcreteSection tendon_beam(int tendons) {
    ConcreteSection s = make_concrete_section(rc_fixtures::rectangle(-150, -250, 150, 250), rc_fixtures::concrete(30));
    for (int i = 0; i < tendons; ++i) {
        const Point at[] = {{-100.0 + 100.0 * i, -150.0}};
        push_tendon_array(s, at, 1000.0, eurocode_strand(1640.0, 1860.0, 1.1, StrandType::Strand, TendonLaw::HorizontalPlateau),
                          BondState::Bonded);
    }
    return s;
}

const TimeDependent kModel{30.0, 50.0, 150.0, CementClass::N, SilicaFumeModel::Normal};

}  // namespace

KTEST(rc_relaxation_loss_of_3_3_2) {
    // mu is the ratio of stress to strength. The 500000 hours enter the law in thousands, as the
    // 500 in the power.
    const double mu = 1395.0 / 1860.0;
    CHECK_NEAR(relaxation_loss(RelaxationClass::Class2, 1395.0, 1860.0, 500000.0),
               1395.0 * 1.65 * std::exp(9.1 * mu) * std::pow(500.0, 0.75 * (1.0 - mu)) * 1e-5, 1e-12);
    CHECK(relative(relaxation_loss(RelaxationClass::Class2, 1395.0, 1860.0, 500000.0), 67.948) < 1e-5);
    // The cap at 500000 hours.
    CHECK_EQ(relaxation_loss(RelaxationClass::Class1, 1200.0, 1860.0, 1e7),
             relaxation_loss(RelaxationClass::Class1, 1200.0, 1860.0, 500000.0));
    // No stress, no strength or no time: no loss, mu > 1 included.
    CHECK_EQ(relaxation_loss(RelaxationClass::Class2, 0.0, 1860.0, 1000.0), 0.0);
    CHECK_EQ(relaxation_loss(RelaxationClass::Class2, 1000.0, 0.0, 1000.0), 0.0);
    CHECK_EQ(relaxation_loss(RelaxationClass::Class3, 2000.0, 1860.0, 0.0), 0.0);
    CHECK_EQ(relaxation_loss(RelaxationClass::Class3, 1000.0, 1860.0, -24.0), 0.0);
    // Above mu = 1 (2000 / 1860), a short time of 10 hours still gives a finite value.
    CHECK(std::isfinite(relaxation_loss(RelaxationClass::Class3, 2000.0, 1860.0, 10.0)));
}

KTEST(rc_eccentricity_factor_uses_the_full_second_moments) {
    // A = 1.5e5 and Ixx = 3.125e9 belong to the 300 x 500 rectangle, and a tendon 150 below the
    // centroid gives 1 + A e^2 / I = 1.108.
    CHECK_NEAR(eccentricity_factor(1.5e5, 0, 0, 3.125e9, 1.125e9, 0.0, 0.0, -150.0), 1.0 + 1.5e5 * 22500.0 / 3.125e9,
               1e-12);
    // Rotating the section rotates the matrix: J does not change.
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double ixx = 3.125e9, iyy = 1.125e9;
    // The moments, including the product term, and the tendon point are rotated by the same angle
    // 0.3, so the factor must come out as before.
    const double rxx = c * c * ixx + s * s * iyy, ryy = s * s * ixx + c * c * iyy, rxy = c * s * (iyy - ixx);
    const double x = -s * -150.0, y = c * -150.0;
    CHECK_NEAR(eccentricity_factor(1.5e5, 0, 0, rxx, ryy, rxy, x, y), 1.0 + 1.5e5 * 22500.0 / 3.125e9, 1e-9);
    // With ixx 0 the moment matrix is singular, and the factor falls back to 1.
    CHECK_EQ(eccentricity_factor(1.0, 0, 0, 0.0, 1.0, 0.0, 5.0, 5.0), 1.0);
}

KTEST(rc_losses_need_a_tendon_and_keep_tendon_order) {
    Result<std::vector<PrestressLosses>> none =
        tendon_time_dependent_losses(tendon_beam(0), uniform_prestress(0, 0.0, 0.0), kModel, LossPeriod{18250.0});
    CHECK(!none.ok());
    CHECK_EQ(none.error().message(), std::string("unsupported operation: prestress_losses needs at least one tendon"));

    PrestressState state = uniform_prestress(1, 1200.0, 1.0);
    // One entry for three tendons: tendon 0 gets 1200, while tendons 1 and 2 carry no tension.
    Result<std::vector<PrestressLosses>> three =
        tendon_time_dependent_losses(tendon_beam(3), state, kModel, LossPeriod{18250.0});
    CHECK(three.ok());
    CHECK_EQ(three->size(), std::size_t{3});
    CHECK((*three)[0].relaxation > 0.0);
    CHECK_EQ((*three)[1].relaxation, 0.0);  // no entry: no tension to relax
    // Shrinkage still acts on a tendon without tension.
    CHECK((*three)[1].shrinkage > 0.0);
}

KTEST(rc_losses_refuse_a_tendon_at_its_strength_naming_it) {
    // At mu = 1 the relaxation law no longer grows with time; above it, it grows without
    // bound as the time shortens. Tendons without entry carry no tension.
    PrestressState state = uniform_prestress(2, 1200.0, 1.0);
    // Tension at f_pk or above is refused for both periods. The message names the tendon by index
    // and prints the tension without decimals.
    for (double tension : {1860.0, 2000.0}) {
        state.entries[1].first = tension;
        for (double t : {10.0, 18250.0}) {
            Result<std::vector<PrestressLosses>> refused =
                tendon_time_dependent_losses(tendon_beam(3), state, kModel, LossPeriod{t});
            CHECK(!refused.ok());
            CHECK_EQ(refused.error().message(),
                     "unsupported operation: tendon 1 tension must be below its strand's f_pk = 1860, got " +
                         std::string(tension == 1860.0 ? "1860" : "2000"));
        }
    }
    // The largest double below 1860 passes, with a finite relaxation larger than tendon 0's at
    // 1200.
    state.entries[1].first = std::nextafter(1860.0, 0.0);
    Result<std::vector<PrestressLosses>> below =
        tendon_time_dependent_losses(tendon_beam(3), state, kModel, LossPeriod{18250.0});
    CHECK(below.ok());
    CHECK(std::isfinite((*below)[1].relaxation) && (*below)[1].relaxation > (*below)[0].relaxation);
}

KTEST(rc_governing_tendon_ties_go_to_the_later_one) {
    const ConcreteSection s = tendon_beam(3);
    // Tendons 1 and 2 share the tension 1300, while tendon 0 has 1200.
    PrestressState state = uniform_prestress(3, 1200.0, 1.0);
    state.entries[1].first = 1300.0;
    state.entries[2].first = 1300.0;
    const LossPeriod period{18250.0};
    Result<std::vector<PrestressLosses>> all = tendon_time_dependent_losses(s, state, kModel, period);
    Result<PrestressLosses> governing = governing_tendon_losses(s, state, kModel, period);
    // The governing total is tendon 2's, the later of the tied pair.
    CHECK_EQ(governing->total, (*all)[2].total);
    // Tendons 0 and 1 differ by their eccentricity. Zero tensions: -0 is below +0 in
    // the total order, and a tendon without entry counts as +0, winning the tie.
    const LossPeriod zero_period{18250.0};
    PrestressState zeros;
    zeros.entries = {{0.0, 1.0}, {-0.0, 1.0}};
    Result<std::vector<PrestressLosses>> two = tendon_time_dependent_losses(tendon_beam(2), zeros, kModel, zero_period);
    CHECK((*two)[0].shrinkage != (*two)[1].shrinkage);
    CHECK_EQ(governing_tendon_losses(tendon_beam(2), zeros, kModel, zero_period)->shrinkage, (*two)[0].shrinkage);
    // Without its entry, tendon 1 counts as +0 and ties tendon 0, so the later tendon 1 governs.
    zeros.entries.pop_back();
    CHECK_EQ(governing_tendon_losses(tendon_beam(2), zeros, kModel, zero_period)->shrinkage, (*two)[1].shrinkage);
}

KTEST(rc_after_losses_never_goes_negative_and_completes_the_entries) {
    const ConcreteSection s = tendon_beam(2);
    // One entry of tension 50 covers two tendons.
    PrestressState state = uniform_prestress(1, 50.0, 0.7);
    state.xi_1 = 0.5;
    Result<PrestressState> after = prestress_after_losses(s, state, kModel, LossPeriod{18250.0});
    CHECK(after.ok());
    CHECK_EQ(after->entries.size(), std::size_t{2});
    CHECK_EQ(after->entries[0].first, 0.0);  // losses above the tension
    CHECK_EQ(after->entries[0].second, 0.7);
    // Tendon 1 gains an entry (0, 0).
    CHECK_EQ(after->entries[1].first, 0.0);
    CHECK_EQ(after->entries[1].second, 0.0);
    // xi_1 passes through unchanged.
    CHECK_EQ(*after->xi_1, 0.5);
}

KTEST(rc_phase_sequence_restarts_from_the_given_state) {
    const ConcreteSection s = tendon_beam(1);
    const PrestressState state = uniform_prestress(1, 1200.0, 1.0);
    Result<std::vector<std::pair<double, PrestressState>>> phases =
        prestress_phase_sequence(s, state, kModel, {365.0, 18250.0, 365.0}, LossPeriod{});
    CHECK(phases.ok());
    CHECK_EQ(phases->size(), std::size_t{3});
    CHECK_EQ((*phases)[0].second.entries[0].first, (*phases)[2].second.entries[0].first);
    CHECK((*phases)[1].second.entries[0].first < (*phases)[0].second.entries[0].first);
    // An empty list computes nothing, even without a tendon.
    CHECK(prestress_phase_sequence(tendon_beam(0), state, kModel, {}, LossPeriod{})->empty());
}
