// Non-uniform torsion of a member against the closed forms of Vlasov's equation.
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ktest.hpp"
#include "thinwall/analysis.hpp"
#include "thinwall/warping.hpp"

using korval::EndCondition;
using korval::Material;
using korval::MemberLoads;
using korval::MemberSection;
using korval::MemberWarping;
using korval::WarpingField;

namespace {

constexpr double kLength = 5000.0;
// End torque applied by the default loads and used as the scale for torque and bimoment
// tolerances.
constexpr double kTorque = 1e6;

// Only E = 210000 and nu = 0.3 enter the checks below; the other fields are carried along.
const Material steel{"S355", 210000.0, 0.3, 355.0, 0.0};
// G = E / (2 (1 + nu)) = 210000 / 2.6, about 80769, so the closed forms use the same G K as the
// solver.
const double shear_modulus = 210000.0 / 2.6;

// Doubly symmetric I: flanges 100 wide, 200 between flange mid-lines, walls 10 thick.
const MemberSection i_section{400.0 * 1000.0 / 3.0, 0.0, 1.0e7, 10.0 * 1e6 * 4e4 / 24.0};
// Box 200 x 100, walls 10 thick: K = k0 + Bredt, Ic, i_omega of the thin-wall analysis.
const MemberSection box{2.6866666666666667e7, 2.6666666666666667e7, 3.0e7, 5.5555555555555556e9};

// Solves the member and returns it, reporting the solver's message through ktest::fail when it
// refuses; the default loads put kTorque on both ends with no distributed torque.
MemberWarping solved(const MemberSection& section, EndCondition left, EndCondition right,
                     MemberLoads loads = {0.0, kTorque, kTorque}, double length = kLength) {
    korval::Result<MemberWarping> member = korval::solve_member(section, steel, length, loads, left, right);
    if (!member.ok()) ktest::fail("solve failed: " + member.error().message(), std::source_location::current());
    return *member;
}

// Returns the solver's error text, or the marker "<ok>" when it succeeds, so a CHECK_EQ against an
// expected message fails visibly instead of passing on success.
std::string failure(const MemberSection& section, EndCondition left, EndCondition right,
                    const Material& material = steel) {
    korval::Result<MemberWarping> member =
        korval::solve_member(section, material, kLength, {0.0, kTorque, kTorque}, left, right);
    return member.ok() ? std::string("<ok>") : member.error().message();
}

// Absolute tolerance rel * scale rather than relative to b, so stations where the field crosses
// zero are still judged at the field's own magnitude.
bool near_rel(double a, double b, double rel, double scale) { return std::fabs(a - b) <= rel * scale; }

}  // namespace

KTEST(member_cantilever_matches_vlasov_closed_form) {
    const MemberWarping member = solved(i_section, EndCondition::Clamped, EndCondition::Free);
    const double gk = shear_modulus * i_section.k;
    const double a = member.a;
    // An open section takes no Benscoter reduction: the factor is exactly 1.
    CHECK_EQ(member.k, 1.0);
    CHECK_NEAR(a, std::sqrt(gk / (210000.0 * i_section.i_omega_eff)), 1e-18);
    const WarpingField field = korval::sample_member_warping(member, 41);
    const double tanh_al = std::tanh(a * kLength);
    const double theta_scale = kTorque / gk * kLength;
    for (std::size_t i = 0; i < field.x.size(); ++i) {
        const double x = field.x[i];
        const double theta = kTorque / (gk * a) * (a * x - std::sinh(a * x) + tanh_al * (std::cosh(a * x) - 1.0));
        const double bimoment = kTorque / a * std::sinh(a * (kLength - x)) / std::cosh(a * kLength);
        const double t3 = kTorque * std::cosh(a * (kLength - x)) / std::cosh(a * kLength);
        CHECK(near_rel(field.theta[i], theta, 1e-12, theta_scale));
        CHECK(near_rel(field.bimoment[i], bimoment, 1e-12, kTorque / a));
        CHECK(near_rel(field.t3[i], t3, 1e-12, kTorque));
        // At every station the Saint-Venant part G K theta' plus the warping torque T3 must carry
        // the whole end torque.
        CHECK(near_rel(gk * field.theta_prime[i] + field.t3[i], kTorque, 1e-12, kTorque));
        // With a factor of 1 the warping rate and the twist rate are the same array, compared bit
        // for bit.
        CHECK_EQ(field.chi_prime[i], field.theta_prime[i]);
    }
    // As the tip twist approaches T L / G K less the warping-restrained length tanh(aL) / a.
    CHECK(near_rel(field.theta.back(), kTorque / gk * (kLength - tanh_al / a), 1e-13, theta_scale));
    CHECK_EQ(field.theta.front(), 0.0);
}

