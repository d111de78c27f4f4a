/*
 * Turns a solved warping system into the WarpingResults property set. warping_properties rejects a
 * near-zero shear denominator, takes j from solved_torsion_constant, and finds the principal axes.
 * It then picks which solve supplies the shear functions, integrates them with
 * element_shear_integrals, and derives the shear centres, warping constant, shear areas and
 * monosymmetry constants. These are first found on the centroidal axes and then rotated onto the
 * principal axes. usable screens the finished set. The homogeneous helpers fill uniform weights
 * and ratios and chain solve, centring and properties.
 */
#include "warping_properties.hpp"

#include "geometry/principal_axes.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "shear_integrals.hpp"

namespace korval {

namespace {

// Sum over the nodes, in node order.
double dot(const std::vector<double>& a, const std::vector<double>& b) {
    // A length mismatch is an internal failure, not a returned error.
    if (a.size() != b.size()) panic("nodal lists of different lengths");
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

// The property set is returned only if it is usable: every entry finite (j, checked
// when it is taken, also positive; each beta_*_minus is its beta_*_plus negated).
// The one exception is a_sxy, infinite when the shear functions do not couple at
// all (kxy = 0, as a mirror-symmetric mesh may give).
Result<WarpingResults> usable(const WarpingResults& r) {
    // j is absent because it was checked when taken, and the minus constants are absent because
    // each is its plus constant negated, so it is finite exactly when that one is.
    const std::pair<const char*, double> entries[] = {
        {"cw", r.cw},
        {"x_se", r.x_se},
        {"y_se", r.y_se},
        {"x_st", r.x_st},
        {"y_st", r.y_st},
        {"a_sx", r.a_sx},
        {"a_sy", r.a_sy},
        {"beta_x_plus", r.beta_x_plus},
        {"beta_y_plus", r.beta_y_plus},
        {"x11_se", r.x11_se},
        {"y22_se", r.y22_se},
        {"x11_st", r.x11_st},
        {"y22_st", r.y22_st},
        {"a_s11", r.a_s11},
        {"a_s22", r.a_s22},
        {"beta_11_plus", r.beta_11_plus},
        {"beta_22_plus", r.beta_22_plus},
    };
    for (const auto& [name, value] : entries) {
        if (!std::isfinite(value)) {
            return engine_error(EngineErrorKind::SingularWarpingSystem, std::string("non-finite ") + name);
        }
    }
    // Only NaN is rejected here, so a_sxy = ds2 / 0 = ±infinity from kxy = 0 passes; 0 / 0 still
    // fails.
    if (std::isnan(r.a_sxy)) return engine_error(EngineErrorKind::SingularWarpingSystem, "non-finite a_sxy");
    return r;
}

}  // namespace

Result<double> solved_torsion_constant(const WarpingSolution& solution, double ixx, double iyy) {
    const double j = ixx + iyy - dot(solution.omega, solution.torsion_load);
    if (!std::isfinite(j)) return engine_error(EngineErrorKind::SingularWarpingSystem, "non-finite j");
    // Zero j is refused along with negative values.
    if (!(j > 0.0)) return engine_error(EngineErrorKind::SingularWarpingSystem, "non-positive j");
    return j;
}

Result<WarpingResults> warping_properties(const WarpingSolution& solution, std::span<const Tri6> elements,
                                          std::span<const Point> centred, const PolygonMoments& moments,
                                          std::span<const double> modulus_weights,
                                          std::span<const double> poissons_ratios, double nu,
                                          const ShearModulusSolve* shear_modulus_solve) {
    const double ixx = moments.ixx, iyy = moments.iyy, ixy = moments.ixy;
    const double e = ixx * iyy - ixy * ixy;
    const double ds = 2.0 * (1.0 + nu) * e;
    // Example: ixx = iyy = 100, ixy = 0, nu = 0.3 gives e = 10000 and ds = 26000, far above the
    // 1e-8 threshold. nu = -1 gives ds = 0 and fails. If e = 0 as well, the threshold becomes
    // 1e-12 > 0, which also fails.
    if (std::max(std::fabs(e), 1.0) * 1e-12 > std::fabs(ds)) {  // a NaN passes
        return engine_error(EngineErrorKind::SingularWarpingSystem, "degenerate section: shear denominator ~ 0");
    }
    const Result<double> j = solved_torsion_constant(solution, ixx, iyy);
    if (!j.ok()) return j.error();

    const PrincipalAxes axes = principal_axes(ixx, iyy, ixy);
    const double i11 = axes.i11;
    const double i22 = axes.i22;
    const double phi_p = axes.angle;
    const double c = std::cos(phi_p), s = std::sin(phi_p);

    // The shear functions' own solve, and the divisor of their shear stresses.
    const WarpingSolution& shear = shear_modulus_solve ? shear_modulus_solve->solution : solution;
    // With a shear-modulus solve, the G_e weighting already carries the 2 (1 + nu) factor, so only
    // e divides.
    const double d = shear_modulus_solve ? e : ds;
    const ShearIntegrands integrands{shear.omega,
                                     shear.psi,
                                     shear.phi,
                                     modulus_weights,
                                     shear_modulus_solve ? shear_modulus_solve->shear_moduli : modulus_weights,
                                     poissons_ratios};
    const ShearIntegrals in = element_shear_integrals(elements, centred, integrands, ixx, iyy, ixy, phi_p);
    const double f_phi = dot(shear.torsion_load, shear.phi);
    const double f_psi = dot(shear.torsion_load, shear.psi);
    // One ratio: nu / 2 of the weighted integral; several: each element's own.
    const double poisson_x = shear_modulus_solve ? in.nu_sx / 2.0 : nu / 2.0 * in.sx;
    const double poisson_y = shear_modulus_solve ? in.nu_sy / 2.0 : nu / 2.0 * in.sy;

    WarpingResults r;
    r.j = j.value();
    r.x_se = (poisson_x - f_phi) / d;
    r.y_se = (poisson_y + f_psi) / d;
    // qw^2 / area removes the mean of w, so cw is independent of any constant added to the warping
    // function.
    r.cw = r.x_se * in.iyw + ((in.iw - in.qw * in.qw / in.area) - r.y_se * in.ixw);
    r.x_st = (ixy * in.ixw - iyy * in.iyw) / e;
    r.y_st = (ixx * in.ixw - ixy * in.iyw) / e;

    // In the homogeneous case d = ds, giving ds^2; with a shear-modulus solve it is ds * e.
    const double ds2 = ds * d;  // ds^2 when the shear functions are the solve's own
    // kx or ky equal to zero yields infinity here, which usable then rejects; kxy alone may be
    // zero.
    r.a_sx = ds2 / in.kx;
    r.a_sy = ds2 / in.ky;
    r.a_sxy = ds2 / in.kxy;

    r.beta_x_minus = in.bx / ixx - 2.0 * r.y_se;
    r.beta_x_plus = -r.beta_x_minus;
    r.beta_y_minus = in.by / iyy - 2.0 * r.x_se;
    r.beta_y_plus = -r.beta_y_minus;

    r.x11_se = r.x_se * c + r.y_se * s;
    r.y22_se = r.y_se * c - r.x_se * s;
    r.x11_st = r.x_st * c + r.y_st * s;
    r.y22_st = r.y_st * c - r.x_st * s;

    // The shear-correction tensor, rotated onto the principal axes.
    const double alpha_x = in.area * in.kx / ds2;
    const double alpha_y = in.area * in.ky / ds2;
    const double alpha_xy = in.area * in.kxy / ds2;
    // Example: a principal angle of 0 gives c = 1 and s = 0, so alpha_11 = alpha_x and a_s11 =
    // area / alpha_x = ds2 / kx = a_sx.
    const double alpha_11 = alpha_x * c * c + 2.0 * alpha_xy * s * c + alpha_y * s * s;
    const double alpha_22 = alpha_x * s * s - 2.0 * alpha_xy * s * c + alpha_y * c * c;
    r.a_s11 = in.area / alpha_11;
    r.a_s22 = in.area / alpha_22;

    // The same form as the x-y monosymmetry constants, with the rotated integrals and principal
    // second moments.
    r.beta_11_minus = in.b11 / i11 - 2.0 * r.y22_se;
    r.beta_11_plus = -r.beta_11_minus;
    r.beta_22_minus = in.b22 / i22 - 2.0 * r.x11_se;
    r.beta_22_plus = -r.beta_22_minus;
    return usable(r);
}

Result<WarpingResults> warping_properties_homogeneous(const WarpingSolution& solution,
                                                      std::span<const Tri6> elements,
                                                      std::span<const Point> centred,
                                                      const PolygonMoments& moments, double nu) {
    // One weight per element, all 1.0, so dA and dS are both plain area.
    const std::vector<double> weights(elements.size(), 1.0);
    const std::vector<double> ratios(elements.size(), nu);
    return warping_properties(solution, elements, centred, moments, weights, ratios, nu);
}

Result<HomogeneousWarping> solve_homogeneous_warping(const Mesh& mesh, const PolygonMoments& moments, double nu) {
    Result<WarpingSolution> solution = solve_warping_system_homogeneous(mesh, moments, nu);
    if (!solution.ok()) return std::move(solution).error();
    // Centring uses the same moments the solve was given, as warping_properties requires.
    std::vector<Point> centred = centred_nodes(mesh.nodes, moments.cx, moments.cy);
    Result<WarpingResults> warping =
        warping_properties_homogeneous(solution.value(), mesh.elements, centred, moments, nu);
    if (!warping.ok()) return std::move(warping).error();
    return HomogeneousWarping{std::move(solution).value(), std::move(centred), warping.value()};
}

}  // namespace korval
