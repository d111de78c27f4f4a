// Combination of a deck: a P effort that joins the other P efforts of its group.
#include <string>

#include "ktest.hpp"
#include "rc/ec2/combination.hpp"

using namespace korval;

namespace {

constexpr LimitState kCharacteristic{1, 0};

SollicitationEffort effort(ActionNature nature, std::string label, double m_x, bool pre_weighted, double rho = 0.0,
                           bool joins = false) {
    SollicitationEffort e;
    e.label = std::move(label);
    e.m_x = m_x;
    e.rho = rho;
    e.limit_state = kCharacteristic;
    e.nature = nature;
    e.pre_weighted = pre_weighted;
    e.joins_prestress = joins;
    return e;
}

}  // namespace

// "H" joins each variant of "P" (0.9 and 1.1) at that variant's factor, before the
// variable action; the combinations keep the rho of "P", never the joiner's.
KTEST(rc_combination_joining_prestress_follows_each_other_p) {
    Sollicitation deck;
    deck.efforts = {effort(ActionNature::G, "G", -100.0, true), effort(ActionNature::P, "P", -10.0, false, 0.6),
                    effort(ActionNature::P, "H", -1.0, true, 0.3, true), effort(ActionNature::Q, "Q", -20.0, true)};
    Result<std::vector<CombinedAction>> combined = combine_sollicitation(deck);
    CHECK(combined.ok());
    const char* labels[] = {"G+P[fav]+H", "G+P[fav]+H+Q", "G+P[def]+H", "G+P[def]+H+Q"};
    const double m_x[] = {-100.0 - 9.0 - 0.9, -100.0 - 9.0 - 0.9 - 20.0, -100.0 - 11.0 - 1.1,
                          -100.0 - 11.0 - 1.1 - 20.0};
    CHECK_EQ(combined->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const CombinedAction& c = combined->at(i);
        CHECK_EQ(c.label, std::string(labels[i]));
        CHECK_NEAR(c.action[2], m_x[i], 1e-12);
        CHECK_EQ(c.rho, 0.6);
        CHECK(c.prestressed);
    }
}

// Without another P effort in its group the joiner stands, with its own rho.
KTEST(rc_combination_joining_prestress_alone_stands) {
    Sollicitation deck;
    deck.efforts = {effort(ActionNature::G, "G", -100.0, true), effort(ActionNature::P, "H", -1.0, true, 0.3, true)};
    Result<std::vector<CombinedAction>> combined = combine_sollicitation(deck);
    CHECK(combined.ok());
    CHECK_EQ(combined->size(), 1u);
    CHECK_EQ(combined->at(0).label, std::string("G+H"));
    CHECK_EQ(combined->at(0).action[2], -101.0);
    CHECK_EQ(combined->at(0).rho, 0.3);
    CHECK(combined->at(0).prestressed);
}
