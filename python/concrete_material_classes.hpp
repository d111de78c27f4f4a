// Classes of the concrete-section materials: concrete, user curve, reinforcing
// steel, prestressing steel and structural steel. All are immutable values.
#pragma once

#include "frame/bind.hpp"
#include "rc/concrete_material.hpp"
#include "rc/piecewise_cubic.hpp"
#include "rc/steel_material.hpp"
#include "rc/strand_material.hpp"
#include "rc/structural_steel.hpp"

namespace korval::py {

KORVAL_RECORD(ConcreteMaterial, concrete_material_class, false);
KORVAL_RECORD(PiecewiseCubic, piecewise_cubic_class, false);
KORVAL_RECORD(SteelMaterial, steel_material_class, false);
KORVAL_RECORD(StrandMaterial, strand_material_class, false);
KORVAL_RECORD(StructuralSteel, structural_steel_class, false);

}  // namespace korval::py
