// libFuzzer target: any bytes as a drawing, read, flattened and assembled into a
// Geometry by the import's own region builder. Inputs of even length go through
// the single-region import, odd ones through the per-layer import with the layers
// "0" and "A" mapped.
//
// A region that comes back lies within the exact range of geometry, and the regions
// of the per-layer import together too.
//
// Caps keep one input fast: the drawing is flattened with 16 segments per turn, and
// chain sets of more than 2000 points skip the region building (it compares every
// pair of loops for nesting and adds each loop by a boolean operation on all the
// loops before it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "geometry/exact_range.hpp"
#include "geometry/region.hpp"
#include "io/dxf_import.hpp"

namespace {

constexpr std::size_t max_points = 2000;

std::size_t point_count(const korval::DxfChainSet& chains) {
    std::size_t count = 0;
    for (const auto* list : {&chains.closed, &chains.open}) {
        for (const korval::LayerChain& chain : *list) count += chain.points.size();
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    korval::DxfOptions options;
    options.arc_segments = 16;
    korval::DxfWarnings warnings;
    korval::Result<korval::DxfChainSet> chains = korval::read_dxf_layer_chains_from_bytes(bytes, options, warnings);
    if (!chains || point_count(*chains) > max_points) return 0;
    korval::Bounds box = korval::bounds_of({});
    if (size % 2 == 0) {
        const korval::Result<korval::Geometry> geometry = korval::assemble_dxf_geometry(
            std::move(*chains), options.merge_tol, warnings, korval::geometry_from_contours);
        if (geometry) box = korval::polygons_bounds(geometry->polygons);
    } else {
        options.layer_materials = {{"0", 0}, {"A", 1}};
        const korval::Result<std::vector<korval::DxfLayerRegion>> regions = korval::assemble_dxf_layer_regions(
            std::move(*chains), options, warnings, korval::geometry_from_contours);
        if (regions) {
            for (const korval::DxfLayerRegion& region : regions.value()) {
                korval::add_bounds(box, korval::polygons_bounds(region.geometry.polygons));
            }
        }
    }
    if (korval::exact_range_violation(box)) std::abort();
    return 0;
}
