#include "io/dxf_import.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "geometry/clipper_adapter.hpp"
#include "geometry/exact_range.hpp"
#include "geometry/measures.hpp"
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

void drop_short_loops(std::vector<Contour>& loops) {
    std::erase_if(loops, [](const Contour& loop) { return loop.size() < 3; });
}

std::string point_text(const Point& p) {
    std::string text = "(";
    text += plain_decimal(p.x);
    text += ", ";
    text += plain_decimal(p.y);
    text += ')';
    return text;
}

// One line per chain that could not close; `layer_of` names the layer of a piece.
template <class LayerOf>
void report_open_chains(const std::vector<DxfOpenChain>& chains, LayerOf&& layer_of, double merge_tol,
                        DxfWarnings& warnings) {
    std::vector<std::size_t> pieces;
    std::vector<const std::string*> names;
    for (const DxfOpenChain& chain : chains) {
        // In drawing order, so that a layer is spelled as its first piece spells it.
        pieces = chain.pieces;
        std::sort(pieces.begin(), pieces.end());
        names.clear();
        for (std::size_t piece : pieces) names.push_back(&layer_of(piece));
        const std::vector<std::string> layers = dxf_distinct_layers(names);
        std::string line = "korval: DXF open chain on ";
        if (layers.size() == 1) {
            line += "layer ";
            append_quoted(line, layers.front());
        } else {
            line += "layers ";
            append_quoted_list(line, layers);
        }
        line += " from " + point_text(chain.start) + " to " + point_text(chain.end) +
                " could not close and was dropped";
        if (std::isfinite(chain.gap)) {
            line += "; the nearest free end is " + plain_decimal(rounded_to_digits(chain.gap, 3)) +
                    " mm away (merge_tol " + plain_decimal(merge_tol) + " mm)";
        }
        warnings.push_back(std::move(line));
    }
}

// Joins `pieces` into loops appended to `loops`, reporting each chain that could not close.
template <class LayerOf>
void append_loops(std::vector<Contour>& loops, std::vector<Contour> pieces, double merge_tol,
                  LayerOf&& layer_of, DxfWarnings& warnings) {
    std::vector<DxfOpenChain> dropped;
    for (Contour& loop : stitch_dxf_loops(std::move(pieces), merge_tol, &dropped)) {
        loops.push_back(std::move(loop));
    }
    report_open_chains(dropped, layer_of, merge_tol, warnings);
}

bool boxes_meet(const Bounds& a, const Bounds& b) {
    return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

// A composite section gives each spot to the latest region, in layer-name order,
// that covers it. So each earlier region is cut by the later ones latest first:
// each takes what is still left of the overlap, and the line of each pair states
// what the winner ends up with, so that the lines of a layer sum to all it loses.
// A pair whose overlap goes wholly to a later layer (or is 1e-9 mm^2 or less) says
// nothing. Lines run by loser, then winner, in layer-name order.
void report_overlapping_layers(const std::vector<DxfLayerRegion>& regions, DxfWarnings& warnings) {
    std::vector<Bounds> boxes;
    boxes.reserve(regions.size());
    for (const DxfLayerRegion& region : regions) boxes.push_back(polygons_bounds(region.geometry.polygons));
    std::vector<double> taken(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        std::fill(taken.begin(), taken.end(), 0.0);
        std::vector<Polygon> rest = regions[i].geometry.polygons;
        for (std::size_t k = regions.size() - 1; k > i && !rest.empty(); --k) {
            if (!boxes_meet(boxes[i], boxes[k])) continue;
            const std::vector<Polygon>& winner = regions[k].geometry.polygons;
            const double area = overlap_area(rest, winner);
            if (!(area > min_net_area)) continue;
            taken[k] = area;
            rest = polygon_boolean(rest, winner, BooleanOp::Difference);
        }
        for (std::size_t k = i + 1; k < regions.size(); ++k) {
            if (taken[k] == 0.0) continue;
            std::string line = "korval: DXF layers ";
            append_quoted(line, regions[i].layer);
            line += " and ";
            append_quoted(line, regions[k].layer);
            line += " overlap; ";
            append_quoted(line, regions[k].layer);
            line += " wins (later in sorted layer-name order) and takes " +
                    plain_decimal(rounded_to_digits(taken[k], 6)) + " mm^2 from ";
            append_quoted(line, regions[i].layer);
            warnings.push_back(std::move(line));
        }
    }
}

// A failure that names the kinds of entities skipped unread that `counts` accepts,
// and the entities of paper space, which may be why nothing was found.
template <class Counts>
EngineError failure_naming_skipped(EngineErrorKind kind, std::string detail, const DxfChainSet& chains,
                                   Counts&& counts) {
    const char* separator = "; entities not read: ";
    for (const DxfSkippedSummary& summary : chains.skipped) {
        if (!counts(summary)) continue;
        detail += separator;
        detail += summary.kind;
        separator = ", ";
    }
    if (chains.paper_space_entities > 0) {
        detail += "; " + std::to_string(chains.paper_space_entities) +
                  (chains.paper_space_entities == 1 ? " entity of paper space was" : " entities of paper space were") +
                  " not read: only model space is, so draw the section there";
    }
    return engine_error(kind, std::move(detail));
}

// layer_materials by layer key; two names of the same layer make the map ambiguous.
Result<std::map<std::string, DxfMaterialSlot>> slots_by_layer_key(const DxfOptions& options) {
    std::map<std::string, DxfMaterialSlot> slots;
    std::map<std::string, const std::string*> names;
    for (const auto& [name, slot] : options.layer_materials) {
        auto [at, inserted] = names.try_emplace(dxf_layer_key(name), &name);
        if (!inserted) {
            std::string detail = "layer_materials names one DXF layer twice: ";
            append_quoted(detail, *at->second);
            detail += " and ";
            append_quoted(detail, name);
            detail += " (DXF layer names ignore case)";
            return engine_error(EngineErrorKind::ImportFailed, std::move(detail));
        }
        slots.emplace(at->first, slot);
    }
    return slots;
}

}  // namespace

