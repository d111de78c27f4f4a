/*
 * Converts Python arguments to engine values and builds the TypeError and ValueError texts for
 * arguments that do not fit. Each extractor returns a PyResult: interpreter errors are fetched
 * into a PyError, and the code's own rejections go through not_an_instance or value_error, so
 * nothing stays pending on a failing path. Integers pass through __index__, flags accept only bool
 * and NumPy's boolean scalar, and sequences are handed back as an iterator plus a capacity hint
 * for the caller to consume.
 */
#include "extract.hpp"

#include <cmath>
#include <limits>

#include "cells.hpp"

namespace korval::py {

namespace {

// Used only inside error messages, so any failure is cleared and replaced by "<unknown>".
std::string qualified_name_of(PyTypeObject* type) {
    Ref name(PyType_GetQualName(type));
    if (!name) {
        PyErr_Clear();
        return "<unknown>";
    }
    PyResult<std::string> text = utf8_of(name.get());
    if (!text.ok()) {
        PyErr_Clear();
        return "<unknown>";
    }
    return std::move(*text);
}

// Used where -1 is both a valid result and the C API's failure mark; only a pending error decides
// which it is.
bool has_pending_error() { return PyErr_Occurred() != nullptr; }

// Capacity hints beyond this are ignored: a length is only a hint.
constexpr Py_ssize_t largest_capacity_hint = 1 << 24;

OnceCell sequence_abc_cell;

}  // namespace

// None gets its own wording; otherwise passing 3 where a str is expected gives "'int' object is
// not an instance of 'str'".
PyError not_an_instance(PyObject* object, const char* expected) {
    if (object == Py_None) {
        return type_error(std::string("'None' is not an instance of '") + expected + "'");
    }
    return type_error("'" + qualified_name_of(Py_TYPE(object)) + "' object is not an instance of '" +
                      expected + "'");
}

PyResult<std::string> utf8_of(PyObject* text) {
    // The text is encoded to UTF-8 bytes, so lone surrogates fail with UnicodeEncodeError; the
    // length comes from PyBytes_Size, so embedded NUL characters are kept.
    Ref bytes(PyUnicode_AsUTF8String(text));
    if (!bytes) return fetch_error();
    return std::string(PyBytes_AsString(bytes.get()), static_cast<std::size_t>(PyBytes_Size(bytes.get())));
}

PyResult<double> extract_float(PyObject* object) {
    // PyFloat_AsDouble also accepts objects with __float__; since -1.0 is a valid value, only a
    // pending error marks failure.
    double value = PyFloat_AsDouble(object);
    if (value == -1.0 && has_pending_error()) return fetch_error();
    return value;
}

PyResult<std::uint64_t> extract_count(PyObject* object) {
    Ref index;
    // A non-int goes through __index__, so 2.0 is a TypeError while NumPy integers and other
    // __index__ objects pass; an int skips the call.
    if (!PyLong_Check(object)) {
        index = Ref(PyNumber_Index(object));
        if (!index) return fetch_error();
        object = index.get();
    }
    // Negative values, or values above 2^64-1, raise OverflowError, which is returned as the
    // error.
    unsigned long long value = PyLong_AsUnsignedLongLong(object);
    if (value == static_cast<unsigned long long>(-1) && has_pending_error()) return fetch_error();
    return static_cast<std::uint64_t>(value);
}

PyResult<std::int64_t> extract_signed(PyObject* object) {
    Ref index;
    if (!PyLong_Check(object)) {
        index = Ref(PyNumber_Index(object));
        if (!index) return fetch_error();
        object = index.get();
    }
    // Values outside -2^63 to 2^63-1 raise OverflowError.
    long long value = PyLong_AsLongLong(object);
    if (value == -1 && has_pending_error()) return fetch_error();
    return static_cast<std::int64_t>(value);
}

PyResult<bool> extract_flag(PyObject* object) {
    // Only True and False pass here; the ints 0 and 1 are refused as not being bool.
    if (PyBool_Check(object)) return object == Py_True;
    // NumPy's boolean scalar: accepted through its own __bool__.
    PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(object));
    Ref module(PyObject_GetAttrString(type, "__module__"));
    Ref name(PyObject_GetAttrString(type, "__name__"));
    PyErr_Clear();
    bool numpy_bool = false;
    if (module && name && PyUnicode_Check(module.get()) && PyUnicode_Check(name.get())) {
        // Either type name is accepted, as long as the type's module is exactly "numpy".
        numpy_bool = PyUnicode_CompareWithASCIIString(module.get(), "numpy") == 0 &&
                     (PyUnicode_CompareWithASCIIString(name.get(), "bool_") == 0 ||
                      PyUnicode_CompareWithASCIIString(name.get(), "bool") == 0);
    }
    if (!numpy_bool) return not_an_instance(object, "bool");
    // __bool__ is looked up on the type and called with the object, the way the interpreter calls
    // it.
    Ref method(PyObject_GetAttrString(type, "__bool__"));
    if (!method) {
        PyErr_Clear();
        return type_error("object of type '" + qualified_name_of(Py_TYPE(object)) +
                          "' does not define a '__bool__' conversion");
    }
    Ref result(PyObject_CallFunctionObjArgs(method.get(), object, nullptr));
    if (!result) return fetch_error();
    if (!PyBool_Check(result.get())) return not_an_instance(result.get(), "bool");
    return result.get() == Py_True;
}

