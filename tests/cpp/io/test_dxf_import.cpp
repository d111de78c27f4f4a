#include <string>

#include "dxf_test_files.hpp"
#include "io/dxf_import.hpp"
#include "ktest.hpp"

using namespace korval;
using namespace dxf_test;

namespace {

// Stands in for the region builder: keeps what it was given and makes one
// polygon per contour; refuses a contour with fewer than 3 distinct points, as
// the real one does.
struct RecordingBuilder {
    std::vector<std::vector<Contour>> calls;

    DxfRegionBuilder function() {
        return [this](const std::vector<Contour>& contours) -> Result<Geometry> {
            calls.push_back(contours);
            Geometry geometry;
            for (const Contour& contour : contours) {
                Contour distinct;
                for (const Point& p : contour) {
                    if (std::find(distinct.begin(), distinct.end(), p) == distinct.end())
                        distinct.push_back(p);
                }
                if (distinct.size() < 3) {
                    return engine_error(
                        EngineErrorKind::DegeneratePolygon,
                        "contour has " + std::to_string(distinct.size()) + " distinct vertices (minimum 3)");
                }
                geometry.polygons.push_back({contour, {}});
            }
            return geometry;
        };
    }
};

LayerChain chain(const std::string& layer, Contour points) {
    return {layer, std::move(points)};
}

const Point A{0, 0}, B{4, 0}, C{4, 3}, D{0, 3};
const std::string no_loops =
    "import error: no closed loops found in DXF (need closed polylines, circles, or stitchable arcs/lines)";
const std::string no_region =
    "non-positive material area: no DXF layer with closed loops matched a material in layer_materials";

DxfOptions mapping(std::map<std::string, DxfMaterialSlot> layers) {
    DxfOptions options;
    options.layer_materials = std::move(layers);
    return options;
}

}  // namespace

KTEST(dxf_import_single_region_contours) {
    RecordingBuilder builder;
    DxfChainSet chains;
    chains.closed = {chain("X", {A, B, C}), chain("X", {A, B})};  // the short loop is dropped
    // Four lines on different layers join into one rectangle; endpoints 1e-7 apart meet.
    chains.open = {chain("L1", {A, B}), chain("L2", {B, C}), chain("L3", {C, D}),
                   chain("L4", {D, Point{0, 1e-7}})};
    DxfWarnings warnings;
    auto geometry = assemble_dxf_geometry(chains, 1e-6, warnings, builder.function());
    CHECK(geometry.ok());
    CHECK_EQ(builder.calls.size(), std::size_t{1});
    const std::vector<Contour>& contours = builder.calls[0];
    CHECK_EQ(contours.size(), std::size_t{2});
    CHECK((contours[0] == Contour{A, B, C}));  // closed chains first
    CHECK_EQ(contours[1].size(), std::size_t{4});

    // With merge_tol 0 nothing joins and there is no loop at all.
    RecordingBuilder none;
    DxfChainSet lines;
    lines.open = chains.open;
    auto failed = assemble_dxf_geometry(lines, 0.0, warnings, none.function());
    CHECK(!failed.ok());
    CHECK_EQ(failed.error().message(), no_loops);
    CHECK(none.calls.empty());
    // Only loops of fewer than 3 points: the same error. A back-and-forth pair of
    // lines closes as a two-point loop.
    DxfChainSet short_only;
    short_only.open = {chain("0", {A, B}), chain("0", {B, A})};
    short_only.closed = {chain("0", {A})};
    CHECK_EQ(assemble_dxf_geometry(short_only, 1e-6, warnings, none.function()).error().message(), no_loops);
}

KTEST(dxf_import_reports_what_it_drops) {
    // A rectangle of four pieces on layers that differ in case only, and another,
    // one corner 1e-5 apart: the chain is named by its distinct layers, with the
    // gap that a larger merge_tol would close.
    DxfChainSet chains;
    chains.closed = {chain("0", {A, B, C})};
    chains.open = {chain("X", {A, B}), chain("Y", {B, C}), chain("x", {C, D}), chain("X", {D, Point{0, 1e-5}})};
    RecordingBuilder builder;
    DxfWarnings warnings;
    CHECK(assemble_dxf_geometry(chains, 1e-6, warnings, builder.function()).ok());
    CHECK_EQ(builder.calls[0].size(), std::size_t{1});
    CHECK_EQ(warnings.size(), std::size_t{1});
    CHECK_EQ(warnings[0], std::string("korval: DXF open chain on layers [\"X\", \"Y\"] from (0, 0) to (0, 0.00001) "
                                      "could not close and was dropped; the nearest free end is 0.00001 mm away "
                                      "(merge_tol 0.000001 mm)"));
    warnings.clear();
    CHECK(assemble_dxf_geometry(chains, 1e-5, warnings, builder.function()).ok());
    CHECK_EQ(builder.calls[1].size(), std::size_t{2});
    CHECK(warnings.empty());

    // With nothing to build, the failures name the kinds of entities skipped
    // unread; the composite import names those met on its mapped layers.
    DxfChainSet nothing;
    nothing.skipped = {{"ELLIPSE", 1, {"0"}}, {"INSERT", 2, {"Bolts"}}};
    CHECK_EQ(assemble_dxf_geometry(nothing, 1e-6, warnings, builder.function()).error().message(),
             no_loops + "; entities not read: ELLIPSE, INSERT");
    CHECK_EQ(assemble_dxf_layer_regions(nothing, mapping({{"BOLTS", 0}}), warnings, builder.function())
                 .error()
                 .message(),
             no_region + "; entities not read: INSERT");
    CHECK(warnings.empty());
}

