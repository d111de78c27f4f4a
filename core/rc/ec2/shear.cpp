#include "shear.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "capacity_terms.hpp"
#include "geometry/measures.hpp"
#include "geometry/plastic.hpp"
#include "geometry/region.hpp"
#include "rc/section_properties.hpp"
#include "shear_formulas.hpp"
#include "tension_steel.hpp"
#include "text.hpp"
#include "web_width.hpp"

namespace korval {

namespace {

// cot and sin of the link angle; vertical links exactly, with no trigonometry. Eq. 6.13
// holds for links strictly between 0 and 180 degrees to the axis: at 0 or 180 degrees
// they lie along it (cot infinite, sin 0, and inf * 0 is NaN).
struct LinkAngle {
    double cot = 0.0;
    double sin = 1.0;
};

Result<LinkAngle> link_angle(double alpha_deg) {
    if (!(alpha_deg > 0.0 && alpha_deg < 180.0)) {
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "alpha_deg must lie strictly between 0 and 180 degrees, got " + plain_decimal(alpha_deg));
    }
    if (std::fabs(alpha_deg - 90.0) < 1e-9) return LinkAngle{};
    const double a = alpha_deg * std::numbers::pi / 180.0;
    return LinkAngle{1.0 / std::tan(a), std::sin(a)};
}

// The mean axial stress (P - N_Ed) / A_c with the code's sign: compression positive,
// negative under a net tension. A NaN quotient counts as no axial stress.
double mean_axial_stress(double prestress_force, double n_ed, double area) {
    const double sigma = (prestress_force - n_ed) / area;
    return std::isnan(sigma) ? 0.0 : sigma;
}

// The flatter strut angle that carries V_Ed with vertical links, R(t) = B t / (1 + t^2),
// within [t_lo, t_hi]; `crushed` when even t_lo does not.
struct StrutAngle {
    double cot_theta = 0.0;
    bool crushed = false;
};

StrutAngle strut_angle(double v_ed, double b, double t_lo, double t_hi) {
    const auto r = [b](double t) { return b * t / (1.0 + t * t); };
    if (v_ed <= 0.0 || v_ed <= r(t_hi)) return {t_hi, false};
    if (v_ed > r(t_lo)) return {t_lo, true};
    const double disc = b * b - 4.0 * v_ed * v_ed;
    const double t = disc > 0.0 ? (b + std::sqrt(disc)) / (2.0 * v_ed) : t_lo;
    return {std::fmin(std::fmax(t, t_lo), t_hi), false};
}

// The stress at the checked face from the eccentricity of the prestress (tension
// positive): the tendons' force P at the height m_x / P compresses the concrete there,
// bending the section by P (c_y - m_x / P) about its centroid. 0 when the moment
// about the centroid vanishes (no prestress, or tendons at the centroid's height).
double prestress_face_stress(const ShearGeometry& g, bool top, const ShearPrestress& prestress) {
    const double about_centroid = prestress.moment_x - prestress.force * g.centroid_y;
    if (about_centroid == 0.0 || !(g.i_xx > 0.0)) return 0.0;
    const double level = top ? g.face_distance : -g.face_distance;
    return -about_centroid * level / g.i_xx;
}

// The design strength of a given A_sl: the first bar's steel stands for the chord, on
// whichever side it lies; a section of tendons alone lends the first tendon's f_pd.
double given_chord_strength(const ConcreteSection& section) {
    if (!section.bars.empty()) return section.bars.front().steel.f_yd;
    if (!section.tendons.empty()) return section.tendons.front().strand.f_pd;
    return 0.0;
}

}  // namespace

