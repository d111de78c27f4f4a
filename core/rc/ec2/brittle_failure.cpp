#include "brittle_failure.hpp"

#include <cmath>
#include <limits>

#include "rc/section_properties.hpp"
#include "rc/ultimate.hpp"
#include "tension_steel.hpp"

namespace korval {

namespace {

constexpr double lever_arm_factor = 0.9;
constexpr double default_f_yk = 500.0;  // MPa, for a section without bars

}  // namespace

Result<BrittleFailureVerdict> check_brittle_failure(const ConcreteSection& section, const PrestressState& state) {
    const ConcreteProperties gross = concrete_section_properties(section, false);
    const double y_g = gross.cy;
    double y_min = std::numeric_limits<double>::infinity();
    double y_max = -std::numeric_limits<double>::infinity();
    for (const Point& p : section.outer) {
        y_min = std::fmin(y_min, p.y);
        y_max = std::fmax(y_max, p.y);
    }

    // The tendons' own tensions, at their eccentricity about the centroid.
    double p_total = 0.0, m_p = 0.0;
    double y_p = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < section.tendons.size(); ++k) {
        const Tendon& t = section.tendons[k];
        const double force = state_tension(state, k) * t.area * tendon_direction_cosine(t);
        p_total += force;
        m_p += force * (y_g - t.y);
        y_p = std::fmin(y_p, t.y);
    }

    BrittleFailureVerdict v;
    const double bottom = y_g - y_min;
    v.sigma_cp = std::fmax(0.0, p_total / gross.area + m_p * bottom / gross.i_xx);
    v.m_cr = (section.concrete.f_ctm + v.sigma_cp) * gross.i_xx / bottom;

    Result<UltimateResult> ultimate = solve_ultimate_bending(section, 0.0, 0.0, tendon_prestrains(section, state));
    if (!ultimate.ok()) return std::move(ultimate.error());
    v.m_rd = std::hypot(ultimate->m_x, ultimate->m_y);

    // z_s belongs to the passive steel that A_s,min stands for (EN 1992-2 6.1(110)):
    // the bars below the centroid where there are any, else the lowest tendon.
    const double f_yk = section.bars.empty() ? default_f_yk : section.bars.front().steel.f_yk;
    const TensionSteel bars = tension_steel(section, y_g, false, TensionTies::Bars);
    if (bars.count > 0) {
        y_p = bars.level;
    } else if (!std::isfinite(y_p)) {
        y_p = y_min;
    }
    const double z = lever_arm_factor * (y_max - y_p);
    v.a_s_min = z > 0.0 ? v.m_cr / (f_yk * z) : 0.0;
    v.ok = v.m_rd >= v.m_cr;
    return v;
}

}  // namespace korval
