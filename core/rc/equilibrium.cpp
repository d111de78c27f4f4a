#include "equilibrium.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/measures.hpp"
#include "linalg.hpp"

namespace korval {

namespace {

EngineError solver_failure(const char* detail) {
    return engine_error(EngineErrorKind::SingularWarpingSystem, detail);
}

}  // namespace

Result<EquilibriumResult> solve_plane_equilibrium(const ConcreteSection& section, std::array<double, 3> target,
                                                  const StrainPlane& start,
                                                  std::span<const TendonPrestrain> prestrains) {
    // Scales from the outline's vertices only.
    const Bounds box = bounds_of(section.outer);  // NaN coordinates are passed over
    const double width = box.xmin <= box.xmax ? box.xmax - box.xmin : 0.0;
    const double height = box.ymin <= box.ymax ? box.ymax - box.ymin : 0.0;
    const double force_scale = std::max(width * height * section.concrete.f_cd, 1.0);
    const double length_scale = std::max({width, height, 1.0});
    const double tol_n = (std::fabs(target[0]) + force_scale) * 1e-9;
    const double tol_my = (length_scale * force_scale + std::fabs(target[1])) * 1e-9;
    const double tol_mx = (length_scale * force_scale + std::fabs(target[2])) * 1e-9;

    // Newton runs on the plane about the layout's reference point: the same
    // iterates as on the plane about the origin (Newton is invariant under that
    // change of unknowns), but the tangent keeps its conditioning however far the
    // section lies from the origin. Residuals and tolerances stay about the origin.
    const SectionLayout layout = section_layout(section);
    const Point r = layout.reference;
    StrainPlane plane = start;
    for (std::uint64_t k = 0;; ++k) {
        if (k >= 100) return solver_failure("plane-section equilibrium did not converge");
        const SectionTangent local = layout_forces_local(layout, plane, prestrains);
        SectionTangent t;
        add_moved(local, r, t);
        const double r_n = target[0] - t.n, r_y = target[1] - t.s_x, r_x = target[2] - t.s_y;
        // Written so that a NaN residual never passes; an infinite one would pass an
        // infinite target's infinite tolerance.
        const bool finite = std::isfinite(r_n) && std::isfinite(r_y) && std::isfinite(r_x);
        if (finite && std::fabs(r_n) <= tol_n && std::fabs(r_y) <= tol_my && std::fabs(r_x) <= tol_mx) {
            return EquilibriumResult{plane.eps0, plane.chi_x, plane.chi_y, t.n, t.s_x, t.s_y, k};
        }
        Result<std::vector<double>> step =
            solve_dense_system({local.k_00, local.k_0x, local.k_0y, local.k_0x, local.k_xx, local.k_xy, local.k_0y,
                                local.k_xy, local.k_yy},
                               {r_n, r_y - r.x * r_n, r_x - r.y * r_n}, 3);
        if (!step.ok()) return std::move(step.error());
        plane.chi_x += (*step)[1];
        plane.chi_y += (*step)[2];
        plane.eps0 += (*step)[0] - r.x * (*step)[1] - r.y * (*step)[2];
        if (!std::isfinite(plane.eps0) || !std::isfinite(plane.chi_x) || !std::isfinite(plane.chi_y)) {
            return solver_failure("equilibrium diverged (non-finite deformation)");
        }
    }
}

Result<double> solve_axial_strain(const ConcreteSection& section, double chi_x, double chi_y, double n_target,
                                  std::span<const TendonPrestrain> prestrains) {
    const SectionLayout layout = section_layout(section);
    auto residual = [&](double e) { return layout_forces(layout, {e, chi_x, chi_y}, prestrains).n - n_target; };
    double lo = -0.05, hi = 0.05;
    double f_lo = residual(lo), f_hi = residual(hi);
    for (int k = 0; f_lo * f_hi > 0.0; ++k) {
        if (k == 40) return solver_failure("axial root-find: could not bracket the target force");
        lo *= 2.0;
        hi *= 2.0;
        f_lo = residual(lo);
        f_hi = residual(hi);
    }
    for (int step = 0; step < 200; ++step) {
        const double mid = (lo + hi) / 2.0;
        const double f_mid = residual(mid);
        if (std::fabs(hi - lo) <= 1e-14 || f_mid == 0.0) return mid;
        if (f_lo * f_mid <= 0.0) {
            hi = mid;
        } else {
            lo = mid;
            f_lo = f_mid;
        }
    }
    return (lo + hi) / 2.0;
}

}  // namespace korval
