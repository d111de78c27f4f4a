#include "io/dxf_import.hpp"

#include <map>

#include "geometry/region.hpp"
#include "io/dxf_stitch.hpp"
#include "text.hpp"

namespace korval {

namespace {

constexpr const char* no_loops_text =
    "no closed loops found in DXF (need closed polylines, circles, or stitchable arcs/lines)";
constexpr const char* no_region_text = "no DXF layer with closed loops matched a material in layer_materials";
constexpr const char* unmapped_prefix =
    "korval: DXF layers with no material in layer_materials were skipped: ";

std::vector<Contour> points_of(std::vector<LayerChain>& chains) {
    std::vector<Contour> points;
    points.reserve(chains.size());
    for (LayerChain& chain : chains) points.push_back(std::move(chain.points));
    return points;
}

void append_loops(std::vector<Contour>& loops, std::vector<Contour> pieces, double merge_tol) {
    for (Contour& loop : stitch_dxf_loops(std::move(pieces), merge_tol)) loops.push_back(std::move(loop));
}

void drop_short_loops(std::vector<Contour>& loops) {
    std::erase_if(loops, [](const Contour& loop) { return loop.size() < 3; });
}

}  // namespace

Result<Geometry> assemble_dxf_geometry(DxfChainSet chains, double merge_tol, const DxfRegionBuilder& build) {
    std::vector<Contour> contours = points_of(chains.closed);
    append_loops(contours, points_of(chains.open), merge_tol);
    drop_short_loops(contours);
    if (contours.empty()) return engine_error(EngineErrorKind::ImportFailed, no_loops_text);
    return build(contours);
}

Result<std::vector<DxfLayerRegion>> assemble_dxf_layer_regions(DxfChainSet chains, const DxfOptions& options,
                                                               DxfWarnings& warnings,
                                                               const DxfRegionBuilder& build) {
    struct Layer {
        std::vector<Contour> loops;
        std::vector<Contour> pieces;
    };
    std::map<std::string, Layer> layers;  // std::string orders byte-wise, as unsigned chars
    for (LayerChain& chain : chains.closed) layers[chain.layer].loops.push_back(std::move(chain.points));
    for (LayerChain& chain : chains.open) layers[chain.layer].pieces.push_back(std::move(chain.points));

    std::vector<DxfLayerRegion> regions;
    std::vector<const std::string*> unmapped;
    for (auto& [name, layer] : layers) {
        auto mapped = options.layer_materials.find(name);
        if (mapped == options.layer_materials.end()) {
            unmapped.push_back(&name);
            continue;
        }
        append_loops(layer.loops, std::move(layer.pieces), options.merge_tol);
        drop_short_loops(layer.loops);
        if (layer.loops.empty()) continue;
        Result<Geometry> geometry = build(layer.loops);
        if (!geometry) return std::move(geometry).error();
        regions.push_back({name, mapped->second, std::move(*geometry)});
    }
    if (!unmapped.empty()) {
        std::string line = unmapped_prefix;
        line += '[';
        for (std::size_t i = 0; i < unmapped.size(); ++i) {
            if (i > 0) line += ", ";
            append_quoted(line, *unmapped[i]);
        }
        line += ']';
        warnings.push_back(std::move(line));
    }
    if (regions.empty()) return engine_error(EngineErrorKind::NonPositiveMaterialArea, no_region_text);
    return regions;
}

Result<Geometry> import_dxf(const std::string& path, const DxfOptions& options, DxfWarnings& warnings) {
    Result<DxfChainSet> chains = read_dxf_layer_chains(path, options, warnings);
    if (!chains) return std::move(chains).error();
    return assemble_dxf_geometry(std::move(*chains), options.merge_tol, geometry_from_contours);
}

Result<std::vector<DxfLayerRegion>> import_dxf_composite(const std::string& path, const DxfOptions& options,
                                                         DxfWarnings& warnings) {
    Result<DxfChainSet> chains = read_dxf_layer_chains(path, options, warnings);
    if (!chains) return std::move(chains).error();
    return assemble_dxf_layer_regions(std::move(*chains), options, warnings, geometry_from_contours);
}

}  // namespace korval
