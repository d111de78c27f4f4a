#include "crack_width.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "crack_formulas.hpp"
#include "geometry/measures.hpp"
#include "geometry/plastic.hpp"
#include "geometry/region.hpp"
#include "rc/section_properties.hpp"
#include "rc/stress_state.hpp"

namespace korval {

namespace {

// The area of some bars and the height of their centroid.
struct BarGroup {
    double area = 0.0;
    double centroid_y = 0.0;
};

BarGroup bar_group(const ConcreteSection& section, std::span<const std::size_t> bars) {
    double area = 0.0, moment = 0.0;
    for (std::size_t i : bars) {
        area += section.bars[i].area;
        moment += section.bars[i].area * section.bars[i].y;
    }
    return {area, moment / area};
}

struct TensileSteel {
    std::vector<std::size_t> bars;  // indices into the section's bars
    BarGroup group;
    double sigma_s = 0.0;
};

// Bars whose strain is strictly positive (NaN is not), read up to the shorter of
// the bar list and the state's rows.
TensileSteel tensile_steel(const ConcreteSection& section, const StressState& state) {
    TensileSteel steel;
    const std::size_t count = std::min(section.bars.size(), state.bars.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!(state.bars[i].strain > 0.0)) continue;
        steel.bars.push_back(i);
        steel.sigma_s = std::fmax(steel.sigma_s, state.bars[i].stress);
    }
    steel.group = bar_group(section, steel.bars);
    return steel;
}

double round_bar_diameter(double area) { return std::sqrt(4.0 * area / std::numbers::pi); }

// The smallest and largest strains of the outline, the section's extreme fibres.
struct StrainRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool wholly_in_tension() const { return lo > 0.0 && std::isfinite(hi); }
};

StrainRange outline_strains(const ConcreteSection& section, const StrainPlane& plane) {
    StrainRange range;
    for (const Point& p : section.outer) {
        const double e = strain_at(plane, p.x, p.y);
        range.lo = std::fmin(range.lo, e);
        range.hi = std::fmax(range.hi, e);
    }
    return range;
}

// k2 of Eq. 7.13, (eps1 + eps2) / (2 eps1) with eps1 >= eps2 the extreme tensile
// strains: 1 in pure tension, and 0.5 in bending, where eps2 is not a tension.
double strain_distribution_k2(const StrainRange& range) {
    if (!range.wholly_in_tension()) return bending_crack_k2;
    return (range.hi + range.lo) / (2.0 * range.hi);
}

// The concrete within h_c,ef of one tension face, around the tensile bars that
// belong to that face.
struct FaceStrip {
    double d = 0.0;       // opposite face to the bars' centroid
    double h_c_ef = 0.0;  // min(2.5 (h - d), h / 2), without the (h - x) / 3 bound
    double area = 0.0;
    double nearest = std::numeric_limits<double>::infinity();  // face to the nearest bar's centre
};

// None when the strip's level is not finite (the clip needs a finite one).
std::optional<FaceStrip> face_strip(const ConcreteSection& section, std::span<const std::size_t> bars, bool bottom,
                                    const Geometry& shape, const Bounds& box) {
    const double centroid_y = bar_group(section, bars).centroid_y;
    const double h = box.ymax - box.ymin;

    FaceStrip strip;
    strip.d = bottom ? box.ymax - centroid_y : centroid_y - box.ymin;
    strip.h_c_ef = std::fmax(std::fmin(2.5 * (h - strip.d), h / 2.0), 0.0);
    const double level = bottom ? box.ymin + strip.h_c_ef : box.ymax - strip.h_c_ef;
    if (!std::isfinite(level)) return std::nullopt;
    strip.area = (bottom ? clip_area_below(shape, level) : clip_area_above(shape, level)).area;
    for (std::size_t i : bars) {
        strip.nearest = std::fmin(strip.nearest, bottom ? section.bars[i].y - box.ymin : box.ymax - section.bars[i].y);
    }
    return strip;
}

}  // namespace

