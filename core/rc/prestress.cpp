/*
 * Builds and reads prestress states and turns them into the per-tendon prestrains and actions the
 * section solvers use. A state is built by uniform_prestress or set_prestress and checked against
 * a section by require_state_for_section. tendon_prestrains then converts it, and
 * isostatic_prestress_action and decompose_total_prestress build on those prestrains. The rest are
 * small rules: the reconciled long-term modulus, the xi_1 weight and the bond-ratio table.
 */
#include "prestress.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <tuple>

#include "panic.hpp"
#include "text.hpp"


namespace korval {

namespace {

// A count no vector can hold is reported like any failed allocation.
void resize_entries(PrestressState& state, std::uint64_t count, std::pair<double, double> value) {
    // Compared against max_size before resizing, so an impossible count goes the same bad_alloc
    // path as an ordinary allocation failure.
    if (count > state.entries.max_size()) throw std::bad_alloc();
    state.entries.resize(count, value);
}

}  // namespace

PrestressState uniform_prestress(std::uint64_t n_tendons, double tension, double rho) {
    PrestressState state;
    resize_entries(state, n_tendons, {tension, rho});
    return state;
}

void set_prestress(PrestressState& state, std::uint64_t tendon, double tension, double rho) {
    // tendon + 1 wraps for the largest index: no size can hold it.
    if (tendon == std::numeric_limits<std::uint64_t>::max()) panic("capacity overflow");
    // Only grows. Example: with 2 entries and tendon 4, the size becomes 5, entries 2 and 3 read
    // (0, 0), and entry 4 takes the new values.
    if (tendon >= state.entries.size()) resize_entries(state, tendon + 1, {0.0, 0.0});
    state.entries[tendon] = {tension, rho};
}

double state_xi_1(const PrestressState& state) { return state.xi_1.value_or(1.0); }

double state_tension(const PrestressState& state, std::uint64_t i) {
    return i < state.entries.size() ? state.entries[i].first : 0.0;
}

double state_rho(const PrestressState& state, std::uint64_t i) {
    return i < state.entries.size() ? state.entries[i].second : 0.0;
}

PrestressState scaled_prestress(const PrestressState& state, double r) {
    // The copy keeps xi_1 and every rho; only the tensions are multiplied.
    PrestressState scaled = state;
    for (auto& entry : scaled.entries) entry.first *= r;
    return scaled;
}

Status require_state_for_section(const ConcreteSection& section, const PrestressState& state) {
    const std::size_t tendons = section.tendons.size();
    // The count is checked first, so the tension loop below can index both lists with the same i.
    if (state.entries.size() != tendons) {
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "prestress state has " + std::to_string(state.entries.size()) +
                                " tendon entries, but the section has " + std::to_string(tendons) +
                                (tendons == 1 ? " tendon" : " tendons"));
    }
    for (std::size_t i = 0; i < tendons; ++i) {
        const double tension = state.entries[i].first;
        const double f_pk = section.tendons[i].strand.f_pk;
        // A NaN tension or f_pk makes the comparison false and passes this check.
        if (!(tension > f_pk)) continue;
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "prestress state tensions tendon " + std::to_string(i) + " to " + plain_decimal(tension) +
                                " MPa, above its strand's f_pk " + plain_decimal(f_pk) + " MPa");
    }
    return success();
}

std::vector<TendonPrestrain> tendon_prestrains(const ConcreteSection& section, const PrestressState& state) {
    std::vector<TendonPrestrain> prestrains;
    prestrains.reserve(section.tendons.size());
    const double xi_1 = state_xi_1(state);
    for (std::size_t i = 0; i < section.tendons.size(); ++i) {
        const Tendon& tendon = section.tendons[i];
        double tension = 0.0;
        // The default rho of a tendon without an entry follows its bond: 1 when bonded, 0
        // otherwise.
        double rho = tendon.bond == BondState::Bonded ? 1.0 : 0.0;
        if (i < state.entries.size()) std::tie(tension, rho) = state.entries[i];
        prestrains.push_back(TendonPrestrain{strand_law_strain(tendon.strand, tension), rho, xi_1});
    }
    return prestrains;
}

std::array<double, 3> isostatic_prestress_action(const ConcreteSection& section,
                                                 std::span<const TendonPrestrain> prestrains) {
    std::array<double, 3> action{0.0, 0.0, 0.0};
    const std::size_t count = std::min(section.tendons.size(), prestrains.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Tendon& t = section.tendons[i];
        // The axial force is strand stress at the prestrain times area times the tendon's
        // direction cosine. Its moments are taken with y for m_x and x for m_y.
        const double force = strand_law_stress(t.strand, prestrains[i].eps_p0) * t.area * tendon_direction_cosine(t);
        action[0] += force;
        action[1] += force * t.y;
        action[2] += force * t.x;
    }
    return action;
}

Reconciliation weighted_law(double pond) { return Reconciliation{0, 0, pond}; }

Reconciliation return_to_zero(ReturnVariant variant) {
    // Identique maps to variant 1, any other variant to 0. pond stays 0, as reconciled_modulus
    // does not read it under rule 1.
    return Reconciliation{1, static_cast<std::uint8_t>(variant == ReturnVariant::Identique ? 1 : 0), 0.0};
}

double reconciled_modulus(const Reconciliation& rule, double e_cm, double phi) {
    // Example: pond 0.5, e_cm 30000, phi 2 gives 0.5 x 10000 + 0.5 x 30000 = 20000.
    if (rule.rule == 0) return (1.0 - rule.pond) * e_cm / (1.0 + phi) + rule.pond * e_cm;
    return rule.variant == 1 ? e_cm / (1.0 + phi) : e_cm;
}

PrestressDecomposition decompose_total_prestress(const ConcreteSection& section, const PrestressState& state,
                                                 std::array<double, 3> total) {
    PrestressDecomposition d;
    d.total = total;
    // The isostatic part comes from the state's own prestrains, so tendons without an entry use
    // tension 0.
    d.isostatic = isostatic_prestress_action(section, tendon_prestrains(section, state));
    for (int i = 0; i < 3; ++i) d.hyperstatic[i] = total[i] - d.isostatic[i];
    return d;
}

double xi_1_weight(double xi, double phi_s, double phi_p) {
    // Example: xi 0.5, phi_s 8, phi_p 16 gives sqrt(0.25) = 0.5. A NaN, for instance from 0 / 0 or
    // a negative product, falls back to 1.
    const double value = std::min(1.0, std::sqrt(xi * phi_s / phi_p));
    return std::isnan(value) ? 1.0 : value;
}

double xi_bond_ratio(TendonBondKind kind, bool pre_tensioned, bool high_strength) {
    // Pre-tensioned, post-tensioned, post-tensioned in concrete of C70/85 or above.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double table[4][3] = {{nan, 0.3, 0.15}, {0.6, 0.5, 0.25}, {0.7, 0.6, 0.3}, {0.8, 0.7, 0.35}};
    // The row is the enum value of `kind`. Column 0 is used when pre-tensioned, column 2 for
    // high-strength post-tensioned, and column 1 otherwise.
    const double* row = table[static_cast<int>(kind)];
    if (pre_tensioned) return row[0];
    return high_strength ? row[2] : row[1];
}

}  // namespace korval
