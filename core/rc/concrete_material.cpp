#include "concrete_material.hpp"

#include "panic.hpp"

namespace korval {

// The record owns its lists and its curve by value, so a plain copy is deep.
ConcreteMaterial clone_concrete_material(const ConcreteMaterial& material) { return material; }

const char* service_modifier_name(ServiceModifier modifier) {
    switch (modifier) {
        case ServiceModifier::None: return "";
        case ServiceModifier::Creep: return "with_creep";
        case ServiceModifier::ModularRatio: return "with_modular_ratio";
        case ServiceModifier::AgedModulus: return "with_aged_modulus";
        case ServiceModifier::CreepPonderation: return "with_creep_ponderation";
    }
    panic("service modifier out of range");
}

}  // namespace korval
