// The conforming mesher of several regions: one triangulation of all region rings,
// snapped to one vertex pool, refined to the coarsest size, then repeated with the
// centroids of the elements still too large for their region as extra vertices
// (at most 24 passes). Each element is tagged with the first region whose polygons
// hold its corner centroid. `options.max_area` is not read.
//
// Errors: "non-positive material area: no regions to mesh"; "mesh refinement did
// not converge: region <r> max_area=<size> is not a finite element area" (a size
// that is NaN or infinite, before any meshing); "mesh refinement did not converge:
// composite per-region sizing did not converge" (a size at or below 0, no size
// above 0, or elements still too large after 24 passes); "degenerate
// polygon: constraint ring: " and the triangulator's reason; "mesh refinement did
// not converge: composite mesh exceeded ..." (vertex cap); "empty mesh: no interior
// triangles after refinement". A size list of another length than the region list
// is an internal failure. Sizes whose mesh could not fit in physical memory throw
// MemoryExhausted before any meshing (memory_estimate.hpp). The regions are meshed
// in their common local frame (geometry/local_frame.hpp).
#pragma once

#include <span>
#include <vector>

#include "error.hpp"
#include "geometry/material.hpp"
#include "geometry/polygon.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// All regions meshed at once: one conforming Tri6 mesh whose `regions` entry is the region index.
Result<Mesh> mesh_regions(std::span<const Geometry> regions, std::span<const double> max_areas, const MeshOptions& options);
// The same for resolved material regions (geometry of each MaterialRegion), left
// in the regions' local frame.
Result<LocalMesh> mesh_composite_regions(std::span<const MaterialRegion> regions, std::span<const double> max_areas,
                                         const MeshOptions& options);
// The geometry of each region, in region order.
std::vector<Geometry> region_geometries(std::span<const MaterialRegion> regions);

// mesh_regions, telling through `passes` how many triangulations it made (for tests
// and benchmarks).
Result<Mesh> mesh_regions(std::span<const Geometry> regions, std::span<const double> max_areas,
                          const MeshOptions& options, int& passes);
// mesh_regions, left in the regions' local frame (mesh_origin).
Result<LocalMesh> mesh_regions_local(std::span<const Geometry> regions, std::span<const double> max_areas,
                                     const MeshOptions& options, int& passes);

}  // namespace korval
