// The faces of a section that carry a zone's bars: edges of the outline, and in
// `Parois` mode edges of the holes, whose normal lies within the angular tolerance
// of the disposition's direction.
#pragma once

#include <vector>

#include "geometry/point.hpp"
#include "rc/concrete_section.hpp"
#include "zone.hpp"

namespace korval {

struct PlacementFace {
    Point a;  // start and end, in contour order
    Point b;
    Point n;  // unit normal pointing into the concrete
};

// Outer edges first, in contour order (the closing edge last), then the edges of
// each hole of at least three vertices. The direction test is made on the outward
// normal of the outline (oriented by the sign of its area, so a clockwise outline
// behaves like a counter-clockwise one) and on the normal of a hole edge pointing
// from the hole into the concrete. `Top` takes normals with n_y > cos(tolerance),
// `Bottom` n_y < -cos(tolerance), `Side` |n_x| > cos(tolerance).
std::vector<PlacementFace> select_placement_faces(const ConcreteSection& section, Disposition disposition,
                                                  WallMode mode, double devap_deg);

}  // namespace korval
