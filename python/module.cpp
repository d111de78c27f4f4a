// The extension module's start-up: one exported entry point, a multi-phase module
// definition, and the execution step that fills the module in its fixed order.
#include "frame/modules.hpp"
#include "registry.hpp"

namespace korval::py {

namespace {

// The submodule gets an empty __all__ list before any function is added. Entries with a null
// definition are skipped, and the first failing add stops the build and returns its error.
PyResult<bool> build_library_submodule(PyObject* parent) {
    Ref library(PyModule_New("library"));
    if (!library) return fetch_error();
    Ref names(PyList_New(0));
    if (!names || PyObject_SetAttrString(library.get(), "__all__", names.get()) != 0) return fetch_error();
    for (const FunctionEntry& entry : library_functions()) {
        if (entry.definition == nullptr) continue;
        PyResult<bool> added = add_function(library.get(), *entry.definition);
        if (!added.ok()) return added;
    }
    // The raw pointer is read before the Ref is moved into add_to_module, because after the move
    // it is the only way left to reach the submodule for the sys.modules entry below.
    PyObject* submodule = library.get();
    PyResult<bool> attached = add_to_module(parent, "library", std::move(library));
    if (!attached.ok()) return attached;
    Ref sys(PyImport_ImportModule("sys"));
    if (!sys) return fetch_error();
    Ref modules(PyObject_GetAttrString(sys.get(), "modules"));
    if (!modules) return fetch_error();
    // Registering the dotted name in sys.modules lets `import korval._korval.library` find the
    // submodule; a plain attribute of the parent would not be enough for that.
    Ref key(PyUnicode_FromString("korval._korval.library"));
    if (!key || PyObject_SetItem(modules.get(), key.get(), submodule) != 0) return fetch_error();
    return true;
}

// Steps run in a fixed order: __version__, KorvalError, the classes, the functions, then the
// library submodule. The first failure returns its error and leaves the module partly filled.
PyResult<int> fill_module(PyObject* module) {
    if (!PyModule_Check(module)) return not_an_instance(module, "PyModule");
    Ref version(PyUnicode_FromString("0.1.1"));
    if (!version) return fetch_error();
    PyResult<bool> step = add_to_module(module, "__version__", std::move(version));
    if (!step.ok()) return std::move(step.error());
    step = add_to_module(module, "KorvalError", Ref::borrow(korval_error_type()));
    if (!step.ok()) return std::move(step.error());
    for (const ClassEntry& entry : module_classes()) {
        if (entry.definition == nullptr) continue;
        step = add_class(module, *entry.definition);
        if (!step.ok()) return std::move(step.error());
    }
    for (const FunctionEntry& entry : module_functions()) {
        if (entry.definition == nullptr) continue;
        step = add_function(module, *entry.definition);
        if (!step.ok()) return std::move(step.error());
    }
    step = build_library_submodule(module);
    if (!step.ok()) return std::move(step.error());
    return 0;
}

// The exec slot's int status comes from run_guarded_status wrapping fill_module.
int module_exec(PyObject* module) {
    return run_guarded_status([module] { return fill_module(module); });
}

// The zero entry ends the slot array.
PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&module_exec)},
    {0, nullptr},
};

// A size of 0 with a slots array gives multi-phase start-up. PyModuleDef_Init only returns this
// definition; the interpreter then creates the module and runs module_exec on it.
PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT,
    "_korval",
    "The `korval._korval` compiled extension module.",
    0,
    nullptr,
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

}  // namespace korval::py

// Exported unmangled and with default visibility, so the interpreter can find PyInit__korval by
// name when it loads _korval.
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__korval() {
    return PyModuleDef_Init(&korval::py::module_definition);
}
