#include "single_target.hpp"

#include <cmath>
#include <optional>

#include "carried_targets.hpp"
#include "rc/ultimate.hpp"
#include "rc/ultimate_concrete.hpp"
#include "scale_search.hpp"
#include "sizing_frame.hpp"
#include "target_checks.hpp"
#include "uncarried_target.hpp"

namespace korval {

namespace {

constexpr std::uint64_t kBisectionSteps = 200;
constexpr double kMomentTolerance = 1e-6;   // relative to max(M_t, 1)
constexpr double kIntervalTolerance = 1e-12;  // relative to max(hi, 1)
// A target met by the plain concrete at the angle's capacity but outside the
// diagram in its own direction has no steel to scale: the check-and-scale then
// starts from this fraction of the declared areas.
constexpr double kLeastCheckedScale = 0x1p-20;

Result<SizingResult> size_reinforcement(const ConcreteSection& section, std::array<double, 3> target, double theta,
                                        std::span<const TendonPrestrain> prestrains) {
    if (section.bars.empty()) {
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "size_reinforcement needs at least one candidate bar position");
    }
    // Candidate weights: the bar's area, or 1 where that is not positive.
    std::vector<double> weights;
    weights.reserve(section.bars.size());
    for (const Bar& bar : section.bars) weights.push_back(bar.area > 0.0 ? bar.area : 1.0);
    const double n = target[0];
    Status checked = require_finite_target("size_reinforcement: the target moment", std::hypot(target[2], target[1]));
    if (checked.ok()) checked = require_finite_target("size_reinforcement: the target axial force n", n);
    if (checked.ok()) checked = require_ultimate_concrete(section);
    if (!checked.ok()) return std::move(checked.error());
    const Point reference = sizing_reference(section);
    const std::array<double, 3> centred = action_about(target, reference);
    const double moment = std::hypot(centred[2], centred[1]);
    checked = require_finite_target("size_reinforcement: the target moment", moment);  // a lever arm can overflow
    if (!checked.ok()) return std::move(checked.error());
    // The capacity depends only on the bar areas: one working copy serves every scale.
    ConcreteSection work = section;
    auto trial = [&](double scale) {
        const double c = scaled_moment_capacity(work, weights, scale, theta, n, reference, prestrains);
        return ScaleTrial{moment > c, std::fabs(c - moment) <= std::fmax(moment, 1.0) * kMomentTolerance};
    };
    // Bisection from 0: a target already met at scale 1 can end below the bars' areas.
    const std::optional<ScaleFound> found = search_scale(0.0, kIntervalTolerance, kBisectionSteps, trial);
    if (!found) {
        return uncarried_target(section, target, "target moment");
    }
    // The capacity at the angle says nothing of the target's own direction: the sized
    // section must carry the target in its biaxial diagram at n, else every bar is
    // scaled up until it does, as the zone sizer does.
    const double sized = found->scale;
    const double base = sized > kLeastCheckedScale ? sized : kLeastCheckedScale;
    auto scale_to = [&](double factor) {
        for (std::size_t i = 0; i < work.bars.size(); ++i) work.bars[i].area = std::fmax(weights[i] * factor, 0.0);
    };
    scale_to(sized);
    const SizingTarget aimed{"", target};
    const std::optional<double> factor =
        carrying_factor(work, std::span(&aimed, 1), prestrains, [&](double f) { scale_to(base * f); });
    if (!factor) {
        return uncarried_target(section, target, "target action");
    }
    const double scale = *factor == 1.0 ? sized : base * *factor;

    SizingResult result;
    result.areas.reserve(weights.size());
    for (double w : weights) {
        result.areas.push_back(w * scale);
        result.total += result.areas.back();
    }
    result.bisection_steps = found->bisection_steps;
    return result;
}

}  // namespace

double scaled_moment_capacity(ConcreteSection& work, std::span<const double> weights, double scale, double theta,
                              double n, Point reference, std::span<const TendonPrestrain> prestrains) {
    for (std::size_t i = 0; i < work.bars.size(); ++i) work.bars[i].area = std::fmax(weights[i] * scale, 0.0);
    const Result<UltimateResult> ultimate = solve_ultimate_bending(work, theta, n, prestrains);
    if (!ultimate.ok()) return 0.0;
    const std::array<double, 3> centred = action_about({n, ultimate->m_y, ultimate->m_x}, reference);
    return std::hypot(centred[2], centred[1]);
}

Result<SizingResult> size_reinforcement_plain(const ConcreteSection& section, std::array<double, 3> target,
                                              double theta) {
    return size_reinforcement(section, target, theta, {});
}

Result<SizingResult> size_reinforcement_prestressed(const ConcreteSection& section, std::array<double, 3> target,
                                                    double theta, const PrestressState& prestress) {
    // The prestrains depend on the tendons only, which no scale changes.
    const std::vector<TendonPrestrain> prestrains = tendon_prestrains(section, prestress);
    return size_reinforcement(section, target, theta, prestrains);
}

}  // namespace korval
