// Classes of the reinforcement zones and their sizing: ReinfZone, SizingOptions,
// ZoneSizingResult, SizingResult; and the bodies of the zone and sizing methods of
// ConcreteSection, which its own table lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "concrete_section_classes.hpp"
#include "design_classes.hpp"
#include "rc/ec2/sizing/single_target.hpp"
#include "rc/ec2/sizing/zone_sizing.hpp"

namespace korval::py {

KORVAL_RECORD(ReinfZone, reinf_zone_class, false);
KORVAL_RECORD(SizingOptions, sizing_options_class, false);
KORVAL_RECORD(ZoneSizingResult, zone_sizing_result_class, false);
KORVAL_RECORD(SizingResult, sizing_result_class, false);

// ConcreteSection.zones: copies of the declared zones, in declaration order.
std::vector<ReinfZone> section_zones(const ConcreteSection& self);
void section_add_zone(ConcreteSection& self, std::string name, std::vector<std::uint64_t> bars,
                      bool dimensionable);
PyResult<Unit> section_add_zone_band(ConcreteSection& self, std::string name, std::string axis, double lo,
                                     double hi);

// (d_n, d_m_x, d_m_y): the change of (n, m_x, m_y) per unit area of the listed bars.
Result<std::array<double, 3>> section_m_a_column(const ConcreteSection& self, std::vector<std::uint64_t> zone_bars,
                                                 Finite eps0, Finite chi_x, Finite chi_y);
Result<ZoneSizingResult> section_size_reinforcement_zones(const ConcreteSection& self,
                                                          std::vector<SizingTarget> solls,
                                                          std::optional<SizingOptions> options,
                                                          const PrestressState* prestress,
                                                          const Reconciliation* reconciliation);
Result<SizingResult> section_size_reinforcement(const ConcreteSection& self, double n, double m_x, double m_y,
                                                Finite theta, const PrestressState* prestress,
                                                const Reconciliation*);

}  // namespace korval::py
