// Classes of the section geometry: Geometry, Material, MaterialRegion,
// CompoundGeometry, and the mesh-free property records.
#pragma once

#include "frame/bind.hpp"
#include "geometry/material.hpp"
#include "geometry/plastic.hpp"
#include "geometry/polygon.hpp"
#include "geometry/properties.hpp"

namespace korval::py {

KORVAL_RECORD(Geometry, geometry_class, false);
KORVAL_RECORD(Material, material_class, false);
KORVAL_RECORD(MaterialRegion, material_region_class, false);
KORVAL_RECORD(CompoundGeometry, compound_geometry_class, false);
KORVAL_RECORD(GeometricResults, geometric_results_class, false);
KORVAL_RECORD(PlasticResults, plastic_results_class, false);

// Moves a region record into a new Python Geometry.
inline Outcome new_geometry_object(Geometry&& geometry) { return to_python(std::move(geometry)); }

}  // namespace korval::py
