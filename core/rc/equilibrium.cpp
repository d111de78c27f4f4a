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

    const SectionLayout layout = section_layout(section);
    StrainPlane plane = start;
    for (std::uint64_t k = 0;; ++k) {
        if (k >= 100) return solver_failure("plane-section equilibrium did not converge");
        const SectionTangent t = layout_forces(layout, plane, prestrains);
        const double r_n = target[0] - t.n, r_y = target[1] - t.s_x, r_x = target[2] - t.s_y;
        // Written so that a NaN residual never passes.
        if (std::fabs(r_n) <= tol_n && std::fabs(r_y) <= tol_my && std::fabs(r_x) <= tol_mx) {
            return EquilibriumResult{plane.eps0, plane.chi_x, plane.chi_y, t.n, t.s_x, t.s_y, k};
        }
        Result<std::vector<double>> step = solve_dense_system(
            {t.k_00, t.k_0x, t.k_0y, t.k_0x, t.k_xx, t.k_xy, t.k_0y, t.k_xy, t.k_yy}, {r_n, r_y, r_x}, 3);
        if (!step.ok()) return std::move(step.error());
        plane.eps0 += (*step)[0];
        plane.chi_x += (*step)[1];
        plane.chi_y += (*step)[2];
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
