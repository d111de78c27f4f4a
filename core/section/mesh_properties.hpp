// Properties of a mesh that has no outline behind it (an imported mesh): every
// value is integrated from the elements themselves.
//
// Units: mm, mm^2, mm^3 (section moduli), mm^4 (second moments). Each element counts
// as the straight-sided triangle of its corners, positively whatever its winding.
#pragma once

#include <cstdint>

#include "error.hpp"
#include "geometry/properties.hpp"
#include "mesh/mesh.hpp"
#include "section/warping_properties.hpp"

namespace korval {

// Area, centroid and centroidal second moments of the corner triangles. A corner
// index outside the node list is an internal failure.
PolygonMoments mesh_area_properties(const Mesh& mesh);

// Number of distinct region indices among the elements (0 without elements).
std::uint64_t mesh_region_count(const Mesh& mesh);

// Total straight length of the corner edges that belong to one element only: the
// outer boundary and the boundaries of holes. Mid-side nodes play no part.
double mesh_boundary_perimeter(const Mesh& mesh);

// The geometric property set of the mesh. The section moduli measure to the box of
// the nodes that elements use (corners and mid-side nodes): a node that no element
// references, as an arc centre left in an imported file, lies outside the section
// and must not set them.
GeometricResults mesh_geometric_properties(const Mesh& mesh);

// The warping property set solved on the mesh: weight 1.0 and Poisson's ratio `nu`
// for every element, regions ignored, nodes centred on (cx, cy) of `moments`, which
// must be mesh_area_properties of the mesh. Errors of the solve ("empty mesh: ",
// "singular warping system: ") and of the properties are returned unchanged.
Result<WarpingResults> mesh_warping_properties(const Mesh& mesh, const PolygonMoments& moments, double nu);

}  // namespace korval
