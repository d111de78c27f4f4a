/*
 * Solves non-uniform torsion of one member. member_section reduces the thin-wall results to K, K1,
 * Ic and the effective warping constant. solve_member checks the ends and stiffnesses, applies the
 * Benscoter factor, and solves four boundary rows, two per end, for the constants (c0, c1, f, g).
 * member_state_at evaluates twist, warping, bimoment and t3 from them anywhere along the span. The
 * exponentials decay from each end, e1 = exp(-a x) and e2 = exp(-a (L - x)), so the same constants
 * serve both the rows and the sampled field.
 */
#include "warping.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "linalg.hpp"
#include "stations.hpp"
#include "text.hpp"

namespace korval {

namespace {

bool finite_positive(double value) { return std::isfinite(value) && value > 0.0; }

// Divides the row, right-hand side included, by its largest absolute coefficient,
// and appends it.
void push_row(BoundaryRows& rows, std::array<double, 4> coefficients, double rhs) {
    // Scaling keeps the rows of comparable size for the solver: {0, 2, -4, 0} with rhs 8 becomes
    // {0, 0.5, -1, 0} with rhs 2; an all-zero row is appended unscaled.
    double largest = 0.0;
    for (double c : coefficients) largest = std::fmax(largest, std::fabs(c));
    if (largest > 0.0) {
        for (double& c : coefficients) c /= largest;
        rhs /= largest;
    }
    rows.matrix.insert(rows.matrix.end(), coefficients.begin(), coefficients.end());
    rows.rhs.push_back(rhs);
}

// Benscoter's factor: 1 - K / Ic when the section has closed cells worth the name.
Result<double> reduction_factor(const MemberSection& section) {
    // A section whose K1 is at most 1e-6 of K, or whose Ic is not positive, keeps the factor 1.
    // Otherwise K = 100 and Ic = 400 give 0.75, and a K at or above Ic gives zero or less and an
    // error.
    if (!(section.k1 > 1e-6 * section.k && section.ic > 0.0)) return 1.0;
    const double k = 1.0 - section.k / section.ic;
    if (!finite_positive(k)) {
        return engine_error(EngineErrorKind::SingularWarpingSystem,
                            "member warping: degenerate Benscoter reduction: the torsion constant K = " +
                                plain_decimal(rounded_to_digits(section.k, 6)) +
                                " mm^4 is not below Ic = " + plain_decimal(rounded_to_digits(section.ic, 6)) +
                                " mm^4, the polar moment of the walls about the shear centre, so the closed "
                                "section does not warp: Saint-Venant torsion carries the whole torque, " +
                                saint_venant_rotation(section.k, section.k_weighted) +
                                ", and no bimoment or warping shear");
    }
    return k;
}

}  // namespace

std::string_view debug_end_condition(EndCondition condition) {
    switch (condition) {
        case EndCondition::Clamped: return "Clamped";
        case EndCondition::Free: return "Free";
        case EndCondition::Forked: return "Forked";
    }
    // Reached only for a value outside the three enumerators.
    panic("unknown end condition");
}

void push_end_condition_rows(BoundaryRows& rows, EndCondition condition, double x_end, double end_torque) {
    const double a = rows.a, k = rows.k, gk = rows.gk, m_z = rows.m_z;
    const double e1 = std::exp(-a * x_end);
    const double e2 = std::exp(-a * (rows.length - x_end));
    // theta = 0, chi' = 0, B = 0, and the total torque GK c1 - m_z x equal to the end's.
    auto zero_twist = [&] { push_row(rows, {1.0, x_end, k * e1, k * e2}, m_z * x_end * x_end / (2.0 * gk)); };
    // The bimoment of member_state_at set to 0: a^2 (f e1 + g e2) = m_z / GK.
    auto zero_bimoment = [&] { push_row(rows, {0.0, 0.0, a * a * e1, a * a * e2}, m_z / gk); };
    switch (condition) {
        case EndCondition::Clamped:
            zero_twist();
            // Clamped also sets chi' to 0: c1 + a (g e2 - f e1) = m_z x / GK.
            push_row(rows, {0.0, 1.0, -a * e1, a * e2}, m_z * x_end / gk);
            return;
        case EndCondition::Free:
            zero_bimoment();
            // Free: the Saint-Venant torque GK c1 balances the end torque plus m_z x_end.
            push_row(rows, {0.0, gk, 0.0, 0.0}, end_torque + m_z * x_end);
            return;
        case EndCondition::Forked:
            zero_twist();
            zero_bimoment();
            return;
    }
    panic("unknown end condition");
}

Result<MemberWarping> solve_member(const MemberSection& section, const Material& material, double length,
                                   const MemberLoads& loads, EndCondition left, EndCondition right) {
    // Free rows have no term in c0, so with both ends free the first column of the system would be
    // all zero.
    if (left == EndCondition::Free && right == EndCondition::Free) {
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "member warping needs at least one rotation-restrained end (clamped or forked); " +
                                std::string(debug_end_condition(left)) + " + " +
                                std::string(debug_end_condition(right)) + " is a rigid-body mechanism");
    }
    // Clamped and forked rows never read an end torque, so a nonzero one would be ignored; the
    // message reports the left torque when both are set.
    if (left != EndCondition::Free && right != EndCondition::Free &&
        (loads.left_torque != 0.0 || loads.right_torque != 0.0)) {
        const double torque = loads.left_torque != 0.0 ? loads.left_torque : loads.right_torque;
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "torque must be 0 when neither end is free (" + std::string(debug_end_condition(left)) +
                                " + " + std::string(debug_end_condition(right)) + "), got " +
                                plain_decimal(torque) + "; m_z carries a torque along the span");
    }
    const double e = material.elastic_modulus;
    const double gk = shear_modulus(material) * section.k;
    const double ei = e * section.i_omega_eff;
    // The checks run in order: a non-positive or non-finite GK first, then an exactly zero EI as a
    // section with no warping constant, then any other non-positive or non-finite EI.
    if (!finite_positive(gk)) return no_torsional_stiffness();
    if (ei == 0.0) return no_warping_constant(section.k, section.k_weighted);
    if (!finite_positive(ei)) return no_torsional_stiffness();
    Result<double> k = reduction_factor(section);
    if (!k.ok()) return std::move(k.error());

    MemberWarping member;
    member.k = *k;
    // a = sqrt(GK k / EI): GK = 4, k = 1 and EI = 100 give a = 0.2.
    member.a = std::sqrt(gk * member.k / ei);
    member.i_omega_eff = section.i_omega_eff;
    member.gk = gk;
    member.ei = ei;
    member.m_z = loads.m_z;
    member.length = length;

    BoundaryRows rows{member.a, member.k, gk, loads.m_z, length, {}, {}};
    rows.matrix.reserve(16);
    rows.rhs.reserve(4);
    push_end_condition_rows(rows, left, 0.0, loads.left_torque);
    // Left rows first, then right, two rows per end, filling the 4 x 4 system reserved above.
    push_end_condition_rows(rows, right, length, loads.right_torque);
    Result<std::vector<double>> constants = solve_dense_system(std::move(rows.matrix), std::move(rows.rhs), 4);
    if (!constants.ok()) return std::move(constants.error());
    std::copy_n(constants->begin(), 4, member.constants.begin());
    return member;
}

