/*
 * Builds built-in function objects from FunctionDef records and puts functions and class types on
 * a module, listing each name in the module's __all__. make_function keeps one PyMethodDef per
 * definition address for the whole process. Repeated calls therefore reuse the parsed name,
 * docstring and argument spec. add_function names the attribute by the __name__ that the new
 * function reports, which comes from the parsed signature line.
 */
#include "modules.hpp"

#include <deque>
#include <map>
#include <string>

#include "extract.hpp"

namespace korval::py {

PyResult<bool> add_to_module(PyObject* module, const char* name, Ref value) {
    Ref all(PyObject_GetAttrString(module, "__all__"));
    // Only a missing attribute is tolerated: a fresh empty list is set as __all__. Any other
    // lookup error is returned.
    if (!all) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return fetch_error();
        PyErr_Clear();
        all = Ref(PyList_New(0));
        if (!all || PyObject_SetAttrString(module, "__all__", all.get()) != 0) return fetch_error();
    } else if (!PyList_Check(all.get())) {
        return not_an_instance(all.get(), "PyList");
    }
    Ref text(PyUnicode_FromString(name));
    if (!text) return fetch_error();
    if (PyList_Append(all.get(), text.get()) != 0) {
        PyErr_Clear();
        panic("could not append to __all__");
    }
    if (PyObject_SetAttr(module, text.get(), value.get()) != 0) return fetch_error();
    return true;
}

PyResult<Ref> make_function(const FunctionDef& definition, PyObject* module) {
    // Method records must outlive every function object made from them: they stay
    // in place (map nodes never move) until the process exits.
    static std::map<const FunctionDef*, PyMethodDef> records;
    static std::deque<std::string> texts;
    // A null ml_name marks a record not yet filled, so the signature is parsed and the spec
    // allocated only on the first call for each definition.
    PyMethodDef& record = records[&definition];
    if (record.ml_name == nullptr) {
        SignatureLine line = parse_signature_line(definition.signature);
        *definition.spec = new ArgumentSpec(make_argument_spec(definition.signature, nullptr, false));
        // A deque keeps its existing elements in place on push_back, so the name and doc pointers
        // stored in the record stay valid.
        texts.push_back(line.name);
        const char* name = texts.back().c_str();
        // The signature, then a "--" line and a blank line: the layout from which the interpreter
        // takes __text_signature__ and leaves the rest as __doc__.
        texts.push_back(std::string(definition.signature) + "\n--\n\n" + std::string(definition.doc));
        record = PyMethodDef{name, reinterpret_cast<PyCFunction>(definition.entry),
                             METH_VARARGS | METH_KEYWORDS | METH_STATIC, texts.back().c_str()};
    }
    Ref module_name(PyModule_GetNameObject(module));
    if (!module_name) return fetch_error();
    // The module is passed as the function's self, and its name object becomes __module__.
    Ref function(PyCFunction_NewEx(&record, module, module_name.get()));
    if (!function) return fetch_error();
    return function;
}

PyResult<bool> add_function(PyObject* module, const FunctionDef& definition) {
    PyResult<Ref> function = make_function(definition, module);
    if (!function.ok()) return std::move(function.error());
    Ref name(PyObject_GetAttrString(function->get(), "__name__"));
    if (!name) return fetch_error();
    if (!PyUnicode_Check(name.get())) return not_an_instance(name.get(), "PyString");
    PyResult<std::string> text = utf8_of(name.get());
    if (!text.ok()) return std::move(text.error());
    return add_to_module(module, text->c_str(), std::move(*function));
}

PyResult<bool> add_class(PyObject* module, const ClassDef& definition) {
    PyResult<PyTypeObject*> type = type_object(definition);
    if (!type.ok()) return std::move(type.error());
    return add_to_module(module, definition.name, Ref::borrow(reinterpret_cast<PyObject*>(*type)));
}

}  // namespace korval::py
