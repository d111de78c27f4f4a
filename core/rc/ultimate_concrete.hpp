// The concrete an ultimate analysis may integrate. The linear service law that a
// modulus modifier (with_creep, with_modular_ratio, with_aged_modulus,
// with_creep_ponderation) puts on a copy carries tension and has no strength cap:
// a capacity, a diagram or a sizing found with it would only look valid.
#pragma once

#include "concrete_section.hpp"
#include "error.hpp"

namespace korval {

// Fails with "unsupported operation: " when the base concrete or a nested region's
// concrete has such a service law, naming the method that made it. The service law
// chosen by name is the caller's own choice and passes.
Status require_ultimate_concrete(const ConcreteSection& section);

}  // namespace korval
