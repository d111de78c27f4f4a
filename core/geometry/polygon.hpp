// The single-material region: polygons with holes, rings stored closed (mm).
#pragma once

#include <vector>

#include "point.hpp"

namespace korval {

// A closed ring: the last point repeats the first.
using Ring = std::vector<Point>;

struct Polygon {
    Ring exterior;            // counter-clockwise
    std::vector<Ring> holes;  // clockwise, each inside the exterior
};

// The region record. Invariants of every Geometry that leaves the engine: net area
// above 1e-9 mm^2, exteriors counter-clockwise, holes clockwise. Never changed once
// built; operations return new ones.
struct Geometry {
    std::vector<Polygon> polygons;
};

}  // namespace korval
