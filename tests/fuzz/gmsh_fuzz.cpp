// libFuzzer target: any bytes as a mesh file, through the whole import (UTF-8
// check, the three blocks, tags to regions, and the Tri6 builders). A mesh that
// comes back has finite nodes within the exact range of geometry.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geometry/exact_range.hpp"
#include "io/gmsh.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const korval::Result<korval::Mesh> mesh = korval::read_gmsh(bytes);
    if (!mesh) return 0;
    for (const korval::Point& node : mesh->nodes) {
        if (!std::isfinite(node.x) || !std::isfinite(node.y)) std::abort();
    }
    if (korval::exact_range_violation(korval::bounds_of(mesh->nodes))) std::abort();
    return 0;
}