Result<ShearGeometry> shear_section_geometry(const ConcreteSection& section, const ShearCheckOptions& input) {
    const ConcreteProperties gross = concrete_section_properties(section, false);
    Result<Geometry> region = build_geometry({section.outer}, section.holes);
    if (!region.ok()) return std::move(region.error());
    // A self-crossing outline or a hole outside it can build a region while the gross
    // properties vanish: every stress of the checks would then be NaN, and a NaN tau
    // would pass the principal-tension check.
    if (!(gross.area > 1e-9)) return engine_error(EngineErrorKind::NonPositiveMaterialArea, "net area <= 0");
    const Bounds box = exterior_bounds(region->polygons);
    const double h = box.ymax - box.ymin;
    const double c_y = gross.cy;

    ShearGeometry g;
    g.area = gross.area;
    g.centroid_y = gross.cy;
    g.i_xx = gross.i_xx;
    if (input.b_w) {
        g.b_w = g.b_w_nom = *input.b_w;
    } else {
        const WebWidth web = narrowest_web_width(*region, duct_shares(*region, section.tendons), box.ymin, h);
        g.b_w = web.gross;
        g.b_w_nom = web.nominal;
    }

    // The bars and bonded tendons beyond the centroid's height tie the checked face.
    const TensionSteel steel = tension_steel(section, c_y, input.top, TensionTies::BarsAndBondedTendons);
    g.tension_chord = steel.chord;
    g.a_sl = input.a_sl ? *input.a_sl : steel.bar_area;
    if (input.d) {
        g.d = *input.d;
    } else if (steel.count > 0) {
        g.d = depth_to(steel, box.ymin, box.ymax, input.top);
    } else {
        g.d = 0.9 * h;
    }
    g.z = input.z ? *input.z : 0.9 * g.d;

    // The clip takes finite levels only; coordinates that overflow the moments leave none.
    if (std::isfinite(c_y)) {
        const ClippedArea above = clip_area_above(*region, c_y);
        g.first_moment = above.area > 1e-12 ? above.area * (above.cy - c_y) : 0.0;
    }
    g.face_distance = input.top ? box.ymax - c_y : c_y - box.ymin;
    return g;
}

ShearPrestress shear_prestress(const ConcreteSection& section, const PrestressState& state) {
    const std::array<double, 3> action = isostatic_prestress_action(section, tendon_prestrains(section, state));
    return {action[0], action[1]};
}

double prestress_axial_force(const ConcreteSection& section, const PrestressState& state) {
    return shear_prestress(section, state).force;
}

