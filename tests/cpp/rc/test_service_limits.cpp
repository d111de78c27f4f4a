// Service and fatigue limits formed as the smaller of two terms: an unknown term
// makes the limit unknown and the verdict fail, never yields to the other term.
#include <cmath>
#include <limits>

#include "ktest.hpp"
#include "rc/ec2/fatigue.hpp"
#include "rc/ec2/sls_stress.hpp"
#include "rc_fixtures.hpp"

using namespace rc_fixtures;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A sagging 50 kNm on the beam: every stress well inside its limit.
constexpr std::array<double, 3> sagging{0.0, 0.0, -50e6};

korval::SlsStressVerdict service(const ConcreteSection& section) {
    auto v = korval::check_sls_stress(section, korval::default_ec2_params, sagging, 0, true);
    CHECK(v.ok());
    return *v;
}

}  // namespace

KTEST(rc_service_limit_with_an_unknown_term_fails) {
    CHECK(service(beam()).ok);
    // The pile factor on f_yk of the steel limit.
    korval::SteelMaterial pile_steel = steel();
    pile_steel.section_pieu = kNaN;
    const korval::SlsStressVerdict steel_leg = service(beam(ConcreteLaw::ParabolaRectangle, pile_steel));
    CHECK(std::isnan(steel_leg.sigma_s_limit) && !steel_leg.ok);
    // The pile's own concrete limit 0.6 k3 f_ck*, beside 0.6 f_ck.
    ConcreteSection pile = beam();
    pile.section_type = {korval::SectionType::Kind::Pile, kNaN, 25.0};
    const korval::SlsStressVerdict concrete_leg = service(pile);
    CHECK(std::isnan(concrete_leg.sigma_c_limit) && !concrete_leg.ok);
    pile.section_type.k3 = 1.0;
    CHECK_EQ(service(pile).sigma_c_limit, 15.0);
}

KTEST(rc_fatigue_tendon_limit_with_an_unknown_term_fails) {
    ConcreteSection section = beam();
    const Point at[] = {{150.0, 100.0}, {150.0, 150.0}};
    korval::push_tendon_array(section, at, 150.0, strand(), korval::BondState::Bonded);
    const auto check = [&] {
        auto v = korval::check_fatigue(section, sagging, nullptr, korval::kDefaultReconciliation, 0.0,
                                             korval::FatigueDirection::Compression, std::nullopt);
        CHECK(v.ok());
        return *v;
    };
    CHECK_EQ(check().sigma_p_limit, 0.8 * 1860.0);
    CHECK(check().ok);
    section.tendons[1].strand.sls_stress_limit = kNaN;
    CHECK(std::isnan(check().sigma_p_limit) && !check().ok);
}
