#include "detailing.hpp"

#include <cmath>

#include "panic.hpp"
#include "rc/section_properties.hpp"

namespace korval {

namespace {

// 9.2.1.1 (1), eq. (9.1N): 0.26 f_ctm / f_yk b d, at least 0.0013 b d.
double flexural_minimum(double f_ctm, double f_yk, double width, double depth) {
    return std::fmax(f_ctm * 0.26 / f_yk * width * depth, 0.0013 * width * depth);
}

}  // namespace

DetailingLimits detailing_area_limits(const ConcreteSection& section, const MemberKind& member,
                                      const SteelMaterial& steel) {
    const double a_c = std::fabs(concrete_section_properties(section, false).area);
    const double f_ctm = section.concrete.f_ctm;
    double as_min = 0.0;
    switch (member.kind) {
        case MemberKind::Kind::Beam: as_min = flexural_minimum(f_ctm, steel.f_yk, member.first, member.second); break;
        case MemberKind::Kind::Slab:
            // 9.3.1.1 (1): the beam rule with d taken as 0.9 h.
            as_min = flexural_minimum(f_ctm, steel.f_yk, member.first, 0.9 * member.second);
            break;
        case MemberKind::Kind::Column:
            // 9.5.2 (2), eq. (9.12N): whatever the sign of the axial force.
            as_min = std::fmax(0.10 * std::fabs(member.first) / steel.f_yd, 0.002 * a_c);
            break;
        default: panic("member kind out of range");
    }
    // 9.2.1.1 (3) and 9.5.2 (3).
    return DetailingLimits{as_min, 0.04 * a_c};
}

}  // namespace korval
