#include "concrete_material.hpp"

namespace korval {

// The record owns its lists and its curve by value, so a plain copy is deep.
ConcreteMaterial clone_concrete_material(const ConcreteMaterial& material) { return material; }

}  // namespace korval