Result<std::optional<CrackWidthInputs>> crack_width_inputs(const ConcreteSection& section,
                                                           std::array<double, 3> action) {
    Result<StressState> state = elastic_cracked_state(section, action);
    if (!state.ok()) return std::move(state.error());
    const TensileSteel steel = tensile_steel(section, *state);
    if (steel.bars.empty() || steel.group.area <= 0.0) return std::optional<CrackWidthInputs>();

    Result<Geometry> shape = build_geometry({section.outer}, section.holes);
    if (!shape.ok()) return std::move(shape.error());
    const Bounds box = exterior_bounds(shape->polygons);
    const double y_g = concrete_section_properties(section, false).cy;
    const StrainRange strains = outline_strains(section, state->plane);

    // In bending one face is in tension: the one on the side of the tensile bars'
    // centroid. A section wholly in tension cracks from every face, each with the
    // bars on its side of the centroid.
    std::vector<std::size_t> below, above;
    if (strains.wholly_in_tension()) {
        for (std::size_t i : steel.bars) (section.bars[i].y < y_g ? below : above).push_back(i);
    } else {
        (steel.group.centroid_y < y_g ? below : above) = steel.bars;
    }
    // NaN starts let a single face give its own h_c,ef and d; two give the larger.
    constexpr double unset = std::numeric_limits<double>::quiet_NaN();
    double a_c_eff = 0.0, nearest = std::numeric_limits<double>::infinity(), h_c_ef = unset, d = unset;
    for (const auto& [bars, bottom] : {std::pair{&below, true}, std::pair{&above, false}}) {
        if (bars->empty()) continue;
        const std::optional<FaceStrip> strip = face_strip(section, *bars, bottom, *shape, box);
        if (!strip) return std::optional<CrackWidthInputs>();
        a_c_eff += strip->area;
        nearest = std::fmin(nearest, strip->nearest);
        h_c_ef = std::fmax(h_c_ef, strip->h_c_ef);
        d = std::fmax(d, strip->d);
    }
    if (!(a_c_eff > 0.0)) return std::optional<CrackWidthInputs>();

    std::vector<double> diameters;
    for (std::size_t i : steel.bars) diameters.push_back(round_bar_diameter(section.bars[i].area));
    const double phi_eq = equivalent_bar_diameter(diameters);
    const double e_s = section.bars[steel.bars.front()].steel.e_s;

    CrackWidthInputs inputs;
    inputs.sigma_s = steel.sigma_s;
    inputs.a_c_eff = a_c_eff;
    inputs.rho_p_eff = steel.group.area / a_c_eff;
    inputs.h_c_ef = h_c_ef;
    inputs.cover = std::fmax(nearest - phi_eq / 2.0, 0.0);
    inputs.phi_eq = phi_eq;
    inputs.a_s = steel.group.area;
    inputs.d = d;
    inputs.alpha_e = e_s / section.concrete.e_cm;
    inputs.f_ct_eff = section.concrete.f_ctm;
    inputs.e_s = e_s;
    inputs.k2 = strain_distribution_k2(strains);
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

CrackFormulaResult section_crack_formula(const CrackWidthInputs& in, double kt, double k3, double k1k2k4) {
    // In bending the ratio is 1 exactly: the bending product stays as given.
    const double k1k2k4_here = k1k2k4 * (in.k2 / bending_crack_k2);
    return crack_width_from_inputs(in.sigma_s, in.cover, in.phi_eq, in.rho_p_eff, in.f_ct_eff, in.alpha_e, in.e_s, kt,
                                   k3, k1k2k4_here);
}

Result<CrackWidth> section_crack_width(const ConcreteSection& section, std::array<double, 3> action, double kt,
                                       double w_max) {
    Result<std::optional<CrackWidthInputs>> inputs = crack_width_inputs(section, action);
    if (!inputs.ok()) return std::move(inputs.error());
    if (!*inputs) return crack_width_verdict(CrackFormulaResult{}, w_max);
    return crack_width_verdict(section_crack_formula(**inputs, kt, standard_crack_k3, standard_crack_k1k2k4), w_max);
}

}  // namespace korval
