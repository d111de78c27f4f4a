// The refusals that guard the sizers' input: actions that are not finite and bar
// indices past the section's bars.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "error.hpp"
#include "rc/concrete_section.hpp"
#include "rc/ec2/combination.hpp"

namespace korval {

// A target component the sizers cannot size for: "<what> is not a number" for NaN,
// "<what> is infinite" for an infinite one (unsupported operation). Either would
// pass every comparison of a search, or an infinite tolerance, and end at an area
// that means nothing.
Status require_finite_target(std::string_view what, double value);

// Every component of every target, as "size_reinforcement_zones: target "<name>"
// <n | m_x | m_y> ...".
Status require_finite_targets(std::span<const SizingTarget> targets);

// Bar indices within the section's bars: else "<what> names bar <index>, but the
// section has <count> bars" (unsupported operation).
Status require_bar_indices(const ConcreteSection& section, std::string_view what,
                           std::span<const std::uint64_t> indices);

// The bars of every zone, each zone named as `zone "<name>"`. Zones may be declared
// before their bars, so this runs where the zones are used.
Status require_zone_bars(const ConcreteSection& section);

}  // namespace korval
