// The failure of a sizer whose section carries a target at no area: the
// "section non-dimensionnable" text, followed by what the user can change.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "error.hpp"
#include "rc/concrete_section.hpp"
#include "rc/ec2/combination.hpp"
#include "zones.hpp"

namespace korval {

// "section non-dimensionnable: <what> exceeds the concrete-limited capacity"
// (unsupported operation), then what to change:
// - for the first target whose compression reaches f_cd times the gross area,
//   that its concrete is too small (unconfined bars carry no compression);
// - else, for the first target whose moment about the gross centroid stretches a
//   side of the section where no sized bar lies, that side and the sign
//   convention of the moment to check;
// - else, that the compressed concrete limits the capacity.
EngineError uncarried_zone_targets(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                   std::span<const SizedZone> zones);

// The same for the single-target sizer, which scales every bar.
EngineError uncarried_target(const ConcreteSection& section, const std::array<double, 3>& target,
                             std::string_view what);

}  // namespace korval
