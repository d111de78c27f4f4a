// The contours a caller gives a concrete section: the outline, the voids and the
// polygons of nested regions. The section integrates them as given, so each must
// bound its area as a `Geometry` region would (`simple_contour_region`).
#pragma once

#include <span>
#include <string_view>

#include "concrete_section.hpp"
#include "error.hpp"

namespace korval {

// Fails with the error of `simple_contour_region`, its detail led by "<name>: ".
Status require_simple_contour(std::string_view name, std::span<const Point> contour);

// A void must also lie inside the outline, overlap no other void and leave some
// concrete, each failure naming "hole", and hold no bar or tendon of the section.
Status require_concrete_hole(const ConcreteSection& section, std::span<const Point> hole);

}  // namespace korval
