#include "sizing_planes.hpp"

#include <algorithm>
#include <cmath>

#include "linalg.hpp"
#include "panic.hpp"

namespace korval {

namespace {

struct Scales {
    double force;      // N
    double moment;     // N mm
    double curvature;  // 1/mm per scaled unit
};

// A plane with its resultants, tangent and scaled residual norm.
struct Evaluated {
    StrainPlane plane;
    SectionTangent tangent;
    std::array<double, 3> residual;
    double norm;
};

Evaluated evaluate(const ConcreteSection& section, const SizingTarget& target, const StrainPlane& plane,
                   const Scales& scales, std::span<const TendonPrestrain> prestrains) {
    const SectionTangent t = section_forces_with_tendons(section, plane, prestrains);
    // Target in analysis order [n, m_y, m_x]; s_x is m_y, s_y is m_x.
    const std::array<double, 3> r{(target.action[0] - t.n) / scales.force, (target.action[1] - t.s_x) / scales.moment,
                                  (target.action[2] - t.s_y) / scales.moment};
    return Evaluated{plane, t, r, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2])};
}

// Keeps NaN, so that a step that is not a number is refused as not finite.
double clamp_step(double u) {
    if (u < -kPlaneStepClamp) return -kPlaneStepClamp;
    if (u > kPlaneStepClamp) return kPlaneStepClamp;
    return u;
}

// One try from `current` with damping mu: the trial plane, or nothing when the
// system is singular or the trial is not finite.
std::optional<StrainPlane> trial_plane(const Evaluated& current, double mu, const Scales& s) {
    const SectionTangent& k = current.tangent;
    const double e = 0.001, d = s.curvature;
    std::vector<double> matrix{k.k_00 * e / s.force + mu, k.k_0x * d / s.force,          k.k_0y * d / s.force,
                               k.k_0x * e / s.moment,     k.k_xx * d / s.moment + mu,    k.k_xy * d / s.moment,
                               k.k_0y * e / s.moment,     k.k_xy * d / s.moment,         k.k_yy * d / s.moment + mu};
    Result<std::vector<double>> step =
        solve_dense_system(std::move(matrix), {current.residual.begin(), current.residual.end()}, 3);
    if (!step.ok()) return std::nullopt;
    const StrainPlane& p = current.plane;
    const StrainPlane trial{p.eps0 + e * clamp_step((*step)[0]), p.chi_x + d * clamp_step((*step)[1]),
                            p.chi_y + d * clamp_step((*step)[2])};
    if (!std::isfinite(trial.eps0) || !std::isfinite(trial.chi_x) || !std::isfinite(trial.chi_y)) {
        return std::nullopt;
    }
    return trial;
}

// The plane of one target from its starting plane, or nothing.
std::optional<StrainPlane> solve_target(const ConcreteSection& section, const SizingTarget& target,
                                        const StrainPlane& start, const Scales& scales,
                                        std::span<const TendonPrestrain> prestrains) {
    Evaluated current = evaluate(section, target, start, scales, prestrains);
    double mu = 0.001;
    for (int steps = 0; !(current.norm <= kPlaneSolved) && steps < kPlaneSteps; ++steps) {
        bool accepted = false;
        for (int tries = 0; tries < kPlaneTries && !accepted; ++tries) {
            const std::optional<StrainPlane> trial = trial_plane(current, mu, scales);
            if (trial) {
                Evaluated next = evaluate(section, target, *trial, scales, prestrains);
                if (next.norm < current.norm) {
                    current = next;
                    accepted = true;
                    continue;
                }
            }
            mu *= 3.0;
        }
        if (!accepted) break;
        mu = std::fmax(0.5 * mu, 1e-9);
    }
    // Solved, or stalled (tries exhausted or steps used up) close enough.
    if (current.norm <= kPlaneStalled) return current.plane;
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<StrainPlane>> solve_sizing_planes(const ConcreteSection& section,
                                                            std::span<const SizingTarget> targets,
                                                            std::span<StrainPlane> planes, double gross_area,
                                                            double length_scale,
                                                            std::span<const TendonPrestrain> prestrains) {
    if (planes.size() < targets.size()) panic("one starting plane per sizing target");
    const double force = std::fmax(std::fabs(gross_area) * section.concrete.f_cd, 1.0);
    const Scales scales{force, std::fmax(length_scale * force, 1.0), 0.001 / length_scale};
    std::vector<StrainPlane> solved;
    solved.reserve(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const std::optional<StrainPlane> plane = solve_target(section, targets[t], planes[t], scales, prestrains);
        if (!plane) return std::nullopt;
        planes[t] = *plane;
        solved.push_back(*plane);
    }
    return solved;
}

}  // namespace korval
