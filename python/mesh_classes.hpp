// The imported-mesh class.
#pragma once

#include "frame/bind.hpp"
#include "mesh/mesh.hpp"

namespace korval::py {

// No method changes the mesh, but like the solved sections it carries a borrow flag:
// every method and getter reads it under a shared borrow.
KORVAL_RECORD(Mesh, mesh_class, true);

}  // namespace korval::py
