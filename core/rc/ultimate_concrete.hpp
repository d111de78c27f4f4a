// The concrete an ultimate analysis may integrate. The linear service laws carry no
// strength cap (and law 4 carries tension too): a capacity, a diagram or a sizing
// found with them would only look valid. That holds however the law was chosen: by
// name (law="service", law="cracked") or by a modulus modifier (with_creep,
// with_modular_ratio, with_aged_modulus, with_creep_ponderation) on a copy.
#pragma once

#include "concrete_section.hpp"
#include "error.hpp"

namespace korval {

// Fails with "unsupported operation: " when the base concrete or a nested region's
// concrete has a service law, naming how that law was chosen.
Status require_ultimate_concrete(const ConcreteSection& section);

}  // namespace korval