KTEST(dxf_import_single_region_passes_builder_errors) {
    RecordingBuilder builder;
    DxfChainSet chains;
    chains.closed = {chain("0", {A, A, B})};  // three points, two distinct
    DxfWarnings warnings;
    auto result = assemble_dxf_geometry(chains, 1e-6, warnings, builder.function());
    CHECK(!result.ok());
    CHECK_EQ(result.error().message(),
             std::string("degenerate polygon: contour has 2 distinct vertices (minimum 3)"));
}

KTEST(dxf_import_composite_regions_by_layer_name) {
    RecordingBuilder builder;
    DxfChainSet chains;
    // "Steel" is the layer STEEL: DXF names ignore ASCII case.
    chains.closed = {chain("STEEL", {A, B, C}), chain("CONCRETE", {A, B, C, D}), chain("Steel", {A, B, C}),
                     chain("lower", {A, B, C})};
    // Pieces join within their own layer only.
    chains.open = {chain("STEEL", {A, B}),    chain("STEEL", {B, C}),    chain("OTHER", {C, A}),
                   chain("CONCRETE", {A, D}), chain("CONCRETE", {D, C}), chain("CONCRETE", {C, A})};
    DxfWarnings warnings;
    auto regions = assemble_dxf_layer_regions(chains, mapping({{"steel", 7}, {"CONCRETE", 3}, {"ABSENT", 9}}),
                                              warnings, builder.function());
    CHECK(regions.ok());
    CHECK_EQ(regions->size(), std::size_t{2});
    CHECK_EQ((*regions)[0].layer, std::string("CONCRETE"));
    CHECK_EQ((*regions)[0].material, DxfMaterialSlot{3});
    CHECK_EQ((*regions)[0].geometry.polygons.size(), std::size_t{2});  // its closed loop, then a stitched one
    CHECK_EQ((*regions)[1].layer, std::string("STEEL"));  // as its first chain spells it
    CHECK_EQ((*regions)[1].material, DxfMaterialSlot{7});
    CHECK_EQ((*regions)[1].geometry.polygons.size(), std::size_t{2});  // A-B-C never closes without OTHER
    CHECK_EQ(warnings.size(), std::size_t{2});
    CHECK_EQ(warnings[0], std::string("korval: DXF open chain on layer \"STEEL\" from (0, 0) to (4, 3) could not "
                                      "close and was dropped; the nearest free end is 5 mm away (merge_tol "
                                      "0.000001 mm)"));
    // Layer-name order is byte order: upper case before lower case.
    CHECK_EQ(warnings[1], std::string("korval: DXF layers with no material in layer_materials were skipped: "
                                      "[\"OTHER\", \"lower\"]"));
}

KTEST(dxf_import_composite_map_naming_one_layer_twice_is_refused) {
    RecordingBuilder builder;
    DxfChainSet chains;
    chains.closed = {chain("STEEL", {A, B, C})};
    DxfWarnings warnings;
    auto regions =
        assemble_dxf_layer_regions(chains, mapping({{"STEEL", 0}, {"Steel", 1}}), warnings, builder.function());
    CHECK_EQ(regions.error().message(),
             std::string("import error: layer_materials names one DXF layer twice: \"STEEL\" and \"Steel\" "
                         "(DXF layer names ignore case)"));
    CHECK(warnings.empty() && builder.calls.empty());
    // Refused before the file is read: a missing file is not reported.
    auto imported = import_dxf_composite("/nonexistent/korval.dxf", mapping({{"a", 0}, {"A", 1}}), warnings);
    CHECK(imported.error().message().starts_with("import error: layer_materials names one DXF layer twice"));
}

