// EN 1992 detailing limits of the longitudinal steel of a member: As,min (9.2.1.1
// beams, 9.3.1.1 slabs, 9.5.2 columns) and As,max, in mm^2.
#pragma once

#include "rc/concrete_section.hpp"
#include "zone.hpp"

namespace korval {

struct DetailingLimits {
    double as_min = 0.0;
    double as_max = 0.0;
};

// From the section's gross concrete area (outline less holes, taken positive) and
// its own concrete's f_ctm. Nothing is refused: a zero f_yk or f_yd gives an
// infinite As,min, and the numbers are returned as computed.
DetailingLimits detailing_area_limits(const ConcreteSection& section, const MemberKind& member,
                                      const SteelMaterial& steel);

}  // namespace korval
