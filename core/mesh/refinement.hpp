// Delaunay refinement above the constrained triangulation: repeatedly take the next
// bad element (an encroached constraint edge first, else the worst bad triangle),
// choose its refinement point, and insert it.
#pragma once

#include <cstdint>
#include <vector>

#include "delaunay.hpp"
#include "quality.hpp"

namespace korval::cdt {

// The triangles refinement works on; the others are left as they are.
enum class RefinedFaces : std::uint8_t {
    Inside,    // inside by crossing parity: the interior of a region's rings
    Enclosed,  // enclosed by constraint edges, whatever the parity (overlapping and
               // nested rings of several regions); what lies outside them all is left
    All,       // every finite triangle
};

struct RefineOptions {
    QualityCriteria criteria;
    // Refinement stops, incomplete, when it would add a vertex beyond this many.
    std::uint64_t max_added_vertices = 0;
    RefinedFaces faces = RefinedFaces::Inside;
};

struct RefineOutcome {
    // False when refinement stopped at the vertex cap, or left a triangle above the
    // maximum area that it could not split.
    bool completed = true;
    std::uint64_t added_vertices = 0;
    // Faces left out (none for RefinedFaces::All), by face index (0 is the unbounded face; see
    // ConstrainedDelaunay::finite_triangles), ascending.
    std::vector<std::size_t> excluded_faces;
};

// Refines until no triangle in the domain is too large or too skinny, and no
// constraint edge is encroached (a vertex of a domain triangle inside its diametral
// circle). Encroached edges are split first, at concentric shells about input
// vertices. A bad triangle's refinement point is its off-centre; when that point
// lies beyond a constraint edge or encroaches one, the edge is split instead. Edges
// of the convex hull are treated as constraint edges here.
// Triangles that cannot meet the angle bound are left as they are: a smallest angle
// that is an input angle (between two constraint edges); a shortest edge joining
// equidistant split points on two constraint edges that meet at an input angle below
// the wanted minimum; a shortest edge or height at the resolution of doubles (2^-36
// of the coordinates' magnitude, below which encroachment is not acted on either).
// Refinement therefore ends near small input angles instead of running to the cap.
RefineOutcome refine(ConstrainedDelaunay& triangulation, const RefineOptions& options);

}  // namespace korval::cdt
