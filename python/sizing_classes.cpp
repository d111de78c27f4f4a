#include "sizing_classes.hpp"

#include <utility>

#include "frame/option_words.hpp"

namespace korval::py {

// --- Zones

std::vector<ReinfZone> section_zones(const ConcreteSection& self) { return self.zones; }

void section_add_zone(ConcreteSection& self, std::string name, std::vector<std::uint64_t> bars,
                      bool dimensionable) {
    // Indices are taken as given: the sizer checks them against the bars.
    push_zone(self, std::move(name), std::move(bars), dimensionable);
}

PyResult<Unit> section_add_zone_band(ConcreteSection& self, std::string name, std::string axis, double lo,
                                     double hi) {
    PyResult<int> parsed = parse_zone_axis(axis);
    if (!parsed.ok()) return std::move(parsed.error());
    zone_from_band(self, std::move(name), *parsed, lo, hi);
    return Unit{};
}

const ClassDef reinf_zone_class(
    "ReinfZone", "A named group of a section's bars whose areas scale together in the zone sizing.",
    class_layout<ReinfZone>(),
    {
        getter<&ReinfZone::name>("name"),
        getter<&ReinfZone::bars>("bars", "The indices into `ConcreteSection` bars that scale together."),
        getter<&ReinfZone::dimensionable>("dimensionable"),
        getter<&ReinfZone::control_points>(
            "control_points", "Explicit strain-limit control points `(x, y)` (empty => the sizer auto-selects)."),
    });

}  // namespace korval::py