Result<Geometry> assemble_dxf_geometry(DxfChainSet chains, double merge_tol, DxfWarnings& warnings,
                                       const DxfRegionBuilder& build) {
    std::vector<Contour> contours = points_of(chains.closed);
    const std::vector<LayerChain>& pieces = chains.open;
    append_loops(contours, points_of(chains.open), merge_tol,
                 [&](std::size_t piece) -> const std::string& { return pieces[piece].layer; }, warnings);
    drop_short_loops(contours);
    if (contours.empty()) {
        return failure_naming_skipped(EngineErrorKind::ImportFailed, no_loops_text, chains,
                                      [](const DxfSkippedSummary&) { return true; });
    }
    return build(contours);
}

Result<std::vector<DxfLayerRegion>> assemble_dxf_layer_regions(DxfChainSet chains, const DxfOptions& options,
                                                               DxfWarnings& warnings,
                                                               const DxfRegionBuilder& build) {
    Result<std::map<std::string, DxfMaterialSlot>> slots = slots_by_layer_key(options);
    if (!slots) return std::move(slots).error();

    struct Layer {
        std::string name;  // as first met
        std::vector<Contour> loops;
        std::vector<Contour> pieces;
    };
    std::map<std::string, Layer> by_key;
    auto layer_of = [&](const LayerChain& chain) -> Layer& {
        auto [at, inserted] = by_key.try_emplace(dxf_layer_key(chain.layer));
        if (inserted) at->second.name = chain.layer;
        return at->second;
    };
    for (LayerChain& chain : chains.closed) layer_of(chain).loops.push_back(std::move(chain.points));
    for (LayerChain& chain : chains.open) layer_of(chain).pieces.push_back(std::move(chain.points));
    std::vector<std::pair<const std::string*, Layer*>> layers;  // (key, layer) in byte order of the names
    for (auto& [key, layer] : by_key) layers.emplace_back(&key, &layer);
    std::sort(layers.begin(), layers.end(),
              [](const auto& a, const auto& b) { return a.second->name < b.second->name; });

    std::vector<DxfLayerRegion> regions;
    std::vector<std::string> unmapped;
    for (auto [key, layer] : layers) {
        auto mapped = slots->find(*key);
        if (mapped == slots->end()) {
            unmapped.push_back(layer->name);
            continue;
        }
        append_loops(layer->loops, std::move(layer->pieces), options.merge_tol,
                     [&](std::size_t) -> const std::string& { return layer->name; }, warnings);
        drop_short_loops(layer->loops);
        if (layer->loops.empty()) continue;
        Result<Geometry> geometry = build(layer->loops);
        if (!geometry) return std::move(geometry).error();
        regions.push_back({layer->name, mapped->second, std::move(*geometry)});
    }
    if (!unmapped.empty()) {
        std::string line = unmapped_prefix;
        append_quoted_list(line, unmapped);
        warnings.push_back(std::move(line));
    }
    // The layers make one composite section, whose regions meet on one grid.
    Bounds box = bounds_of({});
    for (const DxfLayerRegion& region : regions) add_bounds(box, polygons_bounds(region.geometry.polygons));
    if (Status in_range = require_exact_range(box); !in_range) return std::move(in_range).error();
    report_overlapping_layers(regions, warnings);
    if (regions.empty()) {
        // Only the kinds met on a mapped layer.
        auto on_mapped_layer = [&](const DxfSkippedSummary& summary) {
            return std::any_of(summary.layers.begin(), summary.layers.end(),
                               [&](const std::string& layer) { return slots->contains(dxf_layer_key(layer)); });
        };
        return failure_naming_skipped(EngineErrorKind::NonPositiveMaterialArea, no_region_text, chains,
                                      on_mapped_layer);
    }
    return regions;
}

Result<Geometry> import_dxf(const std::string& path, const DxfOptions& options, DxfWarnings& warnings) {
    Result<DxfChainSet> chains = read_dxf_layer_chains(path, options, warnings);
    if (!chains) return std::move(chains).error();
    return assemble_dxf_geometry(std::move(*chains), options.merge_tol, warnings, geometry_from_contours);
}

Result<std::vector<DxfLayerRegion>> import_dxf_composite(const std::string& path, const DxfOptions& options,
                                                         DxfWarnings& warnings) {
    // A map that names one layer twice is refused before the file is read.
    if (Result<std::map<std::string, DxfMaterialSlot>> slots = slots_by_layer_key(options); !slots) {
        return std::move(slots).error();
    }
    Result<DxfChainSet> chains = read_dxf_layer_chains(path, options, warnings);
    if (!chains) return std::move(chains).error();
    return assemble_dxf_layer_regions(std::move(*chains), options, warnings, geometry_from_contours);
}

}  // namespace korval
