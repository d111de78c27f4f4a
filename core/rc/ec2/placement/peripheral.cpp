#include "peripheral.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "geometry/clipper_adapter.hpp"
#include "geometry/offset.hpp"
#include "geometry/planar.hpp"
#include "geometry/region.hpp"
#include "group.hpp"
#include "rc/section_properties.hpp"

namespace korval {

namespace {

constexpr std::uint64_t min_peripheral_groups = 4;

const char* const no_fit = "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit";

using Edge = std::pair<Point, Point>;

// The concrete: the outline less the holes of three vertices or more.
Result<Geometry> concrete_region(const ConcreteSection& section) {
    std::vector<Contour> holes;
    for (const Contour& hole : section.holes) {
        if (hole.size() >= 3) holes.push_back(hole);
    }
    return build_geometry({section.outer}, holes);
}

// The edges of the inset outline (the exteriors of the region offset inwards), in
// the outline's orientation, starting at the inset corner nearest to the outline's
// first vertex; several exteriors (a region cut in two by the offset) follow one
// another, that one first.
std::vector<Edge> inset_outline_edges(const Geometry& inset, const ConcreteSection& section) {
    const bool counter_clockwise = shoelace_sum(section.outer) > 0.0;
    const Point first = section.outer.front();
    std::vector<std::vector<Point>> rings;
    std::size_t start_ring = 0, start_corner = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Polygon& polygon : inset.polygons) {
        const std::span<const Point> corners = ring_corners(polygon.exterior);
        std::vector<Point> ring(corners.begin(), corners.end());
        if (!counter_clockwise) std::reverse(ring.begin(), ring.end());
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const double d = std::hypot(ring[i].x - first.x, ring[i].y - first.y);
            if (d < nearest) {
                nearest = d;
                start_ring = rings.size();
                start_corner = i;
            }
        }
        rings.push_back(std::move(ring));
    }
    std::vector<Edge> edges;
    if (rings.empty()) return edges;
    std::vector<Point>& start = rings[start_ring];
    std::rotate(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(start_corner), start.end());
    std::swap(rings.front(), start);
    for (const std::vector<Point>& ring : rings) {
        for (std::size_t k = 0; k < ring.size(); ++k) edges.emplace_back(ring[k], ring[(k + 1) % ring.size()]);
    }
    return edges;
}

// An upper bound of the inset outline's length at a distance `offset`, to pass over
// a diameter without offsetting: each straight piece of the inset runs along an
// edge of the region moved inwards and is no longer than it; each round piece turns
// about a reflex corner of the region, by less than half a turn.
class InsetLengthBound {
public:
    explicit InsetLengthBound(const Geometry& region) {
        for (const Polygon& polygon : region.polygons) {
            add(polygon.exterior);
            for (const Ring& hole : polygon.holes) add(hole);
        }
    }

    double at(double offset) const { return edges_ + std::numbers::pi * offset * static_cast<double>(reflex_corners_); }

private:
    // The region lies left of each of its rings (exteriors counter-clockwise, holes
    // clockwise): a corner turning right is reflex.
    void add(std::span<const Point> closed) {
        const std::span<const Point> ring = ring_corners(closed);
        const std::size_t m = ring.size();
        for (std::size_t i = 0; i < m; ++i) {
            const Point a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
            edges_ += std::hypot(c.x - b.x, c.y - b.y);
            if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < 0.0) ++reflex_corners_;
        }
    }

    double edges_ = 0.0;
    std::size_t reflex_corners_ = 0;
};

double perimeter(std::span<const Edge> edges) {
    double total = 0.0;
    for (const auto& [a, b] : edges) total += std::hypot(b.x - a.x, b.y - a.y);
    return total;
}

// n groups at arc lengths 0, s, 2s, ... from the start of the first edge.
std::vector<Point> walk_edges(std::span<const Edge> edges, std::uint64_t n, double step) {
    std::vector<Point> positions;
    reserve_positions(positions, n);
    auto edge_length = [&](std::size_t k) {
        const auto& [a, b] = edges[k];
        return std::fmax(std::hypot(b.x - a.x, b.y - a.y), 1e-12);
    };
    std::size_t k = 0;
    double start = 0.0;
    double length = edge_length(0);
    for (std::uint64_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) * step;
        while (t > start + length + 1e-9 && k + 1 < edges.size()) {
            start += length;
            ++k;
            length = edge_length(k);
        }
        const double tau = std::clamp((t - start) / length, 0.0, 1.0);
        const auto& [a, b] = edges[k];
        positions.push_back({a.x + tau * (b.x - a.x), a.y + tau * (b.y - a.y)});
    }
    return positions;
}

}  // namespace

Result<PlacementResult> place_around_outline(const ConcreteSection& section, const SectionObstacles& obstacles,
                                             const ZoneSpec& zone, double required, double area_required) {
    Result<std::vector<double>> catalogue = usable_catalogue_diameters(zone);
    if (!catalogue.ok()) return std::move(catalogue.error());
    if (section.outer.empty()) return placement_failure(no_fit);
    Result<Geometry> region = concrete_region(section);
    if (!region.ok()) return placement_failure(no_fit);

    const std::uint64_t nb = bars_per_group(zone);
    const InsetLengthBound longest(*region);
    for (std::size_t index = 0; index < catalogue->size(); ++index) {
        const double phi = (*catalogue)[index];
        const GroupGeometry group = group_geometry(phi, zone);
        const std::uint64_t n_req = groups_needed(required, group);
        // More groups than the longest inset could hold: the test below would refuse them.
        if (n_req > std::max(count_of(std::floor(longest.at(group.offset) / group.pitch)), min_peripheral_groups)) {
            continue;
        }
        Result<Geometry> inset = offset_geometry(*region, -group.offset, max_offset_steps_per_turn);
        if (!inset.ok()) continue;
        const std::vector<Edge> edges = inset_outline_edges(*inset, section);
        const double p = perimeter(edges);
        if (!(p > 0.0)) continue;
        const std::uint64_t capacity = count_of(std::floor(p / group.pitch));
        if (n_req > std::max(capacity, min_peripheral_groups)) continue;

        const std::uint64_t n = std::max(n_req, min_peripheral_groups);
        const double step = p / static_cast<double>(n);
        const BarClearance clearance(obstacles, zone.rules, phi, nb);
        std::vector<Point> positions = walk_edges(edges, n, step);
        for (Point& position : positions) position = clearance.settled(position);
        std::vector<BarLayout> layers;
        layers.push_back(BarLayout{std::move(positions), phi, n, nb, step, 0});
        if (!clearance.keeps_clear(layers)) continue;

        Governing governing = Governing::SpacingMax;
        if (n > capacity && index + 1 == catalogue->size()) {
            governing = Governing::DiameterMax;
        } else if (step <= 1.0001 * group.pitch) {
            governing = Governing::SpacingMin;
        }
        return PlacementResult{std::move(layers), static_cast<double>(n) * group.area, area_required, phi,
                               governing};
    }
    return placement_failure(no_fit);
}

}  // namespace korval
