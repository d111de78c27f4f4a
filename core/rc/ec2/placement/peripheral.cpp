#include "peripheral.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <queue>
#include <span>
#include <utility>

#include "axis_lines.hpp"
#include "geometry/clipper_adapter.hpp"
#include "geometry/offset.hpp"
#include "geometry/planar.hpp"
#include "geometry/region.hpp"
#include "group.hpp"
#include "outline_walk.hpp"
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

// The rings of the inset outline (the exteriors of the region offset inwards), in
// the outline's orientation, without repeated points; the first starts at the inset
// corner nearest to the outline's first vertex, and several exteriors (a region cut
// in two by the offset) follow it.
std::vector<std::vector<Point>> inset_outline_rings(const Geometry& inset, const ConcreteSection& section) {
    const bool counter_clockwise = shoelace_sum(section.outer) > 0.0;
    const Point first = section.outer.front();
    std::vector<std::vector<Point>> rings;
    std::size_t start_ring = 0, start_corner = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Polygon& polygon : inset.polygons) {
        std::vector<Point> ring;
        for (Point p : ring_corners(polygon.exterior)) {
            if (ring.empty() || !(p == ring.back())) ring.push_back(p);
        }
        while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
        if (ring.empty()) continue;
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
    if (rings.empty()) return rings;
    std::vector<Point>& start = rings[start_ring];
    std::rotate(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(start_corner), start.end());
    std::swap(rings.front(), start);
    return rings;
}

