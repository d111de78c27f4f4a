// Which law each concrete ring of a section adds or removes, resolved once per
// section, and the reference point of its integrals.
#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/planar.hpp"
#include "geometry/measures.hpp"
#include "resultants.hpp"
#include "section_properties.hpp"

namespace korval {

namespace {

// Every vertex of `inner` inside `outer` or on its boundary.
bool holds(std::span<const Point> outer, std::span<const Point> inner) {
    if (outer.size() < 3 || inner.empty()) return false;
    return std::all_of(inner.begin(), inner.end(), [&](Point p) {
        return locate_point_in_ring(p, outer) != RingSide::Outside;
    });
}

// The smallest region holding `ring` (the earliest of equal areas), skipping
// region `self` and, when `self` is a region, a later region that `self` holds in
// turn: of two regions that hold each other only the earlier contains the later.
std::optional<std::size_t> container_of(const ConcreteSection& section, std::span<const Point> ring,
                                        std::optional<std::size_t> self) {
    std::optional<std::size_t> best;
    double best_area = 0.0;
    for (std::size_t q = 0; q < section.regions.size(); ++q) {
        if (self && q == *self) continue;
        const Contour& candidate = section.regions[q].polygon;
        if (!holds(candidate, ring)) continue;
        if (self && q > *self && holds(ring, candidate)) continue;
        const double area = std::fabs(shoelace_sum(candidate) / 2.0);
        if (!best || area < best_area) {
            best = q;
            best_area = area;
        }
    }
    return best;
}

}  // namespace

Point reference_point(std::span<const Point> ring) {
    const Bounds box = bounds_of(ring);  // NaN coordinates are passed over
    const Point centre{0.5 * (box.xmin + box.xmax), 0.5 * (box.ymin + box.ymax)};
    return std::isfinite(centre.x) && std::isfinite(centre.y) ? centre : Point{};
}

SectionLayout section_layout(const ConcreteSection& section) {
    SectionLayout layout;
    fill_section_layout(section, layout);
    return layout;
}

void fill_section_layout(const ConcreteSection& section, SectionLayout& layout) {
    layout.layers.clear();
    layout.bars.clear();
    layout.tendons.clear();
    // Sums are taken about the middle of the outline's box: a section far from
    // the origin then integrates small coordinates, and only the final move to
    // the origin sees the large ones.
    layout.reference = reference_point(section.outer);
    const ConcreteMaterial* base = &section.concrete;
    auto law_of = [&](std::optional<std::size_t> region) {
        return region ? &section.regions[*region].material : base;
    };
    layout.layers.push_back(ConcreteLayer{section.outer, 1.0, base});
    // A void removes the concrete it lies in: the base, or the region holding it.
    for (const Contour& hole : section.holes) {
        layout.layers.push_back(ConcreteLayer{hole, -1.0, law_of(container_of(section, hole, std::nullopt))});
    }
    for (std::size_t r = 0; r < section.regions.size(); ++r) {
        const ConcreteRegion& region = section.regions[r];
        layout.layers.push_back(ConcreteLayer{region.polygon, 1.0, &region.material});
        layout.layers.push_back(ConcreteLayer{region.polygon, -1.0, law_of(container_of(section, region.polygon, r))});
    }
    for (const Bar& bar : section.bars) {
        layout.bars.push_back(SteelPoint{Point{bar.x, bar.y}, bar.area, bar.confined, &bar.steel});
    }
    for (const Tendon& t : section.tendons) {
        const double direction = tendon_direction_cosine(t);
        layout.tendons.push_back(TendonPoint{Point{t.x, t.y}, t.area, direction, &t.strand});
    }
}

}  // namespace korval
