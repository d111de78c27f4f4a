#include "concrete_domain.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/measures.hpp"
#include "geometry/planar.hpp"
#include "text.hpp"

namespace korval {

namespace {

// How far a steel centre may sit beyond an edge of the concrete (mm): the round-off
// of positions worked out across the section and of outlines snapped to the boolean
// grid (about 1e-9 of the size), with room to spare, and of coordinates far from
// the origin.
double edge_tolerance(std::span<const Point> outer) {
    const Bounds box = bounds_of(outer);
    const double extent = std::fmax(box.xmax - box.xmin, box.ymax - box.ymin);
    double magnitude = 0.0;
    for (Point p : outer) magnitude = std::fmax(magnitude, std::fmax(std::fabs(p.x), std::fabs(p.y)));
    return 1e-8 * extent + 1e-12 * magnitude;
}

// Whether p lies on `side` of the ring (Inside or Outside) farther than the
// tolerance from its edges.
bool beyond_edge(Point p, std::span<const Point> ring, RingSide side, double tolerance) {
    return locate_point_in_ring(p, ring) == side && distance_to_ring(p, ring) > tolerance;
}

EngineError outside(std::string_view kind, std::size_t index, Point p, const std::string& where) {
    return engine_error(EngineErrorKind::PointOutsideSectionDomain,
                        std::string(kind) + " " + std::to_string(index) + " at (" + plain_decimal(p.x) + ", " +
                            plain_decimal(p.y) + ") lies " + where);
}

}  // namespace

Status require_in_concrete(const ConcreteSection& section, std::span<const Point> positions,
                           std::string_view kind, std::size_t first_index) {
    const double tolerance = edge_tolerance(section.outer);
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const Point p = positions[k];
        if (beyond_edge(p, section.outer, RingSide::Outside, tolerance)) {
            return outside(kind, first_index + k, p, "outside the outline");
        }
        for (std::size_t h = 0; h < section.holes.size(); ++h) {
            if (beyond_edge(p, section.holes[h], RingSide::Inside, tolerance)) {
                return outside(kind, first_index + k, p, "in hole " + std::to_string(h));
            }
        }
    }
    return success();
}

Status require_void_clear_of_steel(const ConcreteSection& section, std::span<const Point> hole) {
    const double tolerance = edge_tolerance(section.outer);
    auto clear = [&](const auto& elements, std::string_view kind) -> Status {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Point p{elements[i].x, elements[i].y};
            if (beyond_edge(p, hole, RingSide::Inside, tolerance)) {
                return outside(kind, i, p, "in the new hole");
            }
        }
        return success();
    };
    if (Status bars = clear(section.bars, "bar"); !bars.ok()) return bars;
    return clear(section.tendons, "tendon");
}

}  // namespace korval
