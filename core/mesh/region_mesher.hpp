// The conforming mesher of several regions: one triangulation of all region rings,
// each element tagged with the region that contains it.
#pragma once

#include <span>

#include "error.hpp"
#include "geometry/material.hpp"
#include "geometry/polygon.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// All regions meshed at once: one conforming Tri6 mesh whose `regions` entry is the region index.
Result<Mesh> mesh_regions(std::span<const Geometry> regions, std::span<const double> max_areas, const MeshOptions& options);
// The same, telling through `passes` how many triangulations were made (for tests
// and benchmarks).
Result<Mesh> mesh_regions(std::span<const Geometry> regions, std::span<const double> max_areas,
                          const MeshOptions& options, int& passes);
// The same for resolved material regions (geometry of each MaterialRegion).
Result<Mesh> mesh_composite_regions(std::span<const MaterialRegion> regions, std::span<const double> max_areas, const MeshOptions& options);

}  // namespace korval
