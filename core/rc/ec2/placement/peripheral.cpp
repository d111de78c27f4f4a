#include "peripheral.hpp"

#include <algorithm>
#include <cmath>

#include "group.hpp"

namespace korval {

namespace {

constexpr std::uint64_t min_peripheral_groups = 4;

const char* const no_fit = "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit";

// Every vertex moved towards the centroid by `offset` (a radial move, not a
// parallel offset of the edges).
Contour inset_ring(std::span<const Point> ring, Point centroid, double offset) {
    Contour inset;
    inset.reserve(ring.size());
    for (Point v : ring) {
        const double dx = centroid.x - v.x, dy = centroid.y - v.y;
        const double distance = std::fmax(std::hypot(dx, dy), 1e-12);
        inset.push_back({v.x + offset * (dx / distance), v.y + offset * (dy / distance)});
    }
    return inset;
}

Point ring_vertex_after(std::span<const Point> ring, std::size_t k) { return ring[(k + 1) % ring.size()]; }

double perimeter(std::span<const Point> ring) {
    double total = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point b = ring_vertex_after(ring, k);
        total += std::hypot(b.x - ring[k].x, b.y - ring[k].y);
    }
    return total;
}

// n groups at arc lengths 0, s, 2s, ... from the ring's first vertex.
std::vector<Point> walk_ring(std::span<const Point> ring, std::uint64_t n, double step) {
    std::vector<Point> positions;
    reserve_positions(positions, n);
    const std::size_t m = ring.size();
    auto edge_length = [&](std::size_t k) {
        const Point b = ring_vertex_after(ring, k);
        return std::fmax(std::hypot(b.x - ring[k].x, b.y - ring[k].y), 1e-12);
    };
    std::size_t k = 0;
    double start = 0.0;
    double length = edge_length(0);
    for (std::uint64_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) * step;
        while (t > start + length + 1e-9 && k + 1 < m) {
            start += length;
            ++k;
            length = edge_length(k);
        }
        const double tau = std::clamp((t - start) / length, 0.0, 1.0);
        const Point a = ring[k], b = ring_vertex_after(ring, k);
        positions.push_back({a.x + tau * (b.x - a.x), a.y + tau * (b.y - a.y)});
    }
    return positions;
}

}  // namespace

Result<PlacementResult> place_around_outline(const ConcreteSection& section, const ZoneSpec& zone, double required,
                                             double area_required) {
    const Point centroid = ring_centroid(section.outer);
    Result<std::vector<double>> catalogue = usable_catalogue_diameters(zone);
    if (!catalogue.ok()) return std::move(catalogue.error());
    if (section.outer.empty()) return placement_failure(no_fit);

    for (std::size_t index = 0; index < catalogue->size(); ++index) {
        const double phi = (*catalogue)[index];
        const GroupGeometry group = group_geometry(phi, zone);
        const Contour ring = inset_ring(section.outer, centroid, group.offset);
        const double p = perimeter(ring);
        if (!(p > 0.0)) continue;
        const std::uint64_t capacity = count_of(std::floor(p / group.pitch));
        const std::uint64_t n_req = groups_needed(required, group);
        if (n_req > std::max(capacity, min_peripheral_groups)) continue;

        const std::uint64_t n = std::max(n_req, min_peripheral_groups);
        const double step = p / static_cast<double>(n);
        Governing governing = Governing::SpacingMax;
        if (n > capacity && index + 1 == catalogue->size()) {
            governing = Governing::DiameterMax;
        } else if (step <= 1.0001 * group.pitch) {
            governing = Governing::SpacingMin;
        }
        std::vector<BarLayout> layers;
        layers.push_back(BarLayout{walk_ring(ring, n, step), phi, n, bars_per_group(zone), step, 0});
        return PlacementResult{std::move(layers), static_cast<double>(n) * group.area, area_required, phi,
                               governing};
    }
    return placement_failure(no_fit);
}

}  // namespace korval
