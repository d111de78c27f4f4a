// Whether sized areas carry their targets, and the common factor of the areas that
// makes them carry every one. A target is carried when its moment pair lies inside
// the biaxial diagram of the section at its axial force: the polygon and the
// even-odd test of the justification, so that its utilization there is at most 1.
// The capacity curve is convex and the polygon's chords fall inside it: a target
// inside the polygon is inside the capacity. Moments about the section's origin;
// the justification's shift to the gross centroid moves target and polygon alike,
// which leaves the inside test as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "rc/ec2/combination.hpp"
#include "rc/prestress.hpp"
#include "zones.hpp"

namespace korval {

// The polygon that decides has the default angle count of `ConcreteSection.biaxial`;
// a coarse one is tried first. A target inside the coarse polygon is inside every
// diagram whose angles include its own: the deciding one and the diagrams of a
// multiple of its angles (96, 240, 720, ...). A target inside the deciding polygon
// is likewise inside those multiples.
inline constexpr std::uint64_t kCarriedCoarseAngles = 8;
inline constexpr std::uint64_t kCarriedAngles = 48;

// Whether the target lies inside the deciding polygon (the coarse one first).
// Tendons take part with `prestrains`; empty leaves them without force.
bool target_carried(const ConcreteSection& section, const SizingTarget& target,
                    std::span<const TendonPrestrain> prestrains);

// The least common factor >= 1 of a set of sized bar areas at which the section
// carries every target: 1 when it carries them all, the bars of `work` then
// unchanged. Otherwise the least factor > 1 at which every target that was outside
// is inside: found by doubling from 1 and bisection to a relative 1e-3 of it, or,
// where 1 + 2^-10 already carries them (targets just outside), by bisection between
// 1 and 1 + 2^-10 to 1e-3 of that step (1e-6 of the factor), so that their areas
// grow by about what they lack. The bars of `work` are left at it. `scale_to(factor)` writes the sized areas times
// the factor into the bars of `work`. The search takes, as the single-target sizer
// does, that more steel never loses a target. Nothing when 2^40 is not enough.
std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const TendonPrestrain> prestrains,
                                      const std::function<void(double)>& scale_to);

// The same for the zone sizer: every zone area is scaled by the factor, and
// `areas` is left at it.
std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const SizedZone> zones, std::vector<double>& areas,
                                      std::span<const TendonPrestrain> prestrains);

}  // namespace korval
