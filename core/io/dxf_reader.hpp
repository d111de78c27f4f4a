// The reading stage of DXF import: a drawing flattened into chains of points in
// millimetres, each tagged with its layer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"

namespace korval {

struct DxfDrawing;

// Index of a material in a list that the caller keeps; the engine only carries it
// through to the regions it returns.
using DxfMaterialSlot = std::size_t;

struct DxfOptions {
    std::size_t arc_segments = 64;     // segments per full turn of arcs, circles, bulges and splines
    double merge_tol = 1e-6;           // mm; endpoint tolerance when stitching open pieces
    std::optional<double> unit_scale;  // mm per drawing unit; used unchecked, overrides $INSUNITS
    // Composite import only: layer name (UTF-8) -> material slot. Names match as DXF
    // compares them, without regard to ASCII case.
    std::map<std::string, DxfMaterialSlot> layer_materials;
};

// The form under which DXF compares layer names: the letters A to Z made lower case.
std::string dxf_layer_key(std::string_view layer);

// The distinct layers among `names` under dxf_layer_key, each spelled as first met, in byte order.
std::vector<std::string> dxf_distinct_layers(const std::vector<const std::string*>& names);

// The entities of one kind that the import does not read (DxfSkippedKind).
struct DxfSkippedSummary {
    std::string_view kind;            // "ELLIPSE", "INSERT", ...
    std::size_t count = 0;
    std::vector<std::string> layers;  // distinct under dxf_layer_key, spelled as first met, in byte order
};

// One flattened entity.
struct LayerChain {
    std::string layer;  // UTF-8, exactly as decoded from the drawing
    Contour points;     // mm, in order along the entity; a closed chain does not repeat its first point
};

struct DxfChainSet {
    std::vector<LayerChain> closed;  // circles, polylines with the closed flag
    std::vector<LayerChain> open;    // lines, arcs, open polylines, splines
    std::vector<DxfSkippedSummary> skipped;  // the kinds met, in the order of dxf_skipped_kinds
    std::size_t paper_space_entities = 0;    // entities of the read kinds on every sheet layout, not read
};

// Lines that the import tolerates and reports instead of failing, in the order
// they arise, each a whole line of text ("korval: ...") without its line feed.
// The engine never writes them itself: the caller prints them on standard error,
// also when the call then fails.
using DxfWarnings = std::vector<std::string>;

inline constexpr std::string_view dxf_unitless_warning =
    "korval: DXF $INSUNITS is Unitless; assuming millimetres (set DxfOptions.unit_scale to override)";

// Millimetres per drawing unit for a $INSUNITS code 0 to 24 (0, unitless, gives 1).
double dxf_unit_scale(int insunits);

// Loads the drawing at `path` and flattens it. Every failure is an ImportFailed
// error whose detail starts "DXF load failed: ".
Result<DxfChainSet> read_dxf_layer_chains(const std::string& path, const DxfOptions& options,
                                          DxfWarnings& warnings);

// The same for a drawing already in memory.
Result<DxfChainSet> read_dxf_layer_chains_from_bytes(std::string_view bytes, const DxfOptions& options,
                                                     DxfWarnings& warnings);

// The flattening alone: scale, then every supported entity in file order. Each
// kind of skipped entity met adds one warning naming its count and layers.
Result<DxfChainSet> flatten_dxf_drawing(const DxfDrawing& drawing, const DxfOptions& options,
                                        DxfWarnings& warnings);

}  // namespace korval
