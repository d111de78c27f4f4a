#include "mesh/region_mesher.hpp"

namespace korval {

Result<Mesh> mesh_regions(std::span<const Geometry>, std::span<const double>, const MeshOptions&) {
    return engine_error(EngineErrorKind::UnsupportedOperation, "multi-region meshing is not built yet");
}

Result<Mesh> mesh_composite_regions(std::span<const MaterialRegion>, std::span<const double>, const MeshOptions&) {
    return engine_error(EngineErrorKind::UnsupportedOperation, "multi-region meshing is not built yet");
}

}  // namespace korval
