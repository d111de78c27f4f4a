/*
 * Checks the sizers' input and turns the first bad value into an unsupported-operation error with
 * a readable detail. Each check stops at the first failure, so one call reports one problem.
 */
#include "target_checks.hpp"

#include <cmath>
#include <string>

#include "text.hpp"

namespace korval {

namespace {

EngineError unsupported(std::string detail) {
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

}  // namespace

Status require_finite_target(std::string_view what, double value) {
    if (std::isfinite(value)) return success();
    std::string detail(what);
    // A value that is not finite and not NaN is plus or minus infinity.
    detail += std::isnan(value) ? " is not a number" : " is infinite";
    return unsupported(std::move(detail));
}

Status require_finite_targets(std::span<const SizingTarget> targets) {
    // The action is kept as [n, m_y, m_x].
    constexpr std::string_view components[3] = {"n", "m_y", "m_x"};
    for (const SizingTarget& target : targets) {
        // Visits n, then m_x, then m_y, so when both moments are NaN the m_x message comes first.
        for (std::size_t c : {0, 2, 1}) {
            std::string what = "size_reinforcement_zones: target ";
            append_quoted(what, target.name);
            what += ' ';
            what += components[c];
            Status checked = require_finite_target(what, target.action[c]);
            if (!checked.ok()) return checked;
        }
    }
    return success();
}

Status require_bar_indices(const ConcreteSection& section, std::string_view what,
                           std::span<const std::uint64_t> indices) {
    for (std::uint64_t index : indices) {
        // Valid indices run from 0 to size minus 1: with 4 bars, index 4 yields "names bar 4, but
        // the section has 4 bars".
        if (index < section.bars.size()) continue;
        std::string detail(what);
        detail += " names bar " + std::to_string(index) + ", but the section has " +
                  std::to_string(section.bars.size()) + " bars";
        return unsupported(std::move(detail));
    }
    return success();
}

Status require_zone_bars(const ConcreteSection& section) {
    for (const ReinfZone& zone : section.zones) {
        std::string what = "zone ";
        append_quoted(what, zone.name);
        // The zone's name is passed in as the prefix, so a bad index reads as `zone "<name>" names
        // bar ...`.
        Status checked = require_bar_indices(section, what, zone.bars);
        if (!checked.ok()) return checked;
    }
    return success();
}

}  // namespace korval