KTEST(member_free_clamped_is_the_mirror_image) {
    const WarpingField cf =
        korval::sample_member_warping(solved(i_section, EndCondition::Clamped, EndCondition::Free), 21);
    const WarpingField fc =
        korval::sample_member_warping(solved(i_section, EndCondition::Free, EndCondition::Clamped), 21);
    const double gk = shear_modulus * i_section.k;
    const std::size_t n = cf.x.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t m = n - 1 - i;
        // Twist and bimoment change sign at mirrored stations while rates and torques keep theirs,
        // each judged against the cantilever's largest magnitude.
        CHECK(near_rel(fc.theta[i], -cf.theta[m], 1e-12, std::fabs(cf.theta.back())));
        CHECK(near_rel(fc.theta_prime[i], cf.theta_prime[m], 1e-12, kTorque / gk));
        CHECK(near_rel(fc.bimoment[i], -cf.bimoment[m], 1e-12, std::fabs(cf.bimoment.front())));
        CHECK(near_rel(fc.t3[i], cf.t3[m], 1e-12, kTorque));
        CHECK(near_rel(gk * fc.theta_prime[i] + fc.t3[i], kTorque, 1e-12, kTorque));
    }
    // The clamped right end holds the twist at zero to 1e-15 of the free end's twist.
    CHECK(std::fabs(fc.theta.back()) <= 1e-15 * std::fabs(fc.theta.front()));
}

// A forked end restrains rotation but leaves warping free, so no bimoment builds and the twist
// grows linearly as T x / G K.
KTEST(member_forked_free_twists_uniformly) {
    const WarpingField field =
        korval::sample_member_warping(solved(i_section, EndCondition::Forked, EndCondition::Free), 11);
    const double gk = shear_modulus * i_section.k;
    for (std::size_t i = 0; i < field.x.size(); ++i) {
        CHECK(std::fabs(field.bimoment[i]) <= 1e-9 * kTorque);
        CHECK(near_rel(field.theta[i], kTorque * field.x[i] / gk, 1e-12, kTorque * kLength / gk));
    }
}

// Each section meets three end pairs, none of them free, and two loadings, a torque on either end
// alone.
KTEST(member_without_free_end_refuses_an_end_torque) {
    const EndCondition pairs[][2] = {{EndCondition::Clamped, EndCondition::Clamped},
                                     {EndCondition::Forked, EndCondition::Forked},
                                     {EndCondition::Clamped, EndCondition::Forked}};
    for (const auto& ends : pairs) {
        for (const MemberSection& section : {i_section, box}) {
            // Either end's torque: neither has an end to act at.
            for (const MemberLoads& loads : {MemberLoads{0.0, kTorque, 0.0}, MemberLoads{0.0, 0.0, -kTorque}}) {
                korval::Result<MemberWarping> member =
                    korval::solve_member(section, steel, kLength, loads, ends[0], ends[1]);
                CHECK(!member.ok());
                CHECK_EQ(member.error().message(),
                         "unsupported operation: torque must be 0 when neither end is free (" +
                             std::string(korval::debug_end_condition(ends[0])) + " + " +
                             std::string(korval::debug_end_condition(ends[1])) + "), got " +
                             (loads.left_torque != 0.0 ? "1000000" : "-1000000") +
                             "; m_z carries a torque along the span");
            }
            // With no load at all the solve succeeds and every sampled field is exactly zero.
            const WarpingField field =
                korval::sample_member_warping(solved(section, ends[0], ends[1], {0.0, 0.0, 0.0}), 7);
            for (const std::vector<double>* list :
                 {&field.theta, &field.theta_prime, &field.bimoment, &field.t3, &field.chi_prime}) {
                for (double value : *list) CHECK_EQ(value, 0.0);
            }
        }
    }
}

