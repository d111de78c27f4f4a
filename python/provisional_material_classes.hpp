// Stand-in classes for ConcreteMaterial, SteelMaterial and StrandMaterial, with
// just the constructors the concrete section's tests use, until the material
// module's classes land; they then replace this file.
#pragma once

#include "frame/bind.hpp"
#include "rc/section_materials.hpp"

namespace korval::py {

KORVAL_RECORD(ConcreteMaterial, concrete_material_class, false);
KORVAL_RECORD(SteelMaterial, steel_material_class, false);
KORVAL_RECORD(StrandMaterial, strand_material_class, false);

}  // namespace korval::py
