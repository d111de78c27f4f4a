// Classes of the reinforcement zones and their sizing: ReinfZone; and the bodies of
// the zone and sizing methods of ConcreteSection, which its own table lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "concrete_section_classes.hpp"

namespace korval::py {

KORVAL_RECORD(ReinfZone, reinf_zone_class, false);

// ConcreteSection.zones: copies of the declared zones, in declaration order.
std::vector<ReinfZone> section_zones(const ConcreteSection& self);
void section_add_zone(ConcreteSection& self, std::string name, std::vector<std::uint64_t> bars,
                      bool dimensionable);
PyResult<Unit> section_add_zone_band(ConcreteSection& self, std::string name, std::string axis, double lo,
                                     double hi);

}  // namespace korval::py
