// Classes of the bar placement: the placement choices of a zone (DiameterCatalogue,
// PlacementRules, LitsSpec, MemberKind, ZoneSpec) and its results (BarLayout,
// PlacementResult); and the bodies of the placement methods of ConcreteSection.
#pragma once

#include <array>
#include <string_view>

#include "concrete_material_classes.hpp"
#include "enumerations.hpp"
#include "frame/bind.hpp"
#include "rc/concrete_section.hpp"
#include "rc/ec2/placement/placement.hpp"

namespace korval::py {

KORVAL_RECORD(DiameterCatalogue, diameter_catalogue_class, false);
KORVAL_RECORD(PlacementRules, placement_rules_class, false);
KORVAL_RECORD(LitsSpec, lits_spec_class, false);
// Qualified: the frame has a MemberKind of its own.
KORVAL_RECORD(korval::MemberKind, member_kind_class, false);
KORVAL_RECORD(ZoneSpec, zone_spec_class, false);
KORVAL_RECORD(BarLayout, bar_layout_class, false);
KORVAL_RECORD(PlacementResult, placement_result_class, false);

// ConcreteSection.detailing_area_limits, place_zone and place_into.
std::array<double, 2> section_detailing_area_limits(const ConcreteSection& self, const korval::MemberKind& member,
                                                    const SteelMaterial& steel);
Result<PlacementResult> section_place_zone(const ConcreteSection& self, const ZoneSpec& zone,
                                           NonNegative area_required);
Result<PlacementResult> section_place_into(ConcreteSection& self, const ZoneSpec& zone, NonNegative area_required);
// Their documentation, which states the placement rule.
std::string_view place_zone_doc();
std::string_view place_into_doc();

}  // namespace korval::py
