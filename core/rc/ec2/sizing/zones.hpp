// The zones that the multi-zone sizer sizes: each one's area is shared among its
// bars in the proportions of their declared areas. Areas in mm^2.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "rc/concrete_section.hpp"

namespace korval {

struct SizedZone {
    const ReinfZone* zone;        // owned by the section the sizer was given
    std::vector<double> weights;  // one per bar index of the zone; they sum to 1
};

// The dimensionable zones that name at least one bar, in the section's order, with
// each bar's share of its zone's declared area (equal shares when that area is not
// positive). Every bar index is checked here, before any work: one past the bars
// is a broken invariant.
std::vector<SizedZone> sized_zones(const ConcreteSection& section);

// Writes weight times zone area into each bar of each zone, zones in order: a bar
// named by two zones keeps the later zone's value.
void apply_zone_areas(std::vector<Bar>& bars, std::span<const SizedZone> zones, std::span<const double> areas);

// The step the sizer takes towards the program's answer, A_s u_z (mm^2), from the
// current areas: held within [A/2, 2A] and never negative; NaN counts as 0.
std::vector<double> damp_zone_areas(double area_scale, std::span<const double> solution,
                                    std::span<const double> current);

// (name, area) of every zone: the sum of its bars' areas, raised to the crack-control
// floor when one is given and positive.
std::vector<std::pair<std::string, double>> zone_area_totals(std::span<const SizedZone> zones,
                                                             const std::vector<Bar>& bars,
                                                             std::optional<double> floor);

}  // namespace korval