KTEST(member_distributed_torque_balances_the_total_torque) {
    // Distributed torque per mm; over the 5000 mm span it adds 5e5 to the cantilever's root
    // torque, 1.5e6 in all.
    const double m_z = 100.0;
    const double gk = shear_modulus * i_section.k;
    const WarpingField cantilever = korval::sample_member_warping(
        solved(i_section, EndCondition::Clamped, EndCondition::Free, {m_z, kTorque, kTorque}), 21);
    const WarpingField clamped = korval::sample_member_warping(
        solved(i_section, EndCondition::Clamped, EndCondition::Clamped, {m_z, 0.0, 0.0}), 21);
    const std::size_t n = clamped.x.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double x = cantilever.x[i];
        // Cantilever: the total torque at x is the tip torque plus everything distributed between
        // x and the free end.
        CHECK(near_rel(gk * cantilever.theta_prime[i] + cantilever.t3[i], kTorque + m_z * (kLength - x), 1e-12,
                       kTorque + m_z * kLength));
        // Clamped at both ends the reactions split m_z L equally, so the total torque falls from
        // m_z L / 2 to -m_z L / 2 through zero at mid-span.
        CHECK(near_rel(gk * clamped.theta_prime[i] + clamped.t3[i], m_z * (kLength / 2.0 - x), 1e-12,
                       m_z * kLength));
        // Symmetric twist about mid-span, positive at its peak.
        CHECK(near_rel(clamped.theta[i], clamped.theta[n - 1 - i], 1e-12, std::fabs(clamped.theta[n / 2])));
    }
    CHECK(clamped.theta[n / 2] > 0.0);
}

KTEST(member_closed_box_uses_the_benscoter_factor) {
    const MemberWarping member = solved(box, EndCondition::Clamped, EndCondition::Free);
    // k = 1 - K / Ic = 1 - 2.6867e7 / 3e7 = 0.10444, the worked value checked next.
    const double k = 1.0 - box.k / box.ic;
    CHECK_NEAR(member.k, k, 1e-15);
    CHECK_NEAR(member.k, 0.10444444444444444, 1e-12);
    const double gk = shear_modulus * box.k;
    const double a = member.a;
    // The reduction enters the decay rate as well: a^2 = G K k / (E I_omega).
    CHECK_NEAR(a, std::sqrt(gk * k / (210000.0 * box.i_omega_eff)), 1e-18);
    const WarpingField field = korval::sample_member_warping(member, 21);
    // At the clamped root the warping rate vanishes while the twist rate stays above half T / G K,
    // so for a closed section the two fields differ.
    CHECK(std::fabs(field.chi_prime.front()) <= 1e-15 * kTorque / gk);
    CHECK(field.theta_prime.front() > 0.5 * kTorque / gk);
    // Tip twist as for the open cantilever, but with the warping length shrunk by k.
    const double theta_l = kTorque / gk * (kLength - k * std::tanh(a * kLength) / a);
    CHECK(near_rel(field.theta.back(), theta_l, 1e-12, theta_l));
    for (std::size_t i = 0; i < field.x.size(); ++i) {
        CHECK(near_rel(gk * field.theta_prime[i] + field.t3[i], kTorque, 1e-12, kTorque));
    }
}