KTEST(dxf_import_composite_unmapped_names_are_escaped) {
    RecordingBuilder builder;
    DxfChainSet chains;
    chains.closed = {chain("M", {A, B, C}), chain("say \"hi\"\n", {A, B, C}), chain("tab\there\\", {A, B, C}),
                     chain("\xC3\xA9ta", {A, B, C}), chain("zeta", {A, B, C})};
    DxfWarnings warnings;
    // Names in byte order (bytes compared unsigned: the UTF-8 of é after z), each quoted.
    auto regions = assemble_dxf_layer_regions(chains, mapping({{"M", 0}}), warnings, builder.function());
    CHECK(regions.ok());
    CHECK_EQ(warnings.size(), std::size_t{1});
    CHECK_EQ(warnings[0],
             std::string("korval: DXF layers with no material in layer_materials were skipped: "
                         "[\"say \\\"hi\\\"\\n\", \"tab\\there\\\\\", \"zeta\", \"\xC3\xA9ta\"]"));
}

KTEST(dxf_import_composite_failures_and_their_warnings) {
    // Empty map: every layer listed, then no region.
    {
        RecordingBuilder builder;
        DxfChainSet chains;
        chains.closed = {chain("A", {A, B, C})};
        chains.open = {chain("B", {A, B})};
        DxfWarnings warnings;
        auto regions = assemble_dxf_layer_regions(chains, mapping({}), warnings, builder.function());
        CHECK_EQ(regions.error().message(), no_region);
        CHECK_EQ(warnings.size(), std::size_t{1});
        CHECK(warnings[0].ends_with("[\"A\", \"B\"]"));
        CHECK(builder.calls.empty());
    }
    // The only mapped layer never closes: its open chain reported, then the
    // unmapped warning, then no region.
    {
        RecordingBuilder builder;
        DxfChainSet chains;
        chains.open = {chain("MAPPED", {A, B}), chain("MAPPED", {B, C}), chain("MAPPED", {B, A})};
        chains.closed = {chain("FREE", {A, B, C})};
        DxfWarnings warnings;
        auto regions =
            assemble_dxf_layer_regions(chains, mapping({{"MAPPED", 0}}), warnings, builder.function());
        CHECK_EQ(regions.error().message(), no_region);
        CHECK_EQ(warnings.size(), std::size_t{2});
        CHECK(warnings[0].starts_with("korval: DXF open chain on layer \"MAPPED\" from (4, 3) to (4, 0) could "
                                      "not close and was dropped; the nearest free end is 3 mm away"));
        CHECK(warnings[1].starts_with("korval: DXF layers with no material"));
        CHECK(builder.calls.empty());  // its only loop had two points
    }
    // A mapped layer the builder refuses fails the call at once with its error and
    // no unmapped warning; regions made before it are dropped.
    {
        RecordingBuilder builder;
        DxfChainSet chains;
        chains.closed = {chain("A_GOOD", {A, B, C}), chain("B_BAD", {A, A, B}), chain("C_FREE", {A, B, C})};
        DxfWarnings warnings;
        auto regions = assemble_dxf_layer_regions(chains, mapping({{"A_GOOD", 0}, {"B_BAD", 1}}), warnings,
                                                  builder.function());
        CHECK(!regions.ok());
        CHECK_EQ(regions.error().message(),
                 std::string("degenerate polygon: contour has 2 distinct vertices (minimum 3)"));
        CHECK(warnings.empty());
        CHECK_EQ(builder.calls.size(), std::size_t{2});
    }
}

KTEST(dxf_import_warnings_keep_their_order) {
    // A drawing without units whose only layer is unmapped: the unitless line,
    // then the unmapped one, then the error.
    const std::string bytes = text_file(drawing({}, {{0, "CIRCLE"}, {8, "Q"}, {40, "1"}}));
    DxfOptions options = mapping({{"P", 0}});
    DxfWarnings warnings;
    auto chains = read_dxf_layer_chains_from_bytes(bytes, options, warnings);
    CHECK(chains.ok());
    RecordingBuilder builder;
    auto regions = assemble_dxf_layer_regions(std::move(*chains), options, warnings, builder.function());
    CHECK_EQ(regions.error().message(), no_region);
    CHECK_EQ(warnings.size(), std::size_t{2});
    CHECK_EQ(warnings[0], std::string(dxf_unitless_warning));
    CHECK(warnings[1].starts_with("korval: DXF layers with no material"));
}

KTEST(dxf_import_of_a_missing_file) {
    DxfWarnings warnings;
    auto single = import_dxf("/nonexistent/korval.dxf", {}, warnings);
    CHECK_EQ(single.error().message(),
             std::string("import error: DXF load failed: No such file or directory"));
    auto composite = import_dxf_composite("/nonexistent/korval.dxf", mapping({{"A", 0}}), warnings);
    CHECK_EQ(composite.error().message(),
             std::string("import error: DXF load failed: No such file or directory"));
    CHECK(warnings.empty());
}
