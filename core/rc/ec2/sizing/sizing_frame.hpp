// The frame both sizers work in: moments about the gross centroid of the concrete.
// About the origin, a section drawn away from it under an axial force compares
// mostly n times a lever arm, and a strain plane measured from the origin couples
// its constant strain with its curvatures by that arm: starting planes, scales and
// Newton steps would all depend on where the section is drawn. Moments in N mm,
// actions in analysis order [n, m_y, m_x].
#pragma once

#include <array>
#include <span>
#include <vector>

#include "geometry/point.hpp"
#include "rc/concrete_section.hpp"
#include "rc/ec2/combination.hpp"

namespace korval {

// The gross centroid (outline minus holes; bars, tendons and regions left out),
// to the digits of its coordinates however far the section is drawn; the origin
// for an outline without area.
Point sizing_reference(const ConcreteSection& section);

// `action`, its moments about the origin, with the moments taken about `reference`.
std::array<double, 3> action_about(const std::array<double, 3>& action, Point reference);

// The zone sizer's problem in that frame: the section drawn with its gross centroid
// at the origin (outline, holes, regions, bars, tendons and zone control points
// moved; materials, areas and indices kept) and the targets' moments taken about it.
//
// Where its iterations stop at their cap still wandering between splits of the same
// total, the split answers to the last bits of its input. So the moved coordinates
// are rounded to 2^-26 of the outline's extent and each target's moved moments to
// 2^-26 of its own |n| extent + |M|: the same section and targets drawn
// elsewhere, whose moved numbers differ from these by rounding only, are sized from
// the very same numbers. Both roundings are far below any physical meaning.
struct CentredSizing {
    ConcreteSection section;
    std::vector<SizingTarget> targets;
};
CentredSizing centred_sizing(const ConcreteSection& section, std::span<const SizingTarget> targets);

}  // namespace korval
