// Where steel may sit in a concrete section: in the concrete, that is inside the
// outline and outside every void. A nested region changes the grade of concrete
// already inside the outline, so it neither adds nor takes away room for steel.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "concrete_section.hpp"
#include "error.hpp"

namespace korval {

// Fails with "point outside section domain: " for the first position that lies
// outside the concrete, naming it as `kind` (e.g. "bar") with the index it would
// take, first_index + k, its position and the contour it misses. A centre on an
// edge, or off it by no more than round-off of the section's size, is inside: bars
// at cover and mirror images snapped by a symmetry completion stay accepted.
Status require_in_concrete(const ConcreteSection& section, std::span<const Point> positions,
                           std::string_view kind, std::size_t first_index);

// The same for the bars and tendons already in the section against a void about to
// be added ("in the new hole").
Status require_void_clear_of_steel(const ConcreteSection& section, std::span<const Point> hole);

}  // namespace korval
