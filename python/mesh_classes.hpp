// The imported-mesh class.
#pragma once

#include "frame/bind.hpp"
#include "mesh/mesh.hpp"

namespace korval::py {

// Immutable: no method changes the mesh, so no borrow flag.
KORVAL_RECORD(Mesh, mesh_class, false);

}  // namespace korval::py