// The rings' edges, ring after ring.
std::vector<Edge> ring_edges(std::span<const std::vector<Point>> rings) {
    std::vector<Edge> edges;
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

// n groups at arc lengths 0, s, 2s, ... from the start of the first edge, in
// place of `positions`.
void walk_edges(std::span<const Edge> edges, std::uint64_t n, double step, std::vector<Point>& positions) {
    positions.clear();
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
}

// The stretches of the inset rings from corner to corner, in ring order, each
// starting at its corner; a ring without corners is one stretch from its first
// vertex round to it.
std::vector<BarAxisLine> corner_to_corner(std::span<const std::vector<Point>> rings) {
    std::vector<BarAxisLine> sides;
    for (const std::vector<Point>& ring : rings) {
        const std::size_t m = ring.size();
        std::vector<std::size_t> corners = ring_corner_indices(ring);
        if (corners.empty()) corners.push_back(0);
        for (std::size_t j = 0; j < corners.size(); ++j) {
            const std::size_t from = corners[j];
            const std::size_t to = corners[(j + 1) % corners.size()];
            const std::size_t span = to > from ? to - from : to + m - from;  // a lone corner spans its ring
            BarAxisLine side{{ring[from]}, 0.0, 1.0};
            for (std::size_t k = 1; k <= span; ++k) {
                const Point q = ring[(from + k) % m], last = side.points.back();
                side.usable += std::hypot(q.x - last.x, q.y - last.y);
                side.points.push_back(q);
            }
            sides.push_back(std::move(side));
        }
    }
    return sides;
}

// n groups from corner to corner, in place of `positions`: one at the start of
// every stretch, the rest given one by one to the stretch whose groups stand
// furthest apart with one more, which makes the least spacing as large as any
// sharing can; each stretch's groups stand evenly along it. Gives that least
// spacing, or none when the stretches outnumber the groups or the groups would
// stand less than `pitch` apart.
std::optional<double> walk_corners(std::span<const BarAxisLine> sides, std::uint64_t n, double pitch,
                                   std::vector<Point>& positions) {
    if (sides.empty() || n < sides.size()) return std::nullopt;
    std::vector<std::uint64_t> shares(sides.size(), 1);
    auto spacing = [&](std::size_t i) { return sides[i].usable / static_cast<double>(shares[i]); };
    auto with_one_more = [&](std::size_t i) { return sides[i].usable / static_cast<double>(shares[i] + 1); };
    std::priority_queue<std::pair<double, std::size_t>> widest;
    for (std::size_t i = 0; i < sides.size(); ++i) widest.emplace(with_one_more(i), i);
    for (std::uint64_t left = n - sides.size(); left > 0; --left) {
        const std::size_t i = widest.top().second;
        widest.pop();
        ++shares[i];
        widest.emplace(with_one_more(i), i);
    }
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < sides.size(); ++i) least = std::fmin(least, spacing(i));
    // Lengths summed along a stretch may fall short of an exact pitch by rounding.
    if (!(least >= pitch * (1.0 - 1e-9))) return std::nullopt;
    positions.clear();
    reserve_positions(positions, n);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        for (std::uint64_t j = 0; j < shares[i]; ++j) {
            positions.push_back(point_at(sides[i], static_cast<double>(j) * spacing(i)));
        }
    }
    return least;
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
    std::vector<Point> positions;  // the layout tried, from count to count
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
        const std::vector<std::vector<Point>> rings = inset_outline_rings(*inset, section);
        const std::vector<Edge> edges = ring_edges(rings);
        const double p = perimeter(edges);
        if (!(p > 0.0)) continue;
        const std::uint64_t capacity = count_of(std::floor(p / group.pitch));
        const std::uint64_t most = std::max(capacity, min_peripheral_groups);
        if (n_req > most) continue;

        const BarClearance clearance(obstacles, zone.rules, phi, nb);
        const std::vector<BarAxisLine> sides = corner_to_corner(rings);
        auto kept_clear = [&](std::uint64_t n, double spacing) -> std::optional<std::vector<BarLayout>> {
            // Each group alone first: one that does not stand clear ends the check early.
            for (Point& position : positions) {
                position = clearance.settled(position);
                if (!clearance.stands_clear(position)) return std::nullopt;
            }
            if (!clearance.stand_apart(positions)) return std::nullopt;
            return std::vector<BarLayout>{BarLayout{positions, phi, n, nb, spacing, 0}};
        };
        auto placed = [&](std::vector<BarLayout> layers) {
            const std::uint64_t n = layers.front().n_bars;
            const double spacing = layers.front().pitch;
            Governing governing = Governing::SpacingMax;
            if (n > capacity && index + 1 == catalogue->size()) {
                governing = Governing::DiameterMax;
            } else if (spacing <= 1.0001 * group.pitch) {
                governing = Governing::SpacingMin;
            }
            return PlacementResult{std::move(layers), static_cast<double>(n) * group.area, area_required, phi,
                                   governing};
        };
        // The groups needed, evenly along the outline from its first corner, else from
        // corner to corner; then as many more as the outline holds, one at a time:
        // equal steps may bring two groups across a corner closer than a larger count
        // does.
        for (std::uint64_t n = std::max(n_req, min_peripheral_groups);; ++n) {
            const double step = p / static_cast<double>(n);
            walk_edges(edges, n, step, positions);
            std::optional<std::vector<BarLayout>> layers = kept_clear(n, step);
            if (!layers) {
                if (std::optional<double> spacing = walk_corners(sides, n, group.pitch, positions)) {
                    layers = kept_clear(n, *spacing);
                }
            }
            if (layers) return placed(std::move(*layers));
            if (n >= most) break;
        }
        // A bar, a duct or a leg too narrow for two breaks every such layout: the
        // groups needed step over what blocks the outline, the pitch or more apart
        // along it (the equal step where it holds fewer than four at the pitch). The
        // diameter gives way only when no such layout is found.
        const std::uint64_t n = std::max(n_req, min_peripheral_groups);
        const double gap = std::fmin(group.pitch, p / static_cast<double>(n)) * (1.0 - 1e-9);
        if (std::optional<OutlineLayout> walked = walk_round_outline(rings, clearance, n, gap)) {
            const double spacing = std::isfinite(walked->least_gap) ? walked->least_gap : p;
            return placed({BarLayout{std::move(walked->positions), phi, n, nb, spacing, 0}});
        }
    }
    return placement_failure(no_fit);
}

}  // namespace korval
