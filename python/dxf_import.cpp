/*
 * Exposes the DXF importers to Python. Both functions turn their arguments into import options,
 * run the importer with a fresh warning list, print whatever warnings it gathered to standard
 * error and only then pass on the result or its error. The composite import also turns the
 * layer-to-material mapping into layer-to-index entries of the options. Afterwards it swaps each
 * returned region's index back for its material to build the compound geometry.
 */
#include "dxf_import.hpp"

#include <cstdio>

#include "geometry_classes.hpp"
#include "io/dxf_import.hpp"

namespace korval::py {

namespace {

// Tolerated problems of a drawing: one line each on standard error, printed also
// when the import then fails.
void print_warnings(const DxfWarnings& warnings) {
    for (const std::string& line : warnings) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Flushing only when a line was written leaves the stream untouched on a clean import, and
    // otherwise pushes the warnings out before the result reaches the caller.
    if (!warnings.empty()) std::fflush(stderr);
}

// A stitching tolerance is a distance, never negative; a scale of 0 or below keeps its
// meaning (every point at the origin, half a turn), but neither may be infinite or NaN.
DxfOptions options_of(std::uint64_t arc_segments, double merge_tol, std::optional<double> unit_scale) {
    DxfOptions options;
    options.arc_segments = arc_segments;
    options.merge_tol = merge_tol;
    options.unit_scale = unit_scale;
    return options;
}

Result<Geometry> import_single(std::string path, std::uint64_t arc_segments, NonNegative merge_tol,
                               std::optional<Finite> unit_scale) {
    DxfWarnings warnings;
    // The warnings are printed whether or not the import succeeded, and the result, error
    // included, is returned as it came.
    Result<Geometry> geometry = import_dxf(path, options_of(arc_segments, merge_tol, unit_scale), warnings);
    print_warnings(warnings);
    return geometry;
}

Result<CompoundGeometry> import_composite(std::string path, Mapping<std::string, Material> layer_materials,
                                          std::uint64_t arc_segments, NonNegative merge_tol,
                                          std::optional<Finite> unit_scale) {
    DxfOptions options = options_of(arc_segments, merge_tol, unit_scale);
    std::vector<Material> materials;
    // Each layer gets the position of its material in `materials`, in the mapping's entry order:
    // with {"A": m1, "B": m2}, A maps to 0 and B to 1. The options carry only these indices, not
    // the materials themselves.
    for (auto& [layer, material] : layer_materials.entries) {
        options.layer_materials[layer] = materials.size();
        materials.push_back(std::move(material));
    }
    DxfWarnings warnings;
    Result<std::vector<DxfLayerRegion>> regions = import_dxf_composite(path, options, warnings);
    print_warnings(warnings);
    // The warnings were printed just above, so a failed import still reports them before its error
    // is returned.
    if (!regions.ok()) return std::move(regions.error());
    std::vector<MaterialRegion> filled;
    filled.reserve(regions->size());
    for (DxfLayerRegion& region : *regions) {
        // `at` checks the index that the importer returned against the materials list, so an index
        // outside it throws instead of reading past the end.
        filled.push_back(MaterialRegion{std::move(region.geometry), materials.at(region.material)});
    }
    return make_compound_geometry(std::move(filled));
}

}  // namespace

const FunctionDef import_dxf_function = function<"import_dxf(path, arc_segments=64, merge_tol=1e-6, unit_scale=None)",
                                                 import_single>(
    "Import a DXF file as a single multi-shape `Geometry` (every closed loop assembled, holes\n"
    "auto-detected by nesting). `arc_segments`\n"
    "sets the curve/arc tessellation density (per full turn); `merge_tol` the endpoint tolerance for\n"
    "stitching open `LINE`/`ARC` segments into loops, in millimetres (after unit scaling). Coordinates\n"
    "are scaled to millimetres from the file's `$INSUNITS` header; `unit_scale` (mm per drawing unit)\n"
    "overrides that inference (a `Unitless` header otherwise assumes mm with a warning).");

const FunctionDef import_dxf_composite_function = function<
    "import_dxf_composite(path, layer_materials, arc_segments=64, merge_tol=1e-6, unit_scale=None)",
    import_composite>(
    "Import a DXF file as a multi-material `CompoundGeometry`, grouping closed loops by their DXF\n"
    "layer and filling each layer with the `Material` mapped to it in `layer_materials` (a dict of\n"
    "layer-name -> `Material`; names match without regard to case, as DXF compares them). One\n"
    "material region is produced per mapped layer, in sorted layer-name order; layers absent from the\n"
    "map are skipped. `arc_segments`/`merge_tol`/`unit_scale` behave as in `import_dxf` (coordinates\n"
    "are scaled to millimetres from `$INSUNITS`; `merge_tol` is in millimetres, after unit scaling).");

}  // namespace korval::py