MemberState member_state_at(const MemberWarping& member, double x) {
    const auto [c0, c1, f, g] = member.constants;
    const double a = member.a, k = member.k, gk = member.gk, m_z = member.m_z;
    const double e1 = std::exp(-a * x);
    const double e2 = std::exp(-a * (member.length - x));
    MemberState state;
    state.theta = c0 + c1 * x - m_z * x * x / (2.0 * gk) + k * (f * e1 + g * e2);
    state.theta_prime = c1 - m_z * x / gk + k * a * (g * e2 - f * e1);
    // chi' differs from theta' only in dropping the factor k on the exponential part.
    state.chi_prime = c1 - m_z * x / gk + a * (g * e2 - f * e1);
    state.bimoment = member.ei * (a * a * (f * e1 + g * e2) - m_z / gk);
    state.t3 = member.ei * a * a * a * (f * e1 - g * e2);
    return state;
}

WarpingField sample_member_warping(const MemberWarping& member, std::uint64_t n_samples) {
    const std::size_t n = allocated_station_count(n_samples);
    WarpingField field;
    field.a = member.a;
    field.k = member.k;
    field.i_omega_eff = member.i_omega_eff;
    // All six lists are sized to n before the loop fills them by index.
    for (std::vector<double>* list : {&field.x, &field.theta, &field.theta_prime, &field.bimoment, &field.t3,
                                      &field.chi_prime}) {
        list->resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double x = station_at(member.length, i, n);
        const MemberState state = member_state_at(member, x);
        field.x[i] = x;
        field.theta[i] = state.theta;
        field.theta_prime[i] = state.theta_prime;
        field.bimoment[i] = state.bimoment;
        field.t3[i] = state.t3;
        field.chi_prime[i] = state.chi_prime;
    }
    return field;
}

