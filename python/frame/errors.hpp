// Python exceptions not yet raised, and the module's exception type KorvalError.
//
// A binding body never raises: it returns a `PyError`, which the call guard raises
// once the body has returned. Until then no Python object need exist: a deferred
// error keeps only its type (looked up when raised) and its message text.
#pragma once

#include <string>
#include <string_view>

#include "error.hpp"
#include "py.hpp"

namespace korval::py {

// Returns the exception type (borrowed); may panic if the type cannot be made.
using ExceptionTypeGetter = PyObject* (*)();

class PyError {
public:
    // Deferred: type plus one message argument.
    PyError(ExceptionTypeGetter type, std::string message)
        : type_(type), message_(std::move(message)) {}
    // A finished exception instance (owned).
    explicit PyError(Ref instance) : instance_(std::move(instance)) {}

    PyError(PyError&&) = default;
    PyError& operator=(PyError&&) = default;

    // Sets this error as the interpreter's pending exception.
    void raise() &&;
    // Turns a deferred error into an instance; the instance of a finished one.
    PyObject* instance();

private:
    ExceptionTypeGetter type_ = nullptr;
    std::string message_;
    Ref instance_;
};

template <class T>
using PyResult = Expected<T, PyError>;

// Builders for the exceptions the binding layer raises itself.
PyError type_error(std::string message);
PyError value_error(std::string message);
PyError key_error(std::string message);
PyError runtime_error(std::string message);
PyError korval_error(std::string message);  // message used as it is, no kind prefix

// The pending exception, taken out of the interpreter. With nothing pending it is
// SystemError "attempted to fetch exception but none was set".
PyError fetch_error();

// The engine error's message (prefix and detail) as a deferred KorvalError.
PyError to_korval_error(EngineError error);

// Attaches the note "while processing '<name>'" to the error; the type and message
// do not change. Interpreters without add_note leave the error without the note.
PyError with_argument_note(std::string_view name, PyError error);

// The create-once cell of KorvalError: created on the first request.
PyObject* korval_error_type();
// Lets a second extension share the type made by korval._korval (test builds only).
void adopt_korval_error_type(PyObject* type);

}  // namespace korval::py
