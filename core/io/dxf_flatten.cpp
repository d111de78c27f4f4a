/*
 * Turns a decoded DXF drawing into layer-tagged point chains in millimetres. flatten_dxf_drawing
 * picks one scale for the whole drawing and turns the skipped-entity summaries into warnings. It
 * then samples each entity through entity_points against one point budget shared by the drawing,
 * mirrors and scales the points, and files each chain as closed or open. The two read functions
 * load bytes or a file into a DxfDrawing and pass it to flatten_dxf_drawing. Layer names are told
 * apart by their ASCII-lowercased key.
 */
#include <algorithm>
#include <array>
#include <iterator>
#include <map>

#include "io/dxf_drawing.hpp"
#include "io/dxf_reader.hpp"
#include "io/dxf_sampling.hpp"
#include "text.hpp"

namespace korval {

namespace {

// Millimetres per unit of the $INSUNITS codes 0 to 24.
constexpr std::array<double, 25> unit_scales = {
    1.0,                   // unitless
    25.4,                  // inches
    304.8,                 // feet
    1609344.0,             // miles
    1.0,                   // millimetres
    10.0,                  // centimetres
    1000.0,                // metres
    1000000.0,             // kilometres
    2.54e-05,              // microinches
    0.0254,                // mils
    914.4,                 // yards
    1e-07,                 // angstroms
    1e-06,                 // nanometres
    0.001,                 // microns
    100.0,                 // decimetres
    10000.0,               // decametres
    100000.0,              // hectometres
    1e12,                  // gigametres
    149597870700000.0,     // astronomical units
    9.4607304725808e18,    // light years
    3.085677581491367e19,  // parsecs
    304.8006096012192,     // US survey feet (1200/3937 m)
    25.4000508001016,      // US survey inches
    914.4018288036576,     // US survey yards
    1609347.218694437,     // US survey miles
};

// The sampler's error with the entity's position put in front of its text.
EngineError at_entity(EngineError error, const DxfEntity& entity) {
    // Only a leading prefix is removed; text without it passes whole, and the rebuilt error
    // carries the entity's own position.
    constexpr std::string_view prefix = "DXF load failed: ";
    std::string_view text = error.detail;
    if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return dxf_load_failure(entity.where, text);
}

// The points of one entity in drawing units; nothing for a spline without usable data.
Result<std::optional<Contour>> entity_points(const DxfEntity& entity, std::size_t arc_segments,
                                             std::size_t max_points) {
    using Points = std::optional<Contour>;
    // Lifts a sampler's plain Contour into the optional form and passes errors through, so
    // circles, arcs and polylines share a return type with splines, the one kind whose sampler may
    // yield nothing.
    auto some = [](Result<Contour> points) -> Result<Points> {
        if (!points) return std::move(points).error();
        return Points(std::move(*points));
    };
    const auto& shape = entity.shape;
    if (const auto* line = std::get_if<DxfLine>(&shape)) {
        // max_points is what is left of the drawing's budget; a line always costs exactly 2
        // points, so with 0 or 1 left it fails rather than go over.
        if (max_points < 2)
            return dxf_load_failure("LINE needs 2 points, more than still allowed for one drawing");
        return Points(Contour{line->start, line->end});
    }
    if (const auto* circle = std::get_if<DxfCircle>(&shape)) {
        return some(
            dxf_circle_points(circle->centre.x, circle->centre.y, circle->radius, arc_segments, max_points));
    }
    if (const auto* arc = std::get_if<DxfArc>(&shape)) {
        return some(dxf_arc_points(arc->centre.x, arc->centre.y, arc->radius, arc->start_deg, arc->end_deg,
                                   arc_segments, max_points));
    }
    if (const auto* polyline = std::get_if<DxfPolyline>(&shape)) {
        return some(dxf_polyline_points(*polyline, arc_segments, max_points));
    }
    // The shape matched none of the alternatives above, so it is read as a DxfSpline.
    return dxf_spline_points(std::get<DxfSpline>(shape), arc_segments, max_points);
}

// Only circles (told by kind) and polylines flagged closed (told by shape) count as closed; lines,
// arcs, splines and open polylines go to the open list, to be stitched later.
bool is_closed(const DxfEntity& entity) {
    if (entity.kind == DxfEntityKind::Circle) return true;
    const auto* polyline = std::get_if<DxfPolyline>(&entity.shape);
    return polyline != nullptr && polyline->closed;
}

// The output follows the order of dxf_skipped_kinds, not file order, and leaves out kinds with no
// entity. Each summary counts every entity but lists a layer once per case-insensitive name.
std::vector<DxfSkippedSummary> summarise_skipped(const std::vector<DxfSkippedEntity>& skipped) {
    constexpr std::size_t kinds = std::size(dxf_skipped_kinds);
    std::array<std::vector<const std::string*>, kinds> layers;  // one per entity, in file order
    for (const DxfSkippedEntity& entity : skipped) {
        // The kind is used as an index, so its enum values must lie within 0 to kinds-1.
        layers[static_cast<std::size_t>(entity.kind)].push_back(&entity.layer);
    }
    std::vector<DxfSkippedSummary> summaries;
    for (DxfSkippedKind kind : dxf_skipped_kinds) {
        const auto k = static_cast<std::size_t>(kind);
        if (layers[k].empty()) continue;
        DxfSkippedSummary& summary = summaries.emplace_back();
        summary.kind = dxf_skipped_name(kind);
        summary.count = layers[k].size();
        summary.layers = dxf_distinct_layers(layers[k]);
    }
    return summaries;
}

// Builds a line such as: korval: DXF <kind> entities are not read: 3 skipped, on layers, followed
// by the quoted layer list.
std::string skipped_warning(const DxfSkippedSummary& summary) {
    std::string line = "korval: DXF ";
    line += summary.kind;
    line += " entities are not read: " + std::to_string(summary.count) + " skipped, on layers ";
    append_quoted_list(line, summary.layers);
    return line;
}

}  // namespace

// Layer names compare without regard to ASCII case, so "Walls" and "WALLS" share the key "walls".
std::string dxf_layer_key(std::string_view layer) { return ascii_lower(layer); }

std::vector<std::string> dxf_distinct_layers(const std::vector<const std::string*>& names) {
    std::map<std::string, const std::string*> by_key;  // the spelling first met
    // try_emplace keeps the first pointer for each key, so the spelling kept is the earliest one
    // in `names`.
    for (const std::string* name : names) by_key.try_emplace(dxf_layer_key(*name), name);
    std::vector<std::string> distinct;
    distinct.reserve(by_key.size());
    for (const auto& [key, name] : by_key) distinct.push_back(*name);
    // The kept spellings are sorted byte-wise, not by key: for "b", "A", "a" the keys keep "A" and
    // "b", and the result is "A", "b".
    std::sort(distinct.begin(), distinct.end());
    return distinct;
}

// Codes outside 0 to 24, negative ones included, get 1.0, as unitless does. For example, code 6
// (metres) gives 1000 mm per drawing unit.
double dxf_unit_scale(int insunits) {
    return insunits >= 0 && insunits < static_cast<int>(unit_scales.size()) ? unit_scales[insunits] : 1.0;
}

Result<DxfChainSet> flatten_dxf_drawing(const DxfDrawing& drawing, const DxfOptions& options,
                                        DxfWarnings& warnings) {
    double scale = 1.0;
    // An explicit scale wins and suppresses the unitless warning even when $INSUNITS is 0.
    if (options.unit_scale) {
        scale = *options.unit_scale;
    } else {
        if (drawing.insunits == 0) warnings.emplace_back(dxf_unitless_warning);
        scale = dxf_unit_scale(drawing.insunits);
    }
    DxfChainSet chains;
    chains.skipped = summarise_skipped(drawing.skipped);
    chains.paper_space_entities = drawing.paper_space_entities;
    for (const DxfSkippedSummary& summary : chains.skipped) warnings.push_back(skipped_warning(summary));
    // Each entity may use at most max_dxf_points - used points. This relies on every sampler
    // keeping within the max_points it is given, so the subtraction cannot wrap.
    std::size_t used = 0;  // points made so far, against max_dxf_points
    for (const DxfEntity& entity : drawing.entities) {
        Result<std::optional<Contour>> points =
            entity_points(entity, options.arc_segments, max_dxf_points - used);
        // The first failing entity fails the whole drawing; warnings already pushed are kept.
        if (!points) return at_entity(std::move(points).error(), entity);
        if (!points->has_value()) continue;  // a spline with nothing usable
        Contour& chain = **points;
        used += chain.size();
        for (Point& point : chain) {
            // Mirroring negates x before scaling. For a mirrored entity in inches, (2, 3) becomes
            // (-50.8, 76.2).
            if (entity.mirrored) point.x = -point.x;
            if (scale != 1.0) {
                point.x *= scale;
                point.y *= scale;
            }
        }
        (is_closed(entity) ? chains.closed : chains.open).push_back({entity.layer, std::move(chain)});
    }
    return chains;
}

Result<DxfChainSet> read_dxf_layer_chains_from_bytes(std::string_view bytes, const DxfOptions& options,
                                                     DxfWarnings& warnings) {
    Result<DxfDrawing> drawing = load_dxf_drawing(bytes);
    if (!drawing) return std::move(drawing).error();
    return flatten_dxf_drawing(*drawing, options, warnings);
}

Result<DxfChainSet> read_dxf_layer_chains(const std::string& path, const DxfOptions& options,
                                          DxfWarnings& warnings) {
    Result<DxfDrawing> drawing = load_dxf_drawing_file(path);
    if (!drawing) return std::move(drawing).error();
    return flatten_dxf_drawing(*drawing, options, warnings);
}

}  // namespace korval
