// Measures and read-back of a region: net area, perimeter, bounds, contours (mm).
#pragma once

#include <span>
#include <vector>

#include "point.hpp"
#include "polygon.hpp"

namespace korval {

// The net area (mm^2): per polygon |exterior| less its holes, summed. The list
// form serves polygon lists that are not (yet) a Geometry.
double geometry_area(const Geometry& geometry);
double geometry_area(std::span<const Polygon> polygons);

// Summed length of the exterior rings, closing edges included; holes are not
// counted.
double polygons_perimeter(std::span<const Polygon> polygons);
double geometry_perimeter(const Geometry& geometry);

struct Bounds {
    double xmin = 0.0;
    double ymin = 0.0;
    double xmax = 0.0;
    double ymax = 0.0;
};

// Box of the points, NaN coordinates passed over; for no points the empty box
// (+inf minima, -inf maxima), which `add_bounds` leaves as it finds it.
Bounds bounds_of(std::span<const Point> points);
// Widens `box` to hold `other`.
void add_bounds(Bounds& box, const Bounds& other);

// Box of every point of every contour (the empty box for none).
Bounds contours_bounds(std::span<const Contour> contours);

// Box of every point of every ring, holes included (the empty box for none): the
// holes of operands that are not yet a Geometry need not lie inside an exterior.
Bounds polygons_bounds(std::span<const Polygon> polygons);

// Box of every point of every exterior ring; holes lie inside and are not read.
// Polygons without exterior points are skipped; none at all is an internal
// failure ("non-empty region"): every valid Geometry has a positive area.
Bounds exterior_bounds(std::span<const Polygon> polygons);
Bounds geometry_bounds(const Geometry& geometry);

// Every exterior, then every hole, each without its repeated closing point.
struct GeometryContours {
    std::vector<Contour> outers;
    std::vector<Contour> holes;
};
GeometryContours geometry_contours(const Geometry& geometry);

}  // namespace korval