KTEST(member_long_member_stays_finite) {
    // a length near 1.8e4: a cosh/sinh basis would overflow.
    const double length = 1e7;
    const MemberWarping member =
        solved(i_section, EndCondition::Clamped, EndCondition::Free, {0.0, kTorque, kTorque}, length);
    // a L here is about 1.75e4, far past where exp(a L) fits a double.
    CHECK(member.a * length > 1e4);
    const WarpingField field = korval::sample_member_warping(member, 1001);
    const double gk = shear_modulus * i_section.k;
    for (std::size_t i = 0; i < field.x.size(); ++i) {
        CHECK(std::isfinite(field.theta[i]) && std::isfinite(field.bimoment[i]) && std::isfinite(field.t3[i]));
    }
    // With tanh(a L) rounding to 1, the tip twist is T / G K (L - 1 / a) and the root bimoment T /
    // a.
    CHECK(near_rel(field.theta.back(), kTorque / gk * (length - 1.0 / member.a), 1e-12, kTorque / gk * length));
    CHECK_NEAR(field.bimoment.front(), kTorque / member.a, 1e-9 * kTorque / member.a);
}

KTEST(member_station_counts) {
    const MemberWarping member = solved(i_section, EndCondition::Clamped, EndCondition::Free);
    // Requests of 0, 1 or 2 stations all yield the two end stations.
    for (std::uint64_t requested : {0u, 1u, 2u}) {
        const WarpingField field = korval::sample_member_warping(member, requested);
        CHECK_EQ(field.x.size(), 2u);
        CHECK_EQ(field.x[0], 0.0);
        CHECK_EQ(field.x[1], kLength);
        CHECK_EQ(field.chi_prime.size(), 2u);
    }
    const WarpingField field = korval::sample_member_warping(member, 21);
    CHECK_EQ(field.x.size(), 21u);
    // 21 stations fall exactly on multiples of L / 20 = 250.
    for (std::size_t i = 0; i < 21; ++i) CHECK_EQ(field.x[i], static_cast<double>(i) * kLength / 20.0);
    bool exhausted = false;
    // An unbounded request must fail by allocation rather than be clamped to a smaller count.
    try {
        (void)korval::sample_member_warping(member, UINT64_MAX);
    } catch (const std::bad_alloc&) {
        exhausted = true;
    }
    CHECK(exhausted);
}

