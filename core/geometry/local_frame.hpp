// The local frame of a region: the reference point about which its sums are made.
//
// Drawings come in site coordinates: a deck drawn 10 km from its survey origin has
// x near 1e7 mm. A second moment summed about the origin and moved to the centroid
// by subtracting A c^2 loses every digit the offset takes (at 1e7 mm, 40 % of ixx
// of a 200 x 100 rectangle), and a mesher working there rounds every point it adds
// to the spacing of doubles near 1e7. So every integral of a region's geometry or
// mesh is taken on coordinates relative to the region's reference point (polygon
// moments, mesh-integrated properties, the mesher, the composite sums, and every
// later integrator over section polygons, the concrete one included), and only the
// results are moved back to the global frame: centroids, node coordinates and
// stress points stay global.
//
// Two points serve, both from the box of the exterior rings:
// - for sums (region_reference), the centre of the box rounded to a multiple of the
//   power of two at or above the box's extent: every coordinate of the region then
//   subtracts exactly, and a region about the origin is summed about the origin
//   itself, its results unchanged to the bit;
// - for the mesher (mesh_origin), the centre itself: a section translated by an
//   amount exact in binary gets its origin translated by that same amount, hence
//   the same local coordinates, the same mesh and, solved in that frame, the same
//   shift-invariant results, bit for bit. Its coordinates subtract exactly too
//   when within a factor 2 of the centre (Sterbenz), as far from the origin.
#pragma once

#include <span>

#include "measures.hpp"
#include "point.hpp"
#include "polygon.hpp"

namespace korval {

// The reference point of sums over a region in `box` (above); the origin for a box
// that is empty or not finite.
Point box_reference(const Bounds& box);

// The reference point of a region's sums (the origin without exterior points).
Point region_reference(const Geometry& geometry);

// The frame of the mesher: the centre of the box of the exterior rings of one
// region, or of several meshed together (the origin without exterior points).
Point mesh_origin(const Geometry& geometry);
Point mesh_origin(std::span<const Geometry> regions);

inline Point to_local(Point p, Point reference) { return {p.x - reference.x, p.y - reference.y}; }
inline Point to_global(Point p, Point reference) { return {p.x + reference.x, p.y + reference.y}; }

// Every ring point moved into the frame of `reference`.
Geometry local_geometry(const Geometry& geometry, Point reference);

}  // namespace korval
