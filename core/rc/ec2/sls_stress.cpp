/*
 * Checks one service action. A cracked or uncracked elastic state supplies the plane, the peak
 * concrete compression and the bar stresses, and each is compared with a limit built from the
 * material's own coefficients or the parameter set's defaults. Pile sections use the pile's
 * concrete limit and add a check of the compression at the gross centroid.
 */
#include "sls_stress.hpp"

#include <cmath>
#include <limits>

#include "capacity_terms.hpp"
#include "rc/concrete_modifiers.hpp"
#include "rc/section_properties.hpp"
#include "rc/stress_state.hpp"

namespace korval {

namespace {

// Pile limits (NF P94-262): they depend on k3 and f_ck* only, never on the
// combination or the coefficient set.
double pile_peak_limit(const SectionType& pile, double f_ck) {
    // The two candidates, 0.6 k3 f_ck* and 0.6 f_ck, go through smaller_capacity; for example, k3
    // = 1, f_ck* = 25 and f_ck = 30 give 15 and 18.
    return smaller_capacity(0.6 * pile.k3 * pile.fck_star, 0.6 * f_ck);
}
double pile_mean_limit(const SectionType& pile) { return 0.3 * pile.k3 * pile.fck_star; }

// The compression at the gross centroid under the cracked service law, whatever
// law the state used: e_cm eps in compression, 0 in tension.
double centroid_compression(const ConcreteSection& section, const StrainPlane& plane) {
    const ConcreteProperties gross = concrete_section_properties(section, false);
    const double eps = plane.eps0 + plane.chi_x * gross.cx + plane.chi_y * gross.cy;
    const ConcreteMaterial service = concrete_with_law(section.concrete, ConcreteLaw::ServiceNoTension);
    // The law returns compression as a negative stress, so the sign flip and the floor at 0 report
    // a positive magnitude and drop tension.
    return std::fmax(0.0, -concrete_law_stress(service, eps));
}

// The largest bar stress, from 0; NaN rows are passed over.
double largest_bar_stress(const StressState& state) {
    double largest = 0.0;
    for (const BarStress& row : state.bars) largest = std::fmax(largest, row.stress);
    return largest;
}

}  // namespace

double steel_service_limit(const SteelMaterial& steel, std::uint8_t els_kind, const Ec2Params& params) {
    // Indexed by els_kind in the order characteristic, frequent, quasi-permanent; the index is
    // checked before any is read.
    const std::optional<double> coefficients[3] = {steel.els_char_coeff, steel.els_freq_coeff, steel.els_qp_coeff};
    check_index(els_kind, 3);
    double limit = params.k_sls_steel * steel.f_yk;
    if (coefficients[els_kind]) {
        limit = *coefficients[els_kind] * steel.f_yk;
    } else if (steel.sls_stress_limit) {
        limit = *steel.sls_stress_limit;
    }
    if (steel.section_pieu) limit = smaller_capacity(limit, *steel.section_pieu * steel.f_yk);
    return limit;
}

double concrete_service_limit(const ConcreteMaterial& concrete, std::uint8_t els_kind, const Ec2Params& params) {
    check_index(els_kind, 3);
    const double defaults[3] = {params.k_sls_char, params.k_sls_freq, params.k_sls_qp};
    // Kind 1 reads the characteristic coefficient too, so the kinds differ only in their defaults:
    // a concrete without its own coefficient gets k_sls_freq f_ck for kind 1.
    const std::optional<double>& own = els_kind == 2 ? concrete.sls_qp_coeff : concrete.sls_char_coeff;
    return concrete.f_ck * own.value_or(defaults[els_kind]);
}

Result<SlsStressVerdict> check_sls_stress(const ConcreteSection& section, const Ec2Params& params,
                                          std::array<double, 3> action, std::uint8_t els_kind, bool cracked) {
    Result<StressState> state =
        cracked ? elastic_cracked_state(section, action) : elastic_uncracked_state(section, action);
    if (!state.ok()) return std::move(state.error());

    SlsStressVerdict verdict;
    verdict.sigma_s = largest_bar_stress(*state);
    // Without bars the limit is k_sls_steel times a zero f_yk.
    verdict.sigma_s_limit =
        section.bars.empty() ? 0.0 : steel_service_limit(section.bars.front().steel, els_kind, params);
    verdict.sigma_c = std::fmax(0.0, -state->concrete_stress_min);
    if (section.section_type.kind == SectionType::Kind::Pile) {
        verdict.sigma_c_limit = pile_peak_limit(section.section_type, section.concrete.f_ck);
        verdict.sigma_c_mean = centroid_compression(section, state->plane);
        verdict.sigma_c_mean_limit = pile_mean_limit(section.section_type);
    } else {
        verdict.sigma_c_limit = concrete_service_limit(section.concrete, els_kind, params);
        verdict.sigma_c_mean = 0.0;
        // A mean of 0 against an infinite limit always passes, so only piles are held to the mean
        // check.
        verdict.sigma_c_mean_limit = std::numeric_limits<double>::infinity();
    }
    // Every comparison is false on NaN, so a NaN stress or limit fails the verdict.
    verdict.ok = verdict.sigma_c <= verdict.sigma_c_limit && verdict.sigma_c_mean <= verdict.sigma_c_mean_limit &&
                 verdict.sigma_s <= verdict.sigma_s_limit;
    return verdict;
}

}  // namespace korval
