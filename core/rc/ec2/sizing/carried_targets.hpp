// Whether the zone sizer's areas carry its targets, and the common factor of the
// zones that makes them carry every one. A target is carried when its moment pair
// lies inside the biaxial diagram of the section at its axial force: the polygon
// and the even-odd test of the justification. Moments about the section's origin;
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
// a coarse one is tried first. The capacity curve is convex and a polygon's chords
// fall inside it, so a target inside the coarse polygon is inside every diagram
// whose angles include its own: the deciding one and the diagrams of a multiple of
// its angles (96, 240, 720, ...).
inline constexpr std::uint64_t kCarriedCoarseAngles = 8;
inline constexpr std::uint64_t kCarriedAngles = 48;
// How far outside the deciding polygon the sizer's own answer may leave a target:
// its chords fall inside the capacity by up to 2e-3 of it on nine directions in ten
// (on the columns tried), so a target aimed at its capacity lies within.
inline constexpr double kCarriedTolerance = 3e-3;

enum class Carrying : std::uint8_t {
    Outside,
    WithinTolerance,  // outside the polygon, but within the tolerance of it
    Inside,
};

// `tolerance` (a fraction, >= 0) widens the polygon along the ray from the mean of
// its vertices (a point inside it): within it means within 1 + `tolerance` times the
// polygon's reach in the target's direction. Tendons take part with `prestrains`;
// empty leaves them without force.
Carrying target_carrying(const ConcreteSection& section, const SizingTarget& target,
                         std::span<const TendonPrestrain> prestrains, double tolerance);

// The least common factor >= 1 of a set of sized bar areas at which the section
// carries every target. 1 when none is outside `tolerance` (a target aimed at its
// capacity can lie that far outside the polygon, between two vertices); the bars of
// `work` are then unchanged. Otherwise the least factor > 1, found by doubling and
// bisection to a relative 1e-3, at which every target that was outside is inside
// without tolerance, so that a later diagram at these angles or a multiple of them
// says the same; the bars of `work` are left at it. `scale_to(factor)` writes the
// sized areas times the factor into the bars of `work`. The search takes, as the
// single-target sizer does, that more steel never loses a target. Nothing when
// 2^40 is not enough.
std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const TendonPrestrain> prestrains, double tolerance,
                                      const std::function<void(double)>& scale_to);

// The same for the zone sizer: every zone area is scaled by the factor, and
// `areas` is left at it.
std::optional<double> carrying_factor(ConcreteSection& work, std::span<const SizingTarget> targets,
                                      std::span<const SizedZone> zones, std::vector<double>& areas,
                                      std::span<const TendonPrestrain> prestrains, double tolerance);

}  // namespace korval
