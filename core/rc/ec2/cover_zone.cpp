#include "cover_zone.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rc/stress_state.hpp"

namespace korval {

namespace {

constexpr double zone_radius = 100.0;  // mm, boundary included
// The point placed 100 mm up the gradient lands a few ulps off the radius: a sample
// less than a billionth of the radius beyond it still lies on the zone's edge.
constexpr double zone_reach = zone_radius * (1.0 + 1e-9);
constexpr double sample_step = 25.0;   // mm along the contours
constexpr double tolerance = 1e-9;     // MPa

// The running maxima of the two classes of samples.
struct ZoneMaxima {
    const ConcreteSection& section;
    StrainPlane plane;
    double modulus;
    double zone = -std::numeric_limits<double>::infinity();
    double outside = -std::numeric_limits<double>::infinity();

    bool in_zone(double x, double y) const {
        return std::any_of(section.tendons.begin(), section.tendons.end(),
                           [&](const Tendon& t) { return std::hypot(x - t.x, y - t.y) <= zone_reach; });
    }

    void sample(double x, double y) {
        const double stress = modulus * (plane.eps0 + plane.chi_x * x + plane.chi_y * y);
        double& maximum = in_zone(x, y) ? zone : outside;
        maximum = std::fmax(maximum, stress);  // a NaN stress leaves it unchanged
    }

    void sample_contour(const Contour& ring) {
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % n];
            const std::uint64_t k = cover_zone_edge_samples(std::hypot(b.x - a.x, b.y - a.y));
            for (std::uint64_t j = 0; j < k; ++j) {
                const double t = static_cast<double>(j) / static_cast<double>(k);
                sample(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
            }
        }
    }
};

}  // namespace

std::uint64_t cover_zone_edge_samples(double length) {
    const double count = std::ceil(length / sample_step);
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t k = 0;
    if (count >= 18446744073709551616.0) {  // 2^64: beyond every count
        k = largest;
    } else if (count > 0.0) {               // false for NaN
        k = static_cast<std::uint64_t>(count);
    }
    return std::max<std::uint64_t>(k, 1);
}

Result<CoverZoneVerdict> check_cover_zone(const ConcreteSection& section, std::array<double, 3> actions,
                                          const PrestressState& prestress, const Reconciliation& reconciliation,
                                          double phi, double f_tlim_ze, double f_tlim_hze) {
    Result<StressState> state = elastic_uncracked_state_prestressed(section, actions, prestress, reconciliation, phi);
    if (!state.ok()) return std::move(state.error());
    const StrainPlane plane = state->plane;
    ZoneMaxima maxima{section, plane, reconciled_modulus(reconciliation, section.concrete.e_cm, phi)};

    maxima.sample_contour(section.outer);
    for (const Contour& hole : section.holes) maxima.sample_contour(hole);

    // Each tendon's centre, and the point 100 mm from it up the strain gradient.
    const double gradient = std::hypot(plane.chi_x, plane.chi_y);
    for (const Tendon& t : section.tendons) {
        maxima.sample(t.x, t.y);
        if (gradient > 0.0) {
            maxima.sample(t.x + zone_radius * plane.chi_x / gradient, t.y + zone_radius * plane.chi_y / gradient);
        }
    }

    CoverZoneVerdict v;
    v.sigma_t_zone = maxima.zone;
    v.f_tlim_ze = f_tlim_ze;
    v.sigma_t_outside = maxima.outside;
    v.f_tlim_hze = f_tlim_hze;
    v.ok = v.sigma_t_zone <= f_tlim_ze + tolerance && v.sigma_t_outside <= f_tlim_hze + tolerance;
    return v;
}

}  // namespace korval
