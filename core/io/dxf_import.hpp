// DXF import: a drawing's closed loops as one region, or one region per layer
// mapped to a material.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "error.hpp"
#include "geometry/polygon.hpp"
#include "io/dxf_reader.hpp"

namespace korval {

// One region of the composite import: the loops of one layer.
struct DxfLayerRegion {
    std::string layer;         // UTF-8, as the layer's first chain spells it
    DxfMaterialSlot material;  // the slot mapped to the layer in DxfOptions::layer_materials
    Geometry geometry;
};

// Makes a region of loops, finding holes by nesting (geometry_from_contours in
// the imports below; tests pass their own).
using DxfRegionBuilder = std::function<Result<Geometry>(const std::vector<Contour>&)>;

// Every closed chain in order, then the loops stitched from all open chains
// (layers play no part); loops of fewer than 3 points are dropped. Each chain
// that could not close adds a warning naming its layers, its ends and the gap to
// the nearest free end. Fails with ImportFailed "no closed loops found in DXF
// (need closed polylines, circles, or stitchable arcs/lines)" when none is left
// (followed by "; entities not read: " and the skipped kinds when there are
// any, then by "; <count> entities of paper space were not read: ..." when the
// sheet layouts, all of them counted, hold entities of the kinds read), else with
// the builder's error.
Result<Geometry> assemble_dxf_geometry(DxfChainSet chains, double merge_tol, DxfWarnings& warnings,
                                       const DxfRegionBuilder& build);

// Layers are told apart as DXF does, without regard to ASCII case, and each is
// named as its first chain spells it. Per layer in byte-wise order of the names:
// layers absent from options.layer_materials are skipped and then listed in one
// warning; a mapped layer's loops (its closed chains, then the loops stitched
// from its own open chains, those of fewer than 3 points dropped) make one
// region, or none when it has no loop; its chains that could not close are
// reported as in assemble_dxf_geometry. The first builder error fails the call
// at once, with no warning for the unmapped layers. With no region made the
// call fails with NonPositiveMaterialArea "no DXF layer with closed loops
// matched a material in layer_materials" (followed by the kinds skipped on
// mapped layers and the entities of paper space as above). A layer_materials that
// names one layer twice fails with ImportFailed. The regions, which make one
// composite section, must lie within the exact range together
// (geometry/exact_range.hpp). After the unmapped layers' warning, one line per
// pair of overlapping regions: a composite section gives each spot to the latest
// region in layer-name order that covers it, and the line names the later layer
// and the area it ends up with of the earlier one (more than 1e-9 mm^2; a pair
// whose overlap all goes to a third layer says nothing), so that the lines of a
// layer sum to what it loses.
Result<std::vector<DxfLayerRegion>> assemble_dxf_layer_regions(DxfChainSet chains, const DxfOptions& options,
                                                               DxfWarnings& warnings,
                                                               const DxfRegionBuilder& build);

// The two imports of a file. `warnings` receives the lines to print on standard
// error, in order, also when the call fails. The composite import checks
// layer_materials before it reads the file.
Result<Geometry> import_dxf(const std::string& path, const DxfOptions& options, DxfWarnings& warnings);
Result<std::vector<DxfLayerRegion>> import_dxf_composite(const std::string& path, const DxfOptions& options,
                                                         DxfWarnings& warnings);

}  // namespace korval