// Each case trips exactly one check, so the expected message pins down which check runs first.
KTEST(member_failures_in_order) {
    const std::string rigid =
        "unsupported operation: member warping needs at least one rotation-restrained end (clamped or forked); "
        "Free + Free is a rigid-body mechanism";
    const std::string rigidity = "singular warping system: member warping: non-positive or non-finite G*K or E*I_omega";
    const std::string benscoter =
        "singular warping system: member warping: degenerate Benscoter reduction: the torsion constant K = 30000000 "
        "mm^4 is not below Ic = 30000000 mm^4, the polar moment of the walls about the shear centre, so the closed "
        "section does not warp: Saint-Venant torsion carries the whole torque, theta' = T / (G K) with K = "
        "analyze().k, and no bimoment or warping shear";
    const std::string no_constant = korval::no_warping_constant(1e6, false).message();
    CHECK(no_constant.find("the section has no warping constant") != std::string::npos);
    CHECK(no_constant.find("with K = analyze().k, and no bimoment") != std::string::npos);
    // Walls of other shear moduli: the rotation names the weighted K* itself.
    const std::string weighted = korval::no_warping_constant(1234567.891, true).message();
    CHECK(weighted.find("with K = 1234570 mm^4, each wall's torsion weighted by its shear modulus G_w / G "
                        "(analyze().k is the geometric constant), and no bimoment") != std::string::npos);
    const MemberSection no_warping{1e6, 1e6, 1e6, 0.0};
    // Two free ends are rejected before the zero warping constant is examined.
    CHECK_EQ(failure(no_warping, EndCondition::Free, EndCondition::Free), rigid);
    CHECK_EQ(failure(no_warping, EndCondition::Clamped, EndCondition::Free), no_constant);
    // A NaN modulus fails the rigidity check even on a section that otherwise solves.
    CHECK_EQ(failure(i_section, EndCondition::Clamped, EndCondition::Free, Material{"nan", NAN, 0.3, 0, 0}),
             rigidity);
    CHECK_EQ(failure({0.0, 0.0, 1.0, 1.0}, EndCondition::Clamped, EndCondition::Free), rigidity);
    CHECK_EQ(failure({INFINITY, 0.0, 1.0, 1.0}, EndCondition::Clamped, EndCondition::Free), rigidity);
    CHECK_EQ(failure({1.0, 1.0, 1.0, -1.0}, EndCondition::Forked, EndCondition::Free), rigidity);
    // K >= Ic with closed cells: the reduction leaves nothing to warp.
    CHECK_EQ(failure({3e7, 2e7, 3e7, 1e9}, EndCondition::Clamped, EndCondition::Free), benscoter);
    CHECK(failure({3e7, 2e7, 2e7, 1e9}, EndCondition::Clamped, EndCondition::Free)
              .find("K = 30000000 mm^4 is not below Ic = 20000000 mm^4") != std::string::npos);
    // Closed cells too small to count, or no Ic: no reduction.
    CHECK_EQ(solved({3e7, 29.0, 2e7, 1e9}, EndCondition::Clamped, EndCondition::Free).k, 1.0);
    CHECK_EQ(solved({3e7, 2e7, 0.0, 1e9}, EndCondition::Clamped, EndCondition::Free).k, 1.0);
    // Both ends clamped on a zero length: the two ends' rows coincide.
    korval::Result<MemberWarping> zero =
        korval::solve_member(i_section, steel, 0.0, {}, EndCondition::Clamped, EndCondition::Clamped);
    CHECK(!zero.ok());
    // At zero length the two clamped ends' rows coincide and the dense solve reports the system
    // singular.
    CHECK_EQ(zero.error().message(), "singular warping system: dense system is numerically singular");
}

KTEST(member_end_rows_are_scaled_by_their_largest_coefficient) {
    // The third field acts as G K (1e10) and the fourth as m_z (100), as the expected right-hand
    // sides below show; matrix and rhs start empty.
    korval::BoundaryRows rows{2e-3, 0.5, 1e10, 100.0, 5000.0, {}, {}};
    korval::push_end_condition_rows(rows, EndCondition::Clamped, 0.0, 7.0);
    korval::push_end_condition_rows(rows, EndCondition::Free, 5000.0, 7.0);
    korval::push_end_condition_rows(rows, EndCondition::Forked, 5000.0, 7.0);
    // Each condition pushes two rows of four coefficients: rows 0 to 1 clamped, 2 to 3 free, 4 to
    // 5 forked, 24 entries and 6 right-hand sides.
    CHECK_EQ(rows.matrix.size(), 24u);
    CHECK_EQ(rows.rhs.size(), 6u);
    for (std::size_t r = 0; r < 6; ++r) {
        double largest = 0.0;
        for (std::size_t c = 0; c < 4; ++c) largest = std::fmax(largest, std::fabs(rows.matrix[4 * r + c]));
        CHECK_EQ(largest, 1.0);
    }
    // Free end: the total torque row (0, GK, 0, 0) = T + m_z x becomes (0, 1, 0, 0).
    CHECK_EQ(rows.matrix[4 * 3 + 1], 1.0);
    // The right-hand side is divided by the same G K: (7 + 100 * 5000) / 1e10.
    CHECK_EQ(rows.rhs[3], (7.0 + 100.0 * 5000.0) / 1e10);
    // Forked end: theta = 0 at x = 5000, the row (1, 5000, k e1, k e2) divided by 5000.
    CHECK_EQ(rows.matrix[4 * 4 + 0], 1.0 / 5000.0);
    // Its right-hand side, m_z x^2 / (2 G K) = 0.125, is divided by 5000 as well, giving 2.5e-5.
    CHECK_EQ(rows.rhs[4], 100.0 * 5000.0 * 5000.0 / (2.0 * 1e10) / 5000.0);
    CHECK_EQ(korval::debug_end_condition(EndCondition::Clamped), "Clamped");
    CHECK_EQ(korval::debug_end_condition(EndCondition::Free), "Free");
    CHECK_EQ(korval::debug_end_condition(EndCondition::Forked), "Forked");
}

