// What the axis of a placed group keeps clear of: every edge of the concrete (the
// outline and each hole, whatever the wall mode) by the bar-axis distance, the bars
// and tendons already in the section and the other groups of the placement by the
// EN 1992 8.2(2) clear spacing. Lengths in mm.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/ring_locator.hpp"
#include "layers.hpp"
#include "rc/concrete_section.hpp"
#include "zone.hpp"

namespace korval {

// A bar or a tendon already in the section, as the disc that placed groups keep
// their clear spacing from.
struct SteelDisc {
    Point centre;
    double diameter = 0.0;  // a bar's from its area; a tendon's duct, or its own from its area without one
};

// The concrete's edges, bars and tendons of one section, the edges read in place:
// the section must outlive it and stay unchanged.
struct SectionObstacles {
    std::vector<std::span<const Point>> rings;  // the outline's corners, then each hole's (of 3 or more)
    std::vector<SteelDisc> discs;               // the bars, then the tendons
    double magnitude = 0.0;  // the largest coordinate of the outline, in size
};

SectionObstacles section_obstacles(const ConcreteSection& section);

// The rule for groups of one diameter.
class BarClearance {
public:
    BarClearance(const SectionObstacles& obstacles, const PlacementRules& rules, double phi, std::uint64_t nb);

    double offset() const { return offset_; }
    // The least axis distance of two groups, and the rounding allowance within which a
    // distance still counts as met.
    double group_spacing() const { return group_spacing_; }
    double slack() const { return slack_; }
    // The bars and tendons already in the section, and the least axis distance of a
    // group from each, in the same order.
    std::span<const SteelDisc> discs() const { return obstacles_.discs; }
    std::span<const double> disc_distances() const { return disc_distances_; }
    // How far `settled` moves a point at most.
    double settling_reach() const;

    // The parts of `line` whose points keep clear of the edges, the bars and the
    // tendons and lie in the concrete, in order along it; the line itself when all of
    // it does.
    std::vector<BarAxisLine> clear_parts(const BarAxisLine& line) const;

    // Whether a group at p lies in the concrete and keeps clear of the edges, the
    // bars and the tendons.
    bool stands_clear(Point p) const;

    // Whether the groups at `positions` stand the clear spacing apart.
    bool stand_apart(std::span<const Point> positions) const;

    // Whether every group of the layouts (or at `positions`) keeps clear of the edges,
    // the bars, the tendons and the other groups, and lies in the concrete.
    bool keeps_clear(std::span<const BarLayout> layouts) const;
    bool keeps_clear(std::span<const Point> positions) const;

    // A point short of the bar-axis distance from an edge by no more than a chord of
    // a rounded corner or a step of the offset grid, moved out to it.
    Point settled(Point p) const;

private:
    const SectionObstacles& obstacles_;
    double offset_ = 0.0;         // off(phi) = cover + link_dia + phi / 2
    double group_spacing_ = 0.0;  // least axis distance of two groups
    // Rounding allowance: a position this much short of a distance still meets it.
    // Parts are cut at half of it, so what they keep passes the check.
    double slack_ = 0.0;
    // One per ring, telling points short of the bar-axis distance (less the slack).
    std::vector<RingLocator> locators_;
    // One per disc, in order: the least axis distance of a group from its centre.
    std::vector<double> disc_distances_;

    bool in_concrete(Point p) const;
    bool short_of_edges(Point p) const;  // closer than the bar-axis distance (less the slack) to an edge
};

}  // namespace korval
