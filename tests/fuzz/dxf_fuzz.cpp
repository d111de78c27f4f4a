// libFuzzer target: any bytes as a drawing, read, flattened and assembled into
// loops (the region builder is a stand-in, so only our own code is exercised).
// Inputs of even length go through the single-region import, odd ones through
// the per-layer import with the layers "0" and "A" mapped.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/dxf_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    korval::DxfOptions options;
    korval::DxfWarnings warnings;
    korval::Result<korval::DxfChainSet> chains =
        korval::read_dxf_layer_chains_from_bytes(bytes, options, warnings);
    if (!chains) return 0;
    const korval::DxfRegionBuilder builder =
        [](const std::vector<korval::Contour>& contours) -> korval::Result<korval::Geometry> {
        korval::Geometry geometry;
        for (const korval::Contour& contour : contours) geometry.polygons.push_back({contour, {}});
        return geometry;
    };
    if (size % 2 == 0) {
        (void)korval::assemble_dxf_geometry(std::move(*chains), options.merge_tol, builder);
    } else {
        options.layer_materials = {{"0", 0}, {"A", 1}};
        (void)korval::assemble_dxf_layer_regions(std::move(*chains), options, warnings, builder);
    }
    return 0;
}
