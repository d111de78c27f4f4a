/*
 * Implements deferred Python errors and the create-once KorvalError type. A PyError holds either a
 * finished instance or a type getter plus a message; raise and instance create interpreter objects
 * only when they are needed. fetch_error is how a pending interpreter exception becomes a PyError,
 * normalised and with its traceback attached. The KorvalError type sits in one OnceCell shared by
 * korval_error_type and adopt_korval_error_type, so whichever request comes first fixes the type.
 */
#include "errors.hpp"

#include "cells.hpp"

namespace korval::py {

namespace {

// These give the builtin types the ExceptionTypeGetter shape, so builtin errors and KorvalError
// are deferred the same way.
PyObject* builtin_type_error() { return PyExc_TypeError; }
PyObject* builtin_value_error() { return PyExc_ValueError; }
PyObject* builtin_key_error() { return PyExc_KeyError; }
PyObject* builtin_runtime_error() { return PyExc_RuntimeError; }

OnceCell korval_error_cell;

// Failing to make a str is treated as an internal failure, not as a returned error.
Ref text_object(const std::string& text) {
    Ref object(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
    if (!object) panic("failed to create a Python str");
    return object;
}

}  // namespace

PyObject* korval_error_type() {
    // The type is made once, with Exception as its base; the new reference from
    // PyErr_NewExceptionWithDoc is kept by the cell for the whole process.
    PyResult<PyObject*> type = korval_error_cell.get_or_create([]() -> PyResult<PyObject*> {
        PyObject* made = PyErr_NewExceptionWithDoc(
            "_korval.KorvalErrorPy",
            "Error raised by the Korval engine (degenerate geometry, meshing failure, singular "
            "warping system, out-of-domain point sample).",
            PyExc_Exception, nullptr);
        if (made == nullptr) return fetch_error();
        return made;
    });
    if (!type.ok()) {
        // The cause stays pending for the report; the cell stays empty.
        PyErr_Clear();
        panic("Failed to initialize new exception type.");
    }
    return *type;
}

void adopt_korval_error_type(PyObject* type) {
    (void)korval_error_cell.get_or_create([type]() -> PyResult<PyObject*> {
        Py_INCREF(type);
        return type;
    });
}

void PyError::raise() && {
    if (instance_) {
        PyObject* instance = instance_.get();
        // PyErr_SetObject takes its own references, so resetting instance_ afterwards releases
        // this error's reference; the && qualifier marks the error as used up.
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance)), instance);
        instance_ = Ref();
        return;
    }
    // A deferred error looks up its type only now, so korval_error_type may create the type, or
    // panic, here.
    PyObject* type = type_();
    Ref message = text_object(message_);
    PyErr_SetObject(type, message.get());
}

PyObject* PyError::instance() {
    if (!instance_) {
        PyObject* type = type_();
        Ref message = text_object(message_);
        // The instance is cached in instance_, so later calls return the same object.
        instance_ = Ref(PyObject_CallFunctionObjArgs(type, message.get(), nullptr));
        if (!instance_) {
            // Making the exception failed: that failure is what the caller sees.
            PyError failure = fetch_error();
            instance_ = Ref::borrow(failure.instance());
        }
    }
    return instance_.get();
}

PyError type_error(std::string message) { return PyError(builtin_type_error, std::move(message)); }
PyError value_error(std::string message) { return PyError(builtin_value_error, std::move(message)); }
PyError key_error(std::string message) { return PyError(builtin_key_error, std::move(message)); }
PyError runtime_error(std::string message) {
    return PyError(builtin_runtime_error, std::move(message));
}
PyError korval_error(std::string message) { return PyError(korval_error_type, std::move(message)); }

PyError fetch_error() {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (type == nullptr) {
        Ref instance(PyObject_CallFunction(PyExc_SystemError, "s",
                                           "attempted to fetch exception but none was set"));
        if (!instance) panic("failed to create SystemError");
        return PyError(std::move(instance));
    }
    // Normalising turns a raw value into an exception instance; the traceback is attached to that
    // instance, the type and traceback references are dropped, and the value's reference moves
    // into the PyError.
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return PyError(Ref(value));
}

PyError to_korval_error(EngineError error) {
    return korval_error(error.message());
}

PyError with_argument_note(std::string_view name, PyError error) {
    std::string note = "while processing '";
    note += name;
    note += "'";
    PyObject* instance = error.instance();
    Ref text = text_object(note);
    // add_note exists only on newer interpreters; when it is missing or fails, the error is
    // cleared and the PyError is returned unchanged.
    Ref result(PyObject_CallMethod(instance, "add_note", "O", text.get()));
    if (!result) PyErr_Clear();
    return error;
}

}  // namespace korval::py
