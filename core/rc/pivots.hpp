// The pivots of the ultimate strain planes, shared by ultimate bending and the
// interaction diagrams, so that both bound the same strains:
// - pivot A: the plane turns about the usable strain of the governing bar or tendon;
// - pivot C: the plane of a wholly compressed section turns about the strain -eps_c
//   at the depth (1 - eps_c / eps_cu) h below the most compressed face, from the
//   plane with -eps_cu at that face and zero strain at the depth h (the neutral
//   axis at the bottom) to the uniform plane -eps_c.
//
// Levels y' = c y - s x (c = cos theta, s = sin theta) are measured across the
// neutral axis, the compressed face the highest; the strain at level y' is
// eps0 + chi y', tension positive, chi <= 0 (1/mm) for a plane compressed on top.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "bisection.hpp"
#include "concrete_section.hpp"
#include "prestress.hpp"

namespace korval {

// The planes through the strain `strain` at level `level`.
struct PivotPlanes {
    double level = 0.0;       // y' of the pivot
    double strain = 0.0;      // the strain there
    double chi_bottom = 0.0;  // the far end of the planes' curvatures (the other end is 0)

    // eps0 of the plane of curvature chi through the pivot.
    double eps0(double chi) const { return strain - chi * level; }
};

// The pivot-C planes: `top` is the level of the most compressed face, `depth` the
// depth h below it; eps_c and eps_cu are positive magnitudes. chi_bottom is
// -eps_cu / h, the plane with the neutral axis at the bottom.
inline PivotPlanes pivot_c_planes(double top, double depth, double eps_c, double eps_cu) {
    return PivotPlanes{top - (1.0 - eps_c / eps_cu) * depth, -eps_c, -eps_cu / depth};
}

// The governing element of the pivot-A test: its level y' and its limit, the
// strain of the plane (without prestrain) at which it reaches its usable strain.
struct PivotAElement {
    double level = 0.0;
    double limit = 0.0;

    // eps0 of the plane of curvature chi through the element at its limit.
    double eps0(double chi) const { return limit - chi * level; }
};

inline bool operator==(const PivotAElement& a, const PivotAElement& b) {
    return a.level == b.level && a.limit == b.limit;
}

// A bar or tendon of the pivot-A test at level y' = c y - s x; `limit()` is the
// strain of the plane (without prestrain) at which it reaches its usable strain.
struct UsableStrain {
    double level = 0.0;
    double eps_ud = 0.0;
    double eps_p0 = 0.0;  // a bar has none
    double limit() const { return eps_ud - eps_p0; }
};

// `visit(UsableStrain)` for each element that takes part in the pivot-A test, in
// section order, bars first: bars whose steel has a hardening branch or an
// explicit usable strain, and the tendons covered by `prestrains` (bonded or not).
template <class Visit>
void for_each_pivot_a_element(const ConcreteSection& section, double s, double c,
                              std::span<const TendonPrestrain> prestrains, const Visit& visit) {
    for (const Bar& bar : section.bars) {
        if (!bar.steel.hardening && !bar.steel.explicit_eps_ud) continue;
        visit(UsableStrain{c * bar.y - s * bar.x, bar.steel.eps_ud});
    }
    const std::size_t count = std::min(prestrains.size(), section.tendons.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Tendon& tendon = section.tendons[i];
        visit(UsableStrain{c * tendon.y - s * tendon.x, tendon.strand.eps_ud, prestrains[i].eps_p0});
    }
}

// Whether any element takes part in the pivot-A test.
bool has_pivot_a_elements(const ConcreteSection& section, std::span<const TendonPrestrain> prestrains);

// The pivot-A test of the plane eps0 + chi y' (levels of orientation (s, c)): the
// element in tension with the largest ratio of its total strain to its usable
// strain (bars first, then tendons, in section order; the first of equal ratios),
// when that ratio passes 1.000000000001; none otherwise.
std::optional<PivotAElement> pivot_a_element(const ConcreteSection& section, double s, double c,
                                             std::span<const TendonPrestrain> prestrains, double eps0, double chi);

// The element that the plane eps0 + chi y' (without prestrain) takes furthest past
// its limit, by the ratio of its strain to its limit, when that ratio passes
// 1.000000000001; none otherwise. Scaled about its neutral axis, a plane reaches
// the limit of that element first.
std::optional<PivotAElement> passed_element(const ConcreteSection& section, double s, double c,
                                            std::span<const TendonPrestrain> prestrains, double eps0, double chi);

// The curvature of the pivot-A plane through `element` whose axial residual
// `residual(chi)` vanishes, by bisection down to 1e-15. The planes first span 0 (the
// uniform plane) to -max(|limit|, 1e-6) / (1e-6 h), `depth` being h. A steel law
// that keeps gaining stress (an inclined top branch) turns the residual back over
// that span, which then holds no root or one whose strain at `top`, the most
// compressed level, lies past -eps_cu (a positive magnitude): a plane of pivot B,
// not of pivot A. The search then spans the plane with -eps_cu at `top` to 0, in two
// parts split at the plane with zero strain at `top`, about which the residual may
// turn: the planes that compress the concrete first, as they carry the larger
// moment. None when the residual keeps its sign over those planes.
template <class Residual>
std::optional<double> pivot_a_curvature(const PivotAElement& element, double top, double depth, double eps_cu,
                                        const Residual& residual) {
    const double r_zero = residual(0.0);
    const double chi_min = -std::max(std::fabs(element.limit), 1e-6) / (1e-6 * depth);
    if (r_zero * residual(chi_min) <= 0.0) {
        // The end that starts at chi = 0 keeps its residual.
        const double chi = bisect(0.0, chi_min, r_zero, 1e-15, residual);
        if (element.limit + chi * (top - element.level) >= -eps_cu * (1.0 + 1e-9)) return chi;
    }
    const double chi_open = -element.limit / (top - element.level);
    const double chi_crushed = -(eps_cu + element.limit) / (top - element.level);
    if (!(chi_open < 0.0) || !std::isfinite(chi_crushed)) return std::nullopt;
    const double r_open = residual(chi_open);
    if (r_open * residual(chi_crushed) <= 0.0) return bisect(chi_open, chi_crushed, r_open, 1e-15, residual);
    if (r_zero * r_open <= 0.0) return bisect(0.0, chi_open, r_zero, 1e-15, residual);
    return std::nullopt;
}

// The pivot-A plane through `element` whose residual `residual(element, chi)`
// vanishes (pivot_a_curvature), and the element it goes through: where that plane
// takes another element past its limit, the plane through the element it takes
// furthest, each element tried once. None when an element has no such plane, or
// the plane through each passes another.
template <class Residual>
std::optional<std::pair<PivotAElement, double>> pivot_a_plane(const ConcreteSection& section, double s, double c,
                                                               std::span<const TendonPrestrain> prestrains,
                                                               PivotAElement element, double top, double depth,
                                                               double eps_cu, const Residual& residual) {
    std::vector<PivotAElement> tried;
    for (;;) {
        const std::optional<double> chi = pivot_a_curvature(
            element, top, depth, eps_cu, [&](double curvature) { return residual(element, curvature); });
        if (!chi) return std::nullopt;
        const double eps0 = element.eps0(*chi);
        const std::optional<PivotAElement> passed = passed_element(section, s, c, prestrains, eps0, *chi);
        if (!passed) return std::pair{element, *chi};
        tried.push_back(element);
        if (std::find(tried.begin(), tried.end(), *passed) != tried.end()) return std::nullopt;
        element = *passed;
    }
}

}  // namespace korval
