#include "ultimate_concrete.hpp"

#include <string>

namespace korval {

namespace {

EngineError service_law_refused(const std::string& whose, ServiceModifier modifier) {
    return engine_error(EngineErrorKind::UnsupportedOperation,
                        whose + " has a service law (the linear law made by " + service_modifier_name(modifier) +
                            "): an ultimate analysis needs an ultimate law");
}

}  // namespace

// Runs ahead of every ultimate solve, also inside the sweeps: nothing is built
// unless a law is refused.
Status require_ultimate_concrete(const ConcreteSection& section) {
    if (section.concrete.service_modifier != ServiceModifier::None) {
        return service_law_refused("the section's concrete", section.concrete.service_modifier);
    }
    for (std::size_t i = 0; i < section.regions.size(); ++i) {
        const ServiceModifier modifier = section.regions[i].material.service_modifier;
        if (modifier != ServiceModifier::None) {
            return service_law_refused("the concrete of region " + std::to_string(i), modifier);
        }
    }
    return success();
}

}  // namespace korval
