// The DXF import functions of the module.
#pragma once

#include "frame/bind.hpp"

namespace korval::py {

extern const FunctionDef import_dxf_function;
extern const FunctionDef import_dxf_composite_function;

}  // namespace korval::py
