// Shear resistance of a concrete section to EN 1992-1-1 cl. 6.2, and the principal
// tensile stress at its centroid. The shear force acts along the section's y
// axis: heights, faces and depths are measured along y, widths along x, with no
// rotation.
//
// Units: N, mm, MPa; the link angle in degrees. n_ed is tension positive;
// sigma_cp and the prestressing force P are compression positive, sigma_cp =
// (P - n_ed) / A_c negative under a net axial tension.
#pragma once

#include "ec2_params.hpp"
#include "error.hpp"
#include "options.hpp"
#include "rc/prestress.hpp"

namespace korval {

// What the check uses of the section, each given value kept as it is.
struct ShearGeometry {
    double b_w = 0.0;           // web width (mm): Eq. 6.2, the reinforcement ratio and the minimum links
    double b_w_nom = 0.0;       // b_w less the ducts' shares (6.2.3(6)): the strut, Eq. 6.4 and tau
    double d = 0.0;             // effective depth (mm), to the resultant of the tension ties
    double a_sl = 0.0;          // tension steel area (mm^2)
    double z = 0.0;             // lever arm (mm)
    double area = 0.0;          // gross concrete area A_c (mm^2): outline minus holes
    double centroid_y = 0.0;    // height of its centroid (mm)
    double i_xx = 0.0;          // gross second moment about the horizontal centroidal axis (mm^4)
    double first_moment = 0.0;  // of the part above that axis, about it (mm^3)
    double face_distance = 0.0; // centroid to the face of the checked side (mm)
    // What the steel on the checked side carries (N): each tension bar at its f_yd and
    // each bonded tendon beyond the centroid height at its f_pd, along the member
    // (tension_steel.hpp).
    double tension_chord = 0.0;
};

// Fails when the concrete region cannot be built, or when the gross area is not
// positive (a self-crossing outline). A b_w not given comes from a scan of 256
// strips over the height, the narrowest strip wider than 1e-9 winning, and b_w,nom
// from the same scan with the ducts' shares taken off (web_width.hpp); a given b_w
// is taken for both. A d not given runs from the compression face to the
// resultant of the bars and bonded tendons beyond the centroid on the checked side
// (tension_steel.hpp), and is 0.9 h where there are none.
Result<ShearGeometry> shear_section_geometry(const ConcreteSection& section, const ShearCheckOptions& input);

// What the check takes of the prestress: the tendons' isostatic action at their
// prestrain, about the origin. Zero without prestress.
struct ShearPrestress {
    double force = 0.0;     // P (N, compression of the concrete positive)
    double moment_x = 0.0;  // sum of P_i y_i (N mm)
};

ShearPrestress shear_prestress(const ConcreteSection& section, const PrestressState& state);

// The axial force P of the tendons at their prestrain (N, compression of the
// concrete positive).
double prestress_axial_force(const ConcreteSection& section, const PrestressState& state);

struct ShearVerdict {
    double v_ed = 0.0;
    double v_rd_c = 0.0;            // the larger of the cracked and uncracked forms
    double v_rd_c_cracked = 0.0;    // Eq. 6.2a with the floor of 6.2b
    double v_rd_c_min = 0.0;        // the floor alone
    double v_rd_c_uncracked = 0.0;  // Eq. 6.4, 0 where it does not apply
    double k_size = 0.0;
    double rho_l = 0.0;
    double sigma_cp = 0.0;          // capped at 0.2 f_cd in compression, negative under tension
    bool links_required = false;
    double cot_theta = 0.0;
    double v_rd_s = 0.0;
    double v_rd_max = 0.0;
    double v_rd = 0.0;
    double asw_s_req = 0.0;
    double asw_s_min = 0.0;
    bool strut_crushed = false;
    double delta_f_td = 0.0;
    double f_td = 0.0;
    double chord_capacity = 0.0;
    double b_w = 0.0;
    double b_w_nom = 0.0;
    double d = 0.0;
    double a_sl = 0.0;
    double z = 0.0;
    bool ok = false;
};

// `prestress` is zero without prestress. The chord is checked wherever F_td > 0: a
// derived A_sl takes the tension chord of the geometry, a given one the first bar's
// f_yd, or the first tendon's f_pd when there is no bar; with no steel to carry F_td
// the check fails. The section counts as uncracked (Eq. 6.4)
// when the elastic stress at the checked face, under the prestress and M_Ed taken to
// tension that face, stays below f_ctd. Needs cot_theta_min <= cot_theta_max.
// Fails with "unsupported operation: " for a link angle alpha_deg not strictly
// between 0 and 180 degrees (NaN included), before the geometry is derived. `ok` is
// false whenever a resistance it rests on is NaN; a NaN V_Rd,c counts as carrying
// nothing, so that links are required.
Result<ShearVerdict> shear_check(const ConcreteSection& section, const Ec2Params& params,
                                 const ShearCheckOptions& input, const ShearPrestress& prestress);

struct PrincipalStressVerdict {
    double tau = 0.0;       // V S / (I b_w) at the centroid, sign of V kept
    double sigma_cp = 0.0;  // (P - n_ed) / A_c, negative under a net tension, not capped
    double sigma_1 = 0.0;   // principal tensile stress, tension positive
    double sigma_1_limit = 0.0;
    bool ok = false;
};

// sigma_1 = sqrt((sigma_cp/2)^2 + tau^2) - sigma_cp/2 at the centroid of the uncracked
// section, against 0.7 f_ctm: an axial tension raises it. The width is
// the narrowest strip of the shear scan, conservative for shapes whose centroid
// width is larger.
Result<PrincipalStressVerdict> principal_tensile_check(const ConcreteSection& section, double v_ed, double n_ed,
                                                       double prestress_force);

}  // namespace korval
