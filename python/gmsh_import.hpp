// The Gmsh import function of the module.
#pragma once

#include "frame/bind.hpp"

namespace korval::py {

extern const FunctionDef import_gmsh_function;

}  // namespace korval::py
