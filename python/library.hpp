// The `library` submodule: standard shape and point generators.
#pragma once

#include <span>

#include "frame/bind.hpp"

namespace korval::py {

// The generators in submodule order.
std::span<const FunctionDef> library_definitions();

}  // namespace korval::py
