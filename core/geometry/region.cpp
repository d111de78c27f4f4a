#include "region.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "clipper_adapter.hpp"
#include "exact_range.hpp"
#include "measures.hpp"
#include "planar.hpp"
#include "ring_locator.hpp"
#include "text.hpp"

namespace korval {

namespace {

// Points closer than this (mm) are one point, and a vertex this close to a ring
// counts as on it, when contours are read by nesting.
constexpr double nesting_distance = 1e-9;

EngineError non_finite_coordinate() {
    return engine_error(EngineErrorKind::DegeneratePolygon, "non-finite coordinate");
}

// Every point of the contours finite, and all of them together within the exact
// range: the boolean operations that follow put them on one grid.
Status require_exact_contours(std::initializer_list<const std::vector<Contour>*> lists) {
    Bounds box = bounds_of({});
    for (const std::vector<Contour>* list : lists) {
        for (const Contour& contour : *list) {
            if (!all_coordinates_finite(contour)) return non_finite_coordinate();
        }
        add_bounds(box, contours_bounds(*list));
    }
    return require_exact_range(box);
}

Result<Geometry> checked_region(std::vector<Polygon> polygons) {
    const double area = net_area(polygons);
    if (area > min_net_area) return Geometry{std::move(polygons)};
    if (area > 0.0) {  // a real region, only too small
        return engine_error(EngineErrorKind::NonPositiveMaterialArea,
                            "net area below the " + plain_decimal(min_net_area) +
                                " mm^2 the mesher resolves: the section is too small to analyse in mm; give its "
                                "coordinates in a smaller unit, such as micrometres");
    }
    return engine_error(EngineErrorKind::NonPositiveMaterialArea, "net area <= 0");
}

// Replaces `accumulated` by its combination with the single ring of `points`.
void combine_with_contour(std::vector<Polygon>& accumulated, std::span<const Point> points,
                          BooleanOp op) {
    const std::vector<Polygon> operand{Polygon{closed_ring(points), {}}};
    accumulated = polygon_boolean(accumulated, operand, op);
}

// Drops points within the nesting distance of the last kept one, then a last point
// within it of the first.
Contour cleaned_contour(const Contour& contour) {
    Contour kept;
    for (Point p : contour) {
        if (kept.empty() || std::hypot(p.x - kept.back().x, p.y - kept.back().y) > nesting_distance) {
            kept.push_back(p);
        }
    }
    if (kept.size() > 1 &&
        std::hypot(kept.back().x - kept.front().x, kept.back().y - kept.front().y) <= nesting_distance) {
        kept.pop_back();
    }
    return kept;
}

// Whether `outer` contains `inner`: every vertex of `inner` strictly inside `outer`
// or within the nesting distance of it, and at least one strictly inside. The
// vertices are taken in order and the test stops at the first that is neither.
bool contains(const RingLocator& outer, const Contour& inner) {
    bool strictly_inside = false;
    for (Point vertex : inner) {
        if (outer.locate(vertex) == RingSide::Inside) {
            strictly_inside = true;
        } else if (!outer.is_near(vertex)) {
            return false;
        }
    }
    return strictly_inside;
}

// depth(i): how many other contours contain contour i. A contour can only contain
// another whose box lies within its own box widened by the nesting distance (with
// a margin for rounding), so only such pairs are tested, found through the
// contours sorted by the left side of their boxes.
std::vector<std::size_t> nesting_depths(const std::vector<Contour>& contours) {
    const std::size_t n = contours.size();
    std::vector<Bounds> boxes;
    boxes.reserve(n);
    for (const Contour& contour : contours) boxes.push_back(bounds_of(contour));
    std::vector<std::size_t> by_left(n);
    for (std::size_t i = 0; i < n; ++i) by_left[i] = i;
    std::stable_sort(by_left.begin(), by_left.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].xmin < boxes[b].xmin; });

    std::vector<std::size_t> depth(n, 0);
    std::vector<std::unique_ptr<RingLocator>> locators(n);
    for (std::size_t j = 0; j < n; ++j) {
        const Bounds& outer = boxes[j];
        const double reach = 2.0 * nesting_distance +
                             4.0 * std::numeric_limits<double>::epsilon() *
                                 std::max({std::fabs(outer.xmin), std::fabs(outer.xmax),
                                           std::fabs(outer.ymin), std::fabs(outer.ymax)});
        auto first = std::lower_bound(by_left.begin(), by_left.end(), outer.xmin - reach,
                                      [&](std::size_t i, double x) { return boxes[i].xmin < x; });
        for (auto it = first; it != by_left.end() && boxes[*it].xmin <= outer.xmax + reach; ++it) {
            const std::size_t i = *it;
            const Bounds& inner = boxes[i];
            if (i == j || inner.xmax > outer.xmax + reach || inner.ymin < outer.ymin - reach ||
                inner.ymax > outer.ymax + reach) {
                continue;
            }
            if (!locators[j]) locators[j] = std::make_unique<RingLocator>(contours[j], nesting_distance);
            if (contains(*locators[j], contours[i])) ++depth[i];
        }
    }
    return depth;
}

Result<Geometry> boolean_region(const Geometry& receiver, const Geometry& other, BooleanOp op) {
    // Two regions each within the exact range may lie too far apart to share a grid.
    Bounds box = polygons_bounds(receiver.polygons);
    add_bounds(box, polygons_bounds(other.polygons));
    if (Status in_range = require_exact_range(box); !in_range) return std::move(in_range).error();
    return geometry_from_overlay(polygon_boolean(receiver.polygons, other.polygons, op));
}

}  // namespace

