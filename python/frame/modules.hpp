// Filling module objects: every addition is appended to the module's __all__.
#pragma once

#include "bind.hpp"

namespace korval::py {

// Appends `name` to the module's __all__ (made if missing) and sets the attribute.
// Takes over `value`.
PyResult<bool> add_to_module(PyObject* module, const char* name, Ref value);

// A built-in function object for the definition, bound to `module` (whose name
// becomes the function's __module__). The method record is made once per process.
PyResult<Ref> make_function(const FunctionDef& definition, PyObject* module);

// Adds the function under its own __name__.
PyResult<bool> add_function(PyObject* module, const FunctionDef& definition);

// Adds the class's type object under its name.
PyResult<bool> add_class(PyObject* module, const ClassDef& definition);

}  // namespace korval::py
