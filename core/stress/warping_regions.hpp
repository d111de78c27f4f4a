// Per-polygon analyses of a section: each polygon of the geometry (with its
// holes) is meshed, solved and integrated as a section of its own, on its own
// centroid. Serves disjoint and built-up sections, which one mesh cannot solve.
#pragma once

#include <vector>

#include "error.hpp"
#include "mesh/mesh.hpp"
#include "section/section.hpp"
#include "section/warping_properties.hpp"

namespace korval {

// One WarpingResults per polygon, in stored polygon order. Each polygon is meshed
// with a maximum element area of min(options.max_area, its net area / 200) (a NaN
// side ignored), so with some 200 elements at least. The first error stops the
// loop and is returned. The interpreter lock may be released around it.
Result<std::vector<WarpingResults>> analyze_warping_regions(const Section& section, const MeshOptions& options);

// The sum of the polygons' torsion constants (mm^4), in polygon order.
Result<double> torsion_constant(const Section& section, const MeshOptions& options);

}  // namespace korval
