// The coordinates within which geometry stays exact, and the one check of them.
//
// The boolean engine snaps its operands onto an integer grid centred on their joint
// box, 2^(29 - e) steps per mm with e the nearest integer to log2 of the larger
// half-extent (clipper_adapter.cpp): the step grows with the extent, to at most
// 1.3e-9 of the box's width. Over a width of 1e6 mm (a half-extent of 5e5 mm, e = 19)
// the step is 2^-10 mm, under a micrometre; at 1e10 mm across it is 8 mm, and at
// 1e12 mm a part 600 mm wide snaps to nothing. Within 1e10 mm of the origin (site
// coordinates in mm fit) doubles are spaced at most 2^-19 mm (about 2 um) apart.
#pragma once

#include <optional>
#include <string>

#include "error.hpp"
#include "measures.hpp"

namespace korval {

// No coordinate farther from the origin than this (mm)...
inline constexpr double max_exact_coordinate = 1e10;
// ... and no extent in x or in y wider than this (mm), for the points that one
// region, one boolean operation, or one composite section brings together.
inline constexpr double max_exact_width = 1e6;

// What is wrong with a box of finite coordinates, or nothing when it lies within
// the exact range (an empty box does). Checked in this order: x beyond 1e10 mm of
// the origin ("x = -1e+12 mm is beyond..."), then y, then a width in x above 1e6 mm
// ("x runs from -1e+12 to 1100.0 mm, beyond..."), then in y. Each detail ends with
// "the exact range of geometry (coordinates within 1e10 mm of the origin, at most
// 1e6 mm across)". Callers refuse non-finite coordinates first.
std::optional<std::string> exact_range_violation(const Bounds& box);

// The same as a failure: "degenerate polygon: " and the detail.
Status require_exact_range(const Bounds& box);

}  // namespace korval
