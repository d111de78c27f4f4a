// Building `Geometry` regions, and the four boolean operations between them.
//
// Every routine that returns a Geometry checks its invariant: a net area above
// 1e-9 mm^2. A smaller positive one fails with "non-positive material area: net
// area below the 0.000000001 mm^2 the mesher resolves: ...", anything else, NaN
// included, with "non-positive material area: net area <= 0". Input coordinates must be finite ("degenerate polygon:
// non-finite coordinate" otherwise), and the points of each call, the operands of a
// boolean operation together, within the exact range of exact_range.hpp (its
// "degenerate polygon: " failure otherwise).
#pragma once

#include <span>
#include <vector>

#include "error.hpp"
#include "point.hpp"
#include "polygon.hpp"

namespace korval {

// Smallest net area (mm^2) of a valid region; a net area at or below it fails.
inline constexpr double min_net_area = 1e-9;

// The union of the outer contours minus the holes. Each contour needs three
// points; the result keeps the boolean engine's output as it is.
Result<Geometry> build_geometry(const std::vector<Contour>& outers,
                                const std::vector<Contour>& holes);

// How far snap rounding may move the net area of a region built from `contours`
// (mm^2): a few grid steps along every edge, and never below min_net_area.
double snapped_area_tolerance(std::span<const Contour> contours);

// The region bounded by one contour that is to be integrated as given, without
// the boolean engine (a concrete outline or void): the checks of `build_geometry`,
// then a ring that does not cross itself: its shoelace area must be the area of
// the region, within `snapped_area_tolerance`. Otherwise fails with "degenerate
// polygon: contour crosses itself".
Result<Geometry> simple_contour_region(std::span<const Point> contour);

// A region from a flat list of contours, holes found by nesting: a contour inside
// an odd number of others is a hole, inside an even number material.
Result<Geometry> geometry_from_contours(const std::vector<Contour>& contours);

// Checks boolean-engine results or affine images of them (coordinates finite and
// within the exact range, net area above the threshold), then orients every exterior counter-clockwise and
// every hole clockwise.
Result<Geometry> geometry_from_overlay(std::vector<Polygon> polygons);

// The net area (mm^2) of the intersection of two polygon sets, as the boolean
// engine snaps it on the grid of both; 0 when they do not overlap.
double overlap_area(std::span<const Polygon> a, std::span<const Polygon> b);

// receiver | other, receiver - other, receiver & other, receiver ^ other.
Result<Geometry> geometry_union(const Geometry& receiver, const Geometry& other);
Result<Geometry> geometry_difference(const Geometry& receiver, const Geometry& other);
Result<Geometry> geometry_intersection(const Geometry& receiver, const Geometry& other);
Result<Geometry> geometry_symmetric_difference(const Geometry& receiver, const Geometry& other);

}  // namespace korval
