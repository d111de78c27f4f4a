// The faces of a section that carry a zone's bars: edges of the outline, and in
// `Parois` mode edges of the holes, whose normal lies within the angular tolerance
// of the disposition's direction; and the runs of faces that carry one line of bars.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "geometry/point.hpp"
#include "rc/concrete_section.hpp"
#include "zone.hpp"

namespace korval {

struct PlacementFace {
    Point a;  // start and end, in contour order
    Point b;
    Point n;  // unit normal pointing into the concrete
    std::size_t ring = 0;  // 0 for the outline, 1 + its index for a hole
};

// Outer edges first, in contour order (the closing edge last), then the edges of
// each hole of at least three vertices. The direction test is made on the outward
// normal of the outline (oriented by the sign of its area, so a clockwise outline
// behaves like a counter-clockwise one) and on the normal of a hole edge pointing
// from the hole into the concrete. `Top` takes normals with n_y > cos(tolerance),
// `Bottom` n_y < -cos(tolerance), `Side` |n_x| > cos(tolerance).
std::vector<PlacementFace> select_placement_faces(const ConcreteSection& section, Disposition disposition,
                                                  WallMode mode, double devap_deg);

// For `Top` (`Bottom`), the outer faces whose highest (lowest) point lies within
// `reach` of the highest (lowest) outer face: the underside of a flange above the
// soffit is no bottom face. Hole faces, and every face of `Side`, are kept.
std::vector<PlacementFace> faces_within_reach(std::span<const PlacementFace> faces, Disposition disposition,
                                              double reach);

// Faces joined end to end along one ring, in contour order, whose directions turn
// by at most `max_run_turn` in all: the facets of a polygonal arc make one run, so
// their bars keep the pitch from facet to facet.
using FaceRun = std::vector<PlacementFace>;

inline constexpr double max_run_turn = 0.7853981633974483;  // pi / 4 (radians)

// The faces in runs, in face order; a run that closes over the start of its ring
// begins after the ring's last break.
std::vector<FaceRun> chain_faces(std::span<const PlacementFace> faces);

// The turn from the direction of `from` to that of `to` (radians, either sign).
double face_turn(const PlacementFace& from, const PlacementFace& to);

}  // namespace korval
