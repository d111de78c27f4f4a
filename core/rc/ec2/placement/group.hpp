// The sizes of a bar group (one bundle, or one bar) of a diameter in a zone.
#pragma once

#include <cmath>
#include <cstdint>

#include "counts.hpp"
#include "rc/concrete_section.hpp"
#include "zone.hpp"

namespace korval {

struct GroupGeometry {
    double area = 0.0;    // pi/4 phi^2 nb
    double pitch = 0.0;   // least axis-to-axis distance of groups along a face
    double offset = 0.0;  // concrete face to bar axis: cover + link_dia + phi/2
};

inline GroupGeometry group_geometry(double phi, const ZoneSpec& zone) {
    const std::uint64_t nb = bars_per_group(zone);
    return GroupGeometry{rebar_area(phi) * static_cast<double>(nb), min_pitch(group_diameter(phi, nb), zone.rules),
                         bar_axis_offset(phi, zone.rules)};
}

// ceil(required / area) groups.
inline std::uint64_t groups_needed(double required, const GroupGeometry& group) {
    return count_of(std::ceil(required / group.area));
}

}  // namespace korval
