// Classes of the concrete section: ConcreteSection (changed in place by its add_
// and set_ methods), UltimateResult; and the module function transform_effort.
#pragma once

#include "frame/bind.hpp"
#include "prestress_classes.hpp"
#include "concrete_material_classes.hpp"
#include "rc/concrete_section.hpp"
#include "rc/ultimate.hpp"

namespace korval::py {

KORVAL_RECORD(ConcreteSection, concrete_section_class, true);
KORVAL_RECORD(UltimateResult, ultimate_result_class, false);

extern const FunctionDef transform_effort_function;

// A `prestress` argument meets the section: a state whose entries are not one per
// tendon is refused, naming both counts. No state always fits.
Status state_fits(const ConcreteSection& self, const PrestressState* prestress);

// The prestrains of a `prestress` argument that fits: none without a state.
Result<std::vector<TendonPrestrain>> prestrains_of(const ConcreteSection& self, const PrestressState* prestress);

}  // namespace korval::py
