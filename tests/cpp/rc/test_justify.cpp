// Justification of a section under a deck: the strain texts of the tendons, the
// reconciliation carried without effect, and the deck copy of the total-prestress
// justification.
#include <cmath>
#include <limits>

#include "ktest.hpp"
#include "rc/ec2/justify.hpp"
#include "rc_fixtures.hpp"

using namespace korval;

namespace {

// The 300 x 500 beam with one bonded strand at y = 100.
ConcreteSection tendon_beam(double strand_eps_ud) {
    ConcreteSection s = rc_fixtures::beam();
    StrandMaterial strand = rc_fixtures::strand();
    strand.eps_ud = strand_eps_ud;
    s.tendons.push_back(Tendon{strand, 150.0, 100.0, 150.0, 0.0, 0.0, 0.0, BondState::Bonded});
    return s;
}

Sollicitation ultimate_deck(double m_x) {
    Sollicitation deck;
    deck.frame = EffortFrame{EffortFrame::Kind::Section};
    SollicitationEffort g;
    g.m_x = m_x;
    g.pre_weighted = true;
    g.limit_state = LimitState{2, 0};
    deck.efforts.push_back(g);
    return deck;
}

JustifyPrestress tensioned(double tension) { return {PrestressState{std::nullopt, {{tension, 1.0}}}}; }

}  // namespace

// The prestrain (about 1000 / 195000) alone passes a strand limit of 0.002; the
// tendon is checked only when a state is given.
KTEST(rc_justify_tendon_strain_text) {
    const ConcreteSection s = tendon_beam(0.002);
    const JustifyPrestress state = tensioned(1000.0);
    Result<JustificationResult> with = justify_sollicitation(s, ultimate_deck(-5e7), JustifyOptions{}, &state);
    CHECK(with.ok());
    CHECK_EQ(with->verdicts.size(), 1u);
    const EffortVerdict& v = with->verdicts[0];
    CHECK(v.equilibrium);
    CHECK_EQ(v.exceeded.size(), 1u);
    CHECK_EQ(v.exceeded.at(0), std::string("tendon 0 (eps_ud)"));
    CHECK(!v.justified);

    Result<JustificationResult> without = justify_sollicitation(s, ultimate_deck(-5e7), JustifyOptions{}, nullptr);
    CHECK(without.ok() && without->verdicts.at(0).exceeded.empty());
}

KTEST(rc_justify_reconciliation_has_no_effect) {
    const ConcreteSection s = tendon_beam(0.02);
    JustifyPrestress weighted = tensioned(1000.0);
    weighted.reconciliation = weighted_law(0.4);
    const JustifyPrestress plain = tensioned(1000.0);
    Result<JustificationResult> a = justify_sollicitation(s, ultimate_deck(-8e7), JustifyOptions{}, &weighted);
    Result<JustificationResult> b = justify_sollicitation(s, ultimate_deck(-8e7), JustifyOptions{}, &plain);
    CHECK(a.ok() && b.ok());
    CHECK_EQ(a->verdicts.at(0).ratio, b->verdicts.at(0).ratio);
    CHECK_EQ(a->verdicts.at(0).delta_m, b->verdicts.at(0).delta_m);
}

// A NaN hyperstatic component is not zero: the effort is added, and the caller's
// deck keeps its single effort.
KTEST(rc_justify_total_prestress_nan_component_adds_the_effort) {
    const ConcreteSection s = tendon_beam(0.02);
    const Sollicitation deck = ultimate_deck(-5e7);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Result<TotalPrestressJustification> r =
        justify_total_prestress_deck(s, deck, tensioned(1000.0), {0.0, nan, 0.0}, JustifyOptions{});
    CHECK(r.ok());
    CHECK_EQ(deck.efforts.size(), 1u);
    const EffortVerdict& v = r->justification.verdicts.at(0);
    CHECK_EQ(v.label, std::string("G+P_hyper"));
    CHECK(std::isnan(v.target[2]));
    CHECK(!v.justified);
    CHECK(std::isinf(r->justification.max_ratio));
    CHECK(std::isnan(r->decomposition.hyperstatic[1]));
}