EngineError no_torsional_stiffness() {
    return engine_error(EngineErrorKind::SingularWarpingSystem,
                        "member warping: non-positive or non-finite G*K or E*I_omega");
}

namespace {

// `member_section`, with the section's `weighted_sectorial` where the walls' moduli
// differ, else none.
MemberSection member_section_about(const WallGraph& graph, const ThinWallResults& results, double e,
                                   const MemberTorsion& torsion, const Result<WeightedSectorial>* sectorial) {
    // Ic is taken times the first wall's shear ratio, and at throws when the ratio list is empty.
    // The last field is set when the member torsion constant differs from the results' K.
    MemberSection section{torsion.k, torsion.k1, torsion.shear_ratio.at(0) * results.ic,
                          weighted_warping_constant(graph, results, e), torsion.k != results.k};
    if (sectorial) {
        // The pole of the warping flows: where the walls' moduli differ it is not the
        // shear centre, and neither the warping constant nor Ic sum wall by wall.
        section.i_omega_eff = sectorial->ok() ? (*sectorial)->i_omega : 0.0;
        if (sectorial->ok()) section.ic = (*sectorial)->ic;
    }
    // A constant at or below the rounding level counts as none.
    if (section.i_omega_eff <= warping_constant_rounding(graph, results, e)) section.i_omega_eff = 0.0;
    for (const std::optional<Material>& own : graph.wall_materials) {
        if (own && !finite_positive(own->elastic_modulus)) {
            // Any wall whose own modulus is non-positive or non-finite makes the constant NaN;
            // solve_member then finds E I_omega not finite and returns no_torsional_stiffness.
            section.i_omega_eff = std::numeric_limits<double>::quiet_NaN();
        }
    }
    return section;
}

}  // namespace

MemberSection member_section(const WallGraph& graph, const ThinWallResults& results, const Material& reference) {
    const double e = reference.elastic_modulus;
    const MemberTorsion torsion = member_torsion(graph, results, reference);
    // The weighted sectorial solve runs only when the walls' moduli differ.
    if (!walls_differ(graph, e, torsion)) return member_section_about(graph, results, e, torsion, nullptr);
    const Result<WeightedSectorial> sectorial = weighted_sectorial(graph, results, e, torsion);
    return member_section_about(graph, results, e, torsion, &sectorial);
}

MemberSection member_section(const WallGraph& graph, const ThinWallResults& results, const Material& reference,
                             const MemberTorsion& torsion, const Result<WeightedSectorial>& sectorial) {
    const double e = reference.elastic_modulus;
    // Takes a torsion and a sectorial result already computed; the sectorial one is read only when
    // the walls differ.
    return member_section_about(graph, results, e, torsion, walls_differ(graph, e, torsion) ? &sectorial : nullptr);
}

Result<WarpingField> solve_member_warping(const WallGraph& graph, const ThinWallResults& results,
                                          const Material& material, double length, const MemberLoads& loads,
                                          EndCondition left, EndCondition right, std::uint64_t n_samples) {
    Result<MemberWarping> member =
        solve_member(member_section(graph, results, material), material, length, loads, left, right);
    if (!member.ok()) return std::move(member.error());
    // Solve errors pass through unchanged; only a solved member is sampled.
    return sample_member_warping(*member, n_samples);
}

}  // namespace korval