Result<Geometry> build_geometry(const std::vector<Contour>& outers,
                                const std::vector<Contour>& holes) {
    if (outers.empty()) {
        return engine_error(EngineErrorKind::NonPositiveMaterialArea, "no outer contours");
    }
    for (const auto* list : {&outers, &holes}) {
        for (const Contour& contour : *list) {
            if (contour.size() < 3) {
                return engine_error(EngineErrorKind::DegeneratePolygon,
                                    "contour has " + std::to_string(contour.size()) +
                                        " vertices (minimum 3)");
            }
        }
    }
    if (Status in_range = require_exact_contours({&outers, &holes}); !in_range) return std::move(in_range).error();

    std::vector<Polygon> accumulated;
    for (const Contour& outer : outers) combine_with_contour(accumulated, outer, BooleanOp::Union);
    for (const Contour& hole : holes) combine_with_contour(accumulated, hole, BooleanOp::Difference);
    return checked_region(std::move(accumulated));
}

double snapped_area_tolerance(std::span<const Contour> contours) {
    Bounds box = bounds_of({});
    double length = 0.0;
    for (const Contour& contour : contours) {
        add_bounds(box, bounds_of(contour));
        for (std::size_t k = 0; k < contour.size(); ++k) {
            const Point a = contour[k], b = contour[(k + 1) % contour.size()];
            length += std::hypot(b.x - a.x, b.y - a.y);
        }
    }
    // The grid has about 2^29 steps across the larger half-extent of the operands'
    // box; 2^-25 of the full extent is some 30 steps.
    const double extent = std::fmax(box.xmax - box.xmin, box.ymax - box.ymin);
    return std::fmax(min_net_area, length * extent * 0x1p-25);
}

Result<Geometry> simple_contour_region(std::span<const Point> contour) {
    const Contour ring(contour.begin(), contour.end());
    Result<Geometry> region = build_geometry({ring}, {});
    if (!region.ok()) return region;
    // A ring that crosses itself winds one way round part of its area and the other
    // way round the rest: its shoelace sum cancels what the region keeps.
    const double as_given = std::fabs(ring_signed_area(closed_ring(ring)));
    if (std::fabs(as_given - net_area(region->polygons)) > snapped_area_tolerance({&ring, 1})) {
        return engine_error(EngineErrorKind::DegeneratePolygon, "contour crosses itself");
    }
    return region;
}

Result<Geometry> geometry_from_contours(const std::vector<Contour>& contours) {
    if (contours.empty()) {
        return engine_error(EngineErrorKind::NonPositiveMaterialArea, "no contours");
    }
    if (Status in_range = require_exact_contours({&contours}); !in_range) return std::move(in_range).error();
    std::vector<Contour> cleaned;
    cleaned.reserve(contours.size());
    for (const Contour& contour : contours) cleaned.push_back(cleaned_contour(contour));
    for (const Contour& contour : cleaned) {
        if (contour.size() < 3) {
            return engine_error(EngineErrorKind::DegeneratePolygon,
                                "contour has " + std::to_string(contour.size()) +
                                    " distinct vertices (minimum 3)");
        }
    }

    const std::size_t n = cleaned.size();
    const std::vector<std::size_t> depth = nesting_depths(cleaned);

    // Shallow contours first, so a hole is cut from material already there and an
    // island inside it is added back afterwards.
    const std::size_t deepest = *std::max_element(depth.begin(), depth.end());
    std::vector<Polygon> accumulated;
    for (std::size_t d = 0; d <= deepest; ++d) {
        const BooleanOp op = d % 2 == 0 ? BooleanOp::Union : BooleanOp::Difference;
        for (std::size_t i = 0; i < n; ++i) {
            if (depth[i] == d) combine_with_contour(accumulated, cleaned[i], op);
        }
    }
    return checked_region(std::move(accumulated));
}

Result<Geometry> geometry_from_overlay(std::vector<Polygon> polygons) {
    // Affine images of huge regions may overflow; such a region is refused whole.
    if (!all_coordinates_finite(polygons)) return non_finite_coordinate();
    if (Status in_range = require_exact_range(polygons_bounds(polygons)); !in_range) {
        return std::move(in_range).error();
    }
    Result<Geometry> region = checked_region(std::move(polygons));
    if (region.ok()) {
        for (Polygon& polygon : region->polygons) orient_polygon(polygon);
    }
    return region;
}

double overlap_area(std::span<const Polygon> a, std::span<const Polygon> b) {
    return net_area(polygon_boolean(a, b, BooleanOp::Intersection));
}

Result<Geometry> geometry_union(const Geometry& receiver, const Geometry& other) {
    return boolean_region(receiver, other, BooleanOp::Union);
}

Result<Geometry> geometry_difference(const Geometry& receiver, const Geometry& other) {
    return boolean_region(receiver, other, BooleanOp::Difference);
}

Result<Geometry> geometry_intersection(const Geometry& receiver, const Geometry& other) {
    return boolean_region(receiver, other, BooleanOp::Intersection);
}

Result<Geometry> geometry_symmetric_difference(const Geometry& receiver, const Geometry& other) {
    return boolean_region(receiver, other, BooleanOp::SymmetricDifference);
}

}  // namespace korval
