#include "equilibrium.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "geometry/measures.hpp"
#include "linalg.hpp"

namespace korval {

namespace {

EngineError solver_failure(const char* detail) {
    return engine_error(EngineErrorKind::SingularWarpingSystem, detail);
}

constexpr std::uint64_t kNewtonSteps = 100;
// The descent that takes over where Newton fails: its most steps, the bisections
// of each line search, the share of the start's stiffness added to a singular
// tangent, and the largest change of strain of one step at a vertex or a bar.
constexpr std::uint64_t kDescentSteps = 200;
constexpr int kLineBisections = 60;
constexpr double kStartStiffnessShare = 1e-6;
constexpr double kLargestStrainStep = 0.01;

struct Tolerances {
    double n, m_y, m_x;

    // Every residual within its tolerance; a NaN one never is.
    bool met_by(double r_n, double r_y, double r_x) const {
        return std::fabs(r_n) <= n && std::fabs(r_y) <= m_y && std::fabs(r_x) <= m_x;
    }
};

// Newton from `plane` towards `target`, at most kNewtonSteps planes evaluated.
// It runs on the plane about the layout's reference point: the same iterates as
// on the plane about the origin (Newton is invariant under that change of
// unknowns), but the tangent keeps its conditioning however far the section lies
// from the origin. Residuals and tolerances stay about the origin.
Result<EquilibriumResult> newton_equilibrium(const SectionLayout& layout, std::array<double, 3> target,
                                             const Tolerances& tol, StrainPlane plane,
                                             std::span<const TendonPrestrain> prestrains) {
    const Point r = layout.reference;
    for (std::uint64_t k = 0;; ++k) {
        if (k >= kNewtonSteps) return solver_failure("plane-section equilibrium did not converge");
        const SectionTangent local = layout_forces_local(layout, plane, prestrains);
        SectionTangent t;
        add_moved(local, r, t);
        const double r_n = target[0] - t.n, r_y = target[1] - t.s_x, r_x = target[2] - t.s_y;
        // Written so that a NaN residual never passes; an infinite one would pass an
        // infinite target's infinite tolerance.
        const bool finite = std::isfinite(r_n) && std::isfinite(r_y) && std::isfinite(r_x);
        if (finite && tol.met_by(r_n, r_y, r_x)) {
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

// The forces of a plane are the gradient of the section's strain energy, convex
// since every law's stress never falls as its strain grows: the plane that meets
// the target minimises that energy less the target's work. Newton alone can
// overshoot into planes where every bar is on its yield plateau and no concrete
// is compressed, whose tangent is singular, or jump across a kink and back. Here
// each step follows the Newton direction (the start's stiffness added in a small
// share where the tangent is singular), no longer than kLargestStrainStep of
// strain anywhere, and a line search stops it where the work of the residual
// along it ends its descent; every step lowers the energy, so the search ends at
// the plane where one exists. Plane and residual about the layout's reference
// point, whose products are the energy's.
Result<EquilibriumResult> descended_equilibrium(const ConcreteSection& section, const SectionLayout& layout,
                                                std::array<double, 3> target, const Tolerances& tol,
                                                StrainPlane plane, std::span<const TendonPrestrain> prestrains) {
    const Point r = layout.reference;
    struct State {
        SectionTangent local;
        SectionTangent moved;
        std::array<double, 3> residual;  // target less forces, about the origin
    };
    auto state_at = [&](const StrainPlane& p) {
        State st;
        st.local = layout_forces_local(layout, p, prestrains);
        add_moved(st.local, r, st.moved);
        st.residual = {target[0] - st.moved.n, target[1] - st.moved.s_x, target[2] - st.moved.s_y};
        return st;
    };
    // The residual about the reference point, paired with a step (d eps0 there, d chi_x, d chi_y).
    auto work = [&](const std::array<double, 3>& res, const std::array<double, 3>& d) {
        return res[0] * d[0] + (res[1] - r.x * res[0]) * d[1] + (res[2] - r.y * res[0]) * d[2];
    };
    auto moved_by = [&](const StrainPlane& p, const std::array<double, 3>& d, double t) {
        StrainPlane q = p;
        q.chi_x += t * d[1];
        q.chi_y += t * d[2];
        q.eps0 += t * (d[0] - r.x * d[1] - r.y * d[2]);
        return q;
    };
    auto largest_strain_change = [&](const std::array<double, 3>& d) {
        double largest = 0.0;
        auto at = [&](double x, double y) {
            largest = std::fmax(largest, std::fabs(d[0] + d[1] * (x - r.x) + d[2] * (y - r.y)));
        };
        for (const Point& p : section.outer) at(p.x, p.y);
        for (const Bar& bar : section.bars) at(bar.x, bar.y);
        return largest;
    };
    auto solve = [&](const SectionTangent& k, double share, const SectionTangent& k0, const State& st) {
        return solve_dense_system({k.k_00 + share * k0.k_00, k.k_0x + share * k0.k_0x, k.k_0y + share * k0.k_0y,
                                   k.k_0x + share * k0.k_0x, k.k_xx + share * k0.k_xx, k.k_xy + share * k0.k_xy,
                                   k.k_0y + share * k0.k_0y, k.k_xy + share * k0.k_xy, k.k_yy + share * k0.k_yy},
                                  {st.residual[0], st.residual[1] - r.x * st.residual[0],
                                   st.residual[2] - r.y * st.residual[0]},
                                  3);
    };

    State st = state_at(plane);
    const SectionTangent start = st.local;
    for (std::uint64_t k = 0; k < kDescentSteps; ++k) {
        const auto& [r_n, r_y, r_x] = st.residual;
        const bool finite = std::isfinite(r_n) && std::isfinite(r_y) && std::isfinite(r_x);
        if (!finite) break;
        if (tol.met_by(r_n, r_y, r_x)) {
            return EquilibriumResult{plane.eps0, plane.chi_x, plane.chi_y, st.moved.n, st.moved.s_x, st.moved.s_y, k};
        }
        Result<std::vector<double>> step = solve(st.local, 0.0, start, st);
        if (!step.ok()) step = solve(st.local, kStartStiffnessShare, start, st);
        if (!step.ok()) return std::move(step.error());
        std::array<double, 3> d{(*step)[0], (*step)[1], (*step)[2]};
        const double change = largest_strain_change(d);
        if (change > kLargestStrainStep) {
            for (double& v : d) v *= kLargestStrainStep / change;
        }
        const double descent = work(st.residual, d);
        if (!(descent > 0.0)) break;  // no direction of descent left
        // The work along the step falls as t grows (the energy is convex): the step
        // ends at 1, or where that work reaches zero, found by bisection.
        double t = 1.0;
        State at = state_at(moved_by(plane, d, 1.0));
        if (!(work(at.residual, d) >= 0.0)) {
            double lo = 0.0, hi = 1.0;
            State lo_state = st;
            for (int b = 0; b < kLineBisections; ++b) {
                const double mid = 0.5 * (lo + hi);
                State mid_state = state_at(moved_by(plane, d, mid));
                const double w = work(mid_state.residual, d);
                if (w >= 0.0) {
                    lo = mid;
                    lo_state = std::move(mid_state);
                    if (w <= 0.5 * descent) break;
                } else {
                    hi = mid;
                }
            }
            if (lo == 0.0) break;  // the descent ends within rounding of the plane
            t = lo;
            at = std::move(lo_state);
        }
        plane = moved_by(plane, d, t);
        st = std::move(at);
    }
    return solver_failure("plane-section equilibrium did not converge");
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
    const Tolerances tol{(std::fabs(target[0]) + force_scale) * 1e-9,
                         (length_scale * force_scale + std::fabs(target[1])) * 1e-9,
                         (length_scale * force_scale + std::fabs(target[2])) * 1e-9};

    const SectionLayout layout = section_layout(section);
    Result<EquilibriumResult> direct = newton_equilibrium(layout, target, tol, start, prestrains);
    if (direct.ok()) return direct;
    // A target that is not finite has no plane to continue towards.
    if (!std::isfinite(target[0]) || !std::isfinite(target[1]) || !std::isfinite(target[2])) return direct;
    Result<EquilibriumResult> descended = descended_equilibrium(section, layout, target, tol, start, prestrains);
    return descended.ok() ? std::move(descended) : std::move(direct);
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