Result<ShearVerdict> shear_check(const ConcreteSection& section, const Ec2Params& params,
                                 const ShearCheckOptions& input, const ShearPrestress& prestress) {
    const double prestress_force = prestress.force;
    Result<LinkAngle> link = link_angle(input.alpha_deg);
    if (!link.ok()) return std::move(link.error());
    Result<ShearGeometry> geometry = shear_section_geometry(section, input);
    if (!geometry.ok()) return std::move(geometry.error());
    const ShearGeometry& g = *geometry;
    const ConcreteMaterial& concrete = section.concrete;
    const double v_ed = input.v_ed;

    ShearVerdict v;
    v.v_ed = v_ed;
    v.b_w = g.b_w;
    v.b_w_nom = g.b_w_nom;
    v.d = g.d;
    v.a_sl = g.a_sl;
    v.z = g.z;

    // Eq. 6.2 takes sigma_cp with its sign, capped at 0.2 f_cd in compression: a net
    // tension lowers V_Rd,c. The uncracked form of Eq. 6.4 holds under compression only
    // and takes the raw value.
    const double sigma_raw = mean_axial_stress(prestress_force, input.n_ed, g.area);
    v.sigma_cp = std::fmin(sigma_raw, 0.2 * concrete.f_cd);
    v.k_size = shear_size_factor(g.d);
    v.rho_l = g.b_w * g.d > 0.0 ? std::fmin(g.a_sl / (g.b_w * g.d), 0.02) : 0.0;

    const double v_min = shear_v_min(params.v_min_coeff, v.k_size, concrete.f_ck);
    const double c_rdc = params.c_rdc_num / concrete.gamma_c;
    v.v_rd_c_cracked =
        v_rd_c(c_rdc, v.k_size, v.rho_l, concrete.f_ck, v.sigma_cp, g.b_w, g.d, params.shear_k1, v_min);
    v.v_rd_c_min = v_rd_c_min(v.sigma_cp, g.b_w, g.d, params.shear_k1, v_min);

    if (sigma_raw > 0.0) {
        const double f_ctd = 0.7 * concrete.f_ctm / concrete.gamma_c;
        // The elastic stress at the checked face, tension positive: M_Ed taken to
        // tension that face, the mean compression, and the bending of the prestress
        // about the centroid, which may tension it too.
        const double sigma_t = g.i_xx > 0.0 ? std::fabs(input.m_ed) * g.face_distance / g.i_xx : 0.0;
        const double sigma_face = sigma_t - sigma_raw + prestress_face_stress(g, input.top, prestress);
        if (f_ctd > sigma_face && std::fabs(g.first_moment) > 1e-9) {
            v.v_rd_c_uncracked =
                v_rd_c_uncracked(g.i_xx, g.b_w_nom, std::fabs(g.first_moment), f_ctd, input.alpha_l, sigma_raw);
        }
    }
    v.v_rd_c = std::fmax(v.v_rd_c_cracked, v.v_rd_c_uncracked);

    const double nu = strut_strength_reduction(params.nu_coeff, concrete.f_ck);
    const double strut = params.alpha_cw * g.b_w_nom * g.z * nu * concrete.f_cd;
    const StrutAngle angle = strut_angle(v_ed, strut, params.cot_theta_min, params.cot_theta_max);
    v.cot_theta = angle.cot_theta;
    v.strut_crushed = angle.crushed;

    const double f_ywd = input.f_ywk / params.gamma_s;
    Result<double> links = v_rd_s(input.asw_s, g.z, f_ywd, v.cot_theta, link->cot, link->sin);
    if (!links.ok()) return std::move(links.error());
    Result<double> strut_limit = v_rd_max(params.alpha_cw, g.b_w_nom, g.z, nu, concrete.f_cd, v.cot_theta, link->cot);
    if (!strut_limit.ok()) return std::move(strut_limit.error());
    v.v_rd_s = *links;
    v.v_rd_max = *strut_limit;
    // Links are needed unless V_Rd,c is known to carry V_Ed (a NaN V_Rd,c carries
    // nothing); their resistance then governs with the strut's, and an unknown one of
    // the two leaves V_Rd unknown.
    v.links_required = !(v_ed <= v.v_rd_c);
    v.v_rd = v.links_required ? smaller_capacity(v.v_rd_s, v.v_rd_max) : v.v_rd_c;

    const double per_link_ratio = g.z * f_ywd * (v.cot_theta + link->cot) * link->sin;
    v.asw_s_req = per_link_ratio > 0.0 ? v_ed / per_link_ratio : std::numeric_limits<double>::infinity();
    v.asw_s_min = min_link_ratio(concrete.f_ck, input.f_ywk, g.b_w, link->sin);

    v.delta_f_td = additional_tensile_force(v_ed, v.cot_theta, link->cot);
    v.f_td = v.delta_f_td + std::fabs(input.m_ed) / g.z;
    v.chord_capacity = input.a_sl ? *input.a_sl * given_chord_strength(section) : g.tension_chord;

    // F_td always needs a chord to carry it: a side without steel fails, and a NaN
    // force is not carried.
    const bool chord_ok = v.f_td <= 0.0 || v.f_td <= v.chord_capacity + 1e-6;
    v.ok = !v.strut_crushed && v_ed <= v.v_rd_max + 1e-6 && v_ed <= v.v_rd + 1e-6 && chord_ok;
    return v;
}

Result<PrincipalStressVerdict> principal_tensile_check(const ConcreteSection& section, double v_ed, double n_ed,
                                                       double prestress_force) {
    ShearCheckOptions input;
    input.v_ed = v_ed;
    input.n_ed = n_ed;
    input.f_ywk = 500.0;
    input.alpha_deg = 90.0;
    input.alpha_l = 1.0;
    Result<ShearGeometry> geometry = shear_section_geometry(section, input);
    if (!geometry.ok()) return std::move(geometry.error());
    const ShearGeometry& g = *geometry;

    PrincipalStressVerdict v;
    const double stiffness = g.b_w_nom * g.i_xx;
    v.tau = stiffness > 0.0 ? v_ed * std::fabs(g.first_moment) / stiffness : 0.0;
    // sigma_1 = sqrt((sigma/2)^2 + tau^2) + sigma/2 with the axial stress sigma = -sigma_cp
    // tension positive: a net tension raises sigma_1 above abs(tau).
    v.sigma_cp = mean_axial_stress(prestress_force, n_ed, g.area);
    const double half = 0.5 * v.sigma_cp;
    v.sigma_1 = std::sqrt(half * half + v.tau * v.tau) - half;
    v.sigma_1_limit = 0.7 * section.concrete.f_ctm;
    v.ok = v.sigma_1 <= v.sigma_1_limit + 1e-9;
    return v;
}

}  // namespace korval
