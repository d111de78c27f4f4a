// Completion of a concrete section declared as a half or a quarter: outline,
// holes and regions mirrored and united by the boolean engine, bars and tendons
// mirrored with the images on an existing element dropped. The declared elements
// keep their indices; the images are appended.
#pragma once

#include "concrete_section.hpp"
#include "error.hpp"
#include "geometry/split_symmetry.hpp"

namespace korval {

Result<ConcreteSection> concrete_section_complete_symmetry(const ConcreteSection& section, SymmetryAxes axes);

}  // namespace korval
