// The module's contents in their fixed order: 69 classes, 14 functions, and the 23
// functions of the `library` submodule. An entry without a definition is a class or
// function not built yet; start-up skips it, so `__all__` is always the full list
// filtered in order.
#pragma once

#include <span>

#include "frame/bind.hpp"

namespace korval::py {

struct ClassEntry {
    const char* name;
    const ClassDef* definition;
};

struct FunctionEntry {
    const char* name;
    const FunctionDef* definition;
};

std::span<const ClassEntry> module_classes();
std::span<const FunctionEntry> module_functions();
std::span<const FunctionEntry> library_functions();

}  // namespace korval::py
