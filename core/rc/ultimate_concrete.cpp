#include "ultimate_concrete.hpp"

#include <string>

namespace korval {

namespace {

// How a service law was chosen: the modulus modifier that made it (a modifier that
// keeps the law keeps that maker), else the law's keyword; nullptr for the other laws.
const char* service_law_maker(const ConcreteMaterial& material) {
    const bool linear = material.law == ConcreteLaw::ServiceLinear;
    if (!linear && material.law != ConcreteLaw::ServiceNoTension) return nullptr;
    if (material.service_modifier != ServiceModifier::None) return service_modifier_name(material.service_modifier);
    return linear ? "law=\"service\"" : "law=\"cracked\"";
}

EngineError service_law_refused(const std::string& whose, const char* maker) {
    return engine_error(EngineErrorKind::UnsupportedOperation,
                        whose + " has a service law (the linear law made by " + maker +
                            "): an ultimate analysis needs an ultimate law");
}

}  // namespace

// Runs ahead of every ultimate solve, also inside the sweeps: nothing is built
// unless a law is refused.
Status require_ultimate_concrete(const ConcreteSection& section) {
    if (const char* maker = service_law_maker(section.concrete)) {
        return service_law_refused("the section's concrete", maker);
    }
    for (std::size_t i = 0; i < section.regions.size(); ++i) {
        if (const char* maker = service_law_maker(section.regions[i].material)) {
            return service_law_refused("the concrete of region " + std::to_string(i), maker);
        }
    }
    return success();
}

}  // namespace korval