PyResult<std::string> extract_text(PyObject* object) {
    if (!PyUnicode_Check(object)) return not_an_instance(object, "str");
    return utf8_of(object);
}

PyResult<bool> check_tuple_length(PyObject* object, std::size_t length) {
    if (!PyTuple_Check(object)) return not_an_instance(object, "tuple");
    Py_ssize_t given = PyTuple_Size(object);
    // For example, a 3-tuple where 2 items are expected gives "expected tuple of length 2, but got
    // tuple of length 3".
    if (given != static_cast<Py_ssize_t>(length)) {
        return value_error("expected tuple of length " + std::to_string(length) +
                           ", but got tuple of length " + std::to_string(given));
    }
    return true;
}

PyResult<Point> extract_point(PyObject* object) {
    PyResult<std::array<double, 2>> pair = extract_float_tuple<2>(object);
    if (!pair.ok()) return std::move(pair.error());
    return Point{(*pair)[0], (*pair)[1]};
}

PyResult<SequenceIteration> begin_sequence(PyObject* object) {
    // str is itself a sequence, so it has to be refused before the sequence check.
    if (PyUnicode_Check(object)) return type_error("Can't extract `str` to `Vec`");
    if (!PySequence_Check(object)) {
        // The abc is imported once, as the reference type named in the message.
        PyResult<PyObject*> abc = sequence_abc_cell.get_or_create([]() -> PyResult<PyObject*> {
            Ref module(PyImport_ImportModule("collections.abc"));
            if (!module) return fetch_error();
            PyObject* sequence = PyObject_GetAttrString(module.get(), "Sequence");
            if (sequence == nullptr) return fetch_error();
            return sequence;
        });
        if (!abc.ok()) panic("failed to import collections.abc.Sequence");
        return not_an_instance(object, "Sequence");
    }
    SequenceIteration iteration;
    // len is only a hint: a failing len is cleared, and a length above 16,777,216 is ignored, so
    // in both cases the hint stays at its default.
    Py_ssize_t length = PyObject_Size(object);
    if (length < 0) {
        PyErr_Clear();
    } else if (length <= largest_capacity_hint) {
        iteration.capacity_hint = static_cast<std::size_t>(length);
    }
    // The caller pulls items through this iterator, so they arrive in the order the object's
    // __iter__ yields them.
    iteration.iterator = Ref(PyObject_GetIter(object));
    if (!iteration.iterator) return fetch_error();
    return iteration;
}

PyResult<bool> check_mapping(PyObject* object) {
    // PyDict_Check also accepts dict subclasses, but no other mapping type.
    if (!PyDict_Check(object)) return not_an_instance(object, "dict");
    return true;
}

}  // namespace korval::py