KTEST(member_section_of_walls_of_two_moduli_is_taken_about_the_weighted_pole) {
    // The I above with its top flange (walls 0 and 1) twice as stiff: flanges of I_f and
    // 2 I_f, I_f = b^3 t / 12, h apart. The pole lies h / 3 below the stiff flange, where
    // I_omega* = h^2 (2 I_f) I_f / (3 I_f) = 2/3 h^2 I_f and Ic, weighted by the walls' shear
    // moduli as K is, = A_f (2 (h / 3)^2 + (2h / 3)^2) with A_f = b t; about the geometric shear
    // centre, midway, Ic = 2 A_f (h / 2)^2 and the shares sum to h^2 I_f / 2 + h^2 I_f / 4. The
    // top flange's twice the shear modulus counts its b t^3 / 3 twice in K.
    korval::Result<korval::WallGraph> graph = korval::build_wall_graph(
        {{-50.0, 100.0}, {0.0, 100.0}, {50.0, 100.0}, {-50.0, -100.0}, {0.0, -100.0}, {50.0, -100.0}},
        {{0, 1, 10.0, 10.0}, {1, 2, 10.0, 10.0}, {1, 4, 10.0, 10.0}, {3, 4, 10.0, 10.0}, {4, 5, 10.0, 10.0}});
    CHECK(graph.ok());
    // E doubled with the same Poisson ratio doubles G, so the top flange's torsion counts twice in
    // K.
    const Material stiff{"stiff", 420000.0, 0.3, 355.0, 0.0};
    korval::Result<korval::WallGraph> mixed =
        korval::attach_wall_materials(std::move(*graph), {stiff, stiff, std::nullopt, std::nullopt, std::nullopt});
    CHECK(mixed.ok());
    korval::Result<korval::ThinWallResults> results = korval::analyze_thin_wall(*mixed);
    CHECK(results.ok());
    // I_f = 100^3 * 10 / 12, about 833333 mm^4, and A_f = 1000 mm^2.
    const double flange = 100.0 * 100.0 * 100.0 * 10.0 / 12.0, h = 200.0, area = 1000.0;
    // The geometric Ic stays about the midway centre: 2 * 1000 * 100^2 = 2e7.
    CHECK_NEAR(results->ic, 2.0 * area * (h / 2.0) * (h / 2.0), 1e-6);
    const MemberSection section = korval::member_section(*mixed, *results, steel);
    // About the weighted pole, 2/3 * 200^2 * I_f, about 2.22e10.
    CHECK_NEAR(section.i_omega_eff, 2.0 / 3.0 * h * h * flange, 1e-12 * h * h * flange);
    CHECK_NEAR(section.ic, area * (2.0 * h * h / 9.0 + 4.0 * h * h / 9.0), 1e-12 * area * h * h);
    // At the reference modulus 210000 the weighted constant is taken about the geometric centre,
    // giving 0.75 h^2 I_f.
    CHECK_NEAR(korval::weighted_warping_constant(*mixed, *results, 210000.0), 0.75 * h * h * flange,
               1e-12 * h * h * flange);
    // The top flange's b t^3 / 3 = 100 * 1000 / 3 is added once more to the geometric K.
    CHECK_NEAR(section.k, results->k + 100.0 * 1000.0 / 3.0, 1e-12 * results->k);
    CHECK(std::fabs(section.k1) <= 1e-12 * section.k);
}
