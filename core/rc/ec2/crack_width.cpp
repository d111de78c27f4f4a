#include "crack_width.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "crack_formulas.hpp"
#include "geometry/measures.hpp"
#include "geometry/plastic.hpp"
#include "geometry/region.hpp"
#include "rc/section_properties.hpp"
#include "rc/stress_state.hpp"

namespace korval {

namespace {

struct TensileSteel {
    std::vector<std::size_t> bars;  // indices into the section's bars
    double area = 0.0;
    double centroid_y = 0.0;
    double sigma_s = 0.0;
};

// Bars whose strain is strictly positive (NaN is not), read up to the shorter of
// the bar list and the state's rows.
TensileSteel tensile_steel(const ConcreteSection& section, const StressState& state) {
    TensileSteel steel;
    double moment = 0.0;
    const std::size_t count = std::min(section.bars.size(), state.bars.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!(state.bars[i].strain > 0.0)) continue;
        steel.bars.push_back(i);
        steel.area += section.bars[i].area;
        moment += section.bars[i].area * section.bars[i].y;
        steel.sigma_s = std::fmax(steel.sigma_s, state.bars[i].stress);
    }
    steel.centroid_y = moment / steel.area;
    return steel;
}

double round_bar_diameter(double area) { return std::sqrt(4.0 * area / std::numbers::pi); }

}  // namespace

Result<std::optional<CrackWidthInputs>> crack_width_inputs(const ConcreteSection& section,
                                                           std::array<double, 3> action) {
    Result<StressState> state = elastic_cracked_state(section, action);
    if (!state.ok()) return std::move(state.error());
    const TensileSteel steel = tensile_steel(section, *state);
    if (steel.bars.empty() || steel.area <= 0.0) return std::optional<CrackWidthInputs>();

    Result<Geometry> shape = build_geometry({section.outer}, section.holes);
    if (!shape.ok()) return std::move(shape.error());
    const Bounds box = exterior_bounds(shape->polygons);
    const double h = box.ymax - box.ymin;

    const bool bottom_face = steel.centroid_y < concrete_section_properties(section, false).cy;
    const double d = bottom_face ? box.ymax - steel.centroid_y : steel.centroid_y - box.ymin;
    const double h_c_ef = std::fmax(std::fmin(2.5 * (h - d), h / 2.0), 0.0);
    const double level = bottom_face ? box.ymin + h_c_ef : box.ymax - h_c_ef;
    // The clip needs a finite level; a non-finite one leaves no effective area.
    if (!std::isfinite(level)) return std::optional<CrackWidthInputs>();
    const double a_c_eff = (bottom_face ? clip_area_below(*shape, level) : clip_area_above(*shape, level)).area;
    if (!(a_c_eff > 0.0)) return std::optional<CrackWidthInputs>();

    std::vector<double> diameters;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i : steel.bars) {
        const Bar& bar = section.bars[i];
        diameters.push_back(round_bar_diameter(bar.area));
        nearest = std::fmin(nearest, bottom_face ? bar.y - box.ymin : box.ymax - bar.y);
    }
    const double phi_eq = equivalent_bar_diameter(diameters);
    const double e_s = section.bars[steel.bars.front()].steel.e_s;

    CrackWidthInputs inputs;
    inputs.sigma_s = steel.sigma_s;
    inputs.a_c_eff = a_c_eff;
    inputs.rho_p_eff = steel.area / a_c_eff;
    inputs.h_c_ef = h_c_ef;
    inputs.cover = std::fmax(nearest - phi_eq / 2.0, 0.0);
    inputs.phi_eq = phi_eq;
    inputs.a_s = steel.area;
    inputs.d = d;
    inputs.alpha_e = e_s / section.concrete.e_cm;
    inputs.f_ct_eff = section.concrete.f_ctm;
    inputs.e_s = e_s;
    return std::optional<CrackWidthInputs>(inputs);
}

CrackFormulaResult crack_width_from_inputs(double sigma_s, double cover, double phi_eq, double rho_p_eff,
                                           double f_ct_eff, double alpha_e, double e_s, double kt, double k3,
                                           double k1k2k4) {
    CrackFormulaResult result;
    result.s_r_max = max_crack_spacing(k3, cover, k1k2k4, phi_eq, rho_p_eff);
    result.eps_diff = mean_strain_difference(sigma_s, kt, f_ct_eff, rho_p_eff, alpha_e, e_s);
    result.w_k = crack_width_of(result.s_r_max, result.eps_diff);
    return result;
}

CrackWidth crack_width_verdict(const CrackFormulaResult& result, double w_max) {
    return {result.s_r_max, result.eps_diff, result.w_k, w_max >= result.w_k};
}

SimplifiedCrackVerdict simplified_crack(double sigma_s, double w_max) {
    const double limit = simplified_steel_stress_limit(w_max);
    return {sigma_s, limit, sigma_s <= limit};
}

Result<CrackWidth> section_crack_width(const ConcreteSection& section, std::array<double, 3> action, double kt,
                                       double w_max) {
    Result<std::optional<CrackWidthInputs>> inputs = crack_width_inputs(section, action);
    if (!inputs.ok()) return std::move(inputs.error());
    if (!*inputs) return crack_width_verdict(CrackFormulaResult{}, w_max);
    const CrackWidthInputs& in = **inputs;
    return crack_width_verdict(crack_width_from_inputs(in.sigma_s, in.cover, in.phi_eq, in.rho_p_eff, in.f_ct_eff,
                                                       in.alpha_e, in.e_s, kt, standard_crack_k3,
                                                       standard_crack_k1k2k4),
                               w_max);
}

}  // namespace korval
