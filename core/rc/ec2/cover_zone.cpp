#include "cover_zone.hpp"

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "geometry/circle_crossings.hpp"
#include "rc/concrete_domain.hpp"
#include "rc/stress_state.hpp"

namespace korval {

namespace {

constexpr double zone_radius = 100.0;  // mm, boundary included
// A point worked out on a zone's circle lands a few ulps off its radius: within a
// billionth of the radius it lies on the circle, the edge the zone and the concrete
// outside it share.
constexpr double circle_band = zone_radius * 1e-9;
constexpr double tolerance = 1e-9;  // MPa

// The largest stress of a plane over the concrete within the zone (the discs of
// radius 100 mm about the tendons) and over the concrete outside it. A plane's
// stress is linear, so over either region it peaks at a corner of the region's
// boundary or where an arc of it turns: at a contour vertex, where a circle crosses
// a contour edge or another circle, or at a circle's point farthest up the
// gradient. Every such point that lies in the concrete is a candidate; one on a
// circle counts for both regions.
struct ZoneMaxima {
    const ConcreteSection& section;
    StrainPlane plane;
    double modulus;
    double concrete_tolerance;
    double zone = -std::numeric_limits<double>::infinity();
    double outside = -std::numeric_limits<double>::infinity();

    double nearest_tendon(Point p) const {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Tendon& t : section.tendons) nearest = std::fmin(nearest, std::hypot(p.x - t.x, p.y - t.y));
        return nearest;
    }

    void candidate(Point p) {
        if (!in_concrete(section, p, concrete_tolerance)) return;
        const double stress = modulus * (plane.eps0 + plane.chi_x * p.x + plane.chi_y * p.y);
        const double nearest = nearest_tendon(p);  // +inf without tendons
        // fmax: a NaN stress leaves the maximum unchanged.
        if (nearest <= zone_radius + circle_band) zone = std::fmax(zone, stress);
        if (nearest >= zone_radius - circle_band) outside = std::fmax(outside, stress);
    }

    void contour(std::span<const Point> ring) {
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = ring[i];
            const Point b = ring[(i + 1) % n];
            candidate(a);
            for (const Tendon& t : section.tendons) {
                for (Point p : segment_circle_crossings(a, b, Point{t.x, t.y}, zone_radius)) candidate(p);
            }
        }
    }

    void circles() {
        const double gradient = std::hypot(plane.chi_x, plane.chi_y);
        const std::vector<Tendon>& tendons = section.tendons;
        for (std::size_t i = 0; i < tendons.size(); ++i) {
            const Point centre{tendons[i].x, tendons[i].y};
            candidate(centre);  // the whole zone when the plane is flat
            if (gradient > 0.0) {
                candidate(Point{centre.x + zone_radius * plane.chi_x / gradient,
                                centre.y + zone_radius * plane.chi_y / gradient});
            }
            for (std::size_t j = i + 1; j < tendons.size(); ++j) {
                const Point other{tendons[j].x, tendons[j].y};
                for (Point p : circle_circle_crossings(centre, zone_radius, other, zone_radius)) candidate(p);
            }
        }
    }
};

}  // namespace

Result<CoverZoneVerdict> check_cover_zone(const ConcreteSection& section, std::array<double, 3> actions,
                                          const PrestressState& prestress, const Reconciliation& reconciliation,
                                          double phi, double f_tlim_ze, double f_tlim_hze) {
    Result<StressState> state = elastic_uncracked_state_prestressed(section, actions, prestress, reconciliation, phi);
    if (!state.ok()) return std::move(state.error());
    ZoneMaxima maxima{section, state->plane, reconciled_modulus(reconciliation, section.concrete.e_cm, phi),
                      concrete_edge_tolerance(section)};
    maxima.contour(section.outer);
    for (const Contour& hole : section.holes) maxima.contour(hole);
    maxima.circles();

    CoverZoneVerdict v;
    v.sigma_t_zone = maxima.zone;
    v.f_tlim_ze = f_tlim_ze;
    v.sigma_t_outside = maxima.outside;
    v.f_tlim_hze = f_tlim_hze;
    v.ok = v.sigma_t_zone <= f_tlim_ze + tolerance && v.sigma_t_outside <= f_tlim_hze + tolerance;
    return v;
}

}  // namespace korval
