// libFuzzer target: any bytes as a mesh file, through the whole import (UTF-8
// check, the three blocks, tags to regions, and the Tri6 builders).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/gmsh.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)korval::read_gmsh(bytes);
    return 0;
}
