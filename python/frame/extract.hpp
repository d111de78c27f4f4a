// Conversions of Python objects into engine values, one routine per kind.
//
// Each returns the value or the conversion's own error without a note; the call
// machinery attaches the parameter's note (see bind.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "errors.hpp"
#include "geometry/point.hpp"

namespace korval::py {

PyResult<double> extract_float(PyObject* object);
PyResult<std::uint64_t> extract_count(PyObject* object);
PyResult<std::int64_t> extract_signed(PyObject* object);
PyResult<bool> extract_flag(PyObject* object);
PyResult<std::string> extract_text(PyObject* object);
PyResult<Point> extract_point(PyObject* object);

// A tuple (or subclass) of exactly N floats: a non-tuple fails with the own-class
// TypeError naming `tuple`, another length with ValueError "expected tuple of length
// N, but got tuple of length <n>", an item with its float conversion's error.
template <std::size_t N>
PyResult<std::array<double, N>> extract_float_tuple(PyObject* object);

// A tuple (or subclass) of exactly `length` items: else the TypeError naming
// "tuple", or ValueError "expected tuple of length <length>, but got tuple of
// length <given>".
PyResult<bool> check_tuple_length(PyObject* object, std::size_t length);

// The own-class TypeError: "'<qualname of type>' object is not an instance of
// '<expected>'", or "'None' is not an instance of '<expected>'" for None.
PyError not_an_instance(PyObject* object, const char* expected);

// Opens iteration over a sequence argument: refuses str and non-sequences; gives an
// iterator and a capacity hint (0 when the length is unknown or unreasonably large).
struct SequenceIteration {
    Ref iterator;
    std::size_t capacity_hint = 0;
};
PyResult<SequenceIteration> begin_sequence(PyObject* object);

// Checks a mapping argument (dict or subclass).
PyResult<bool> check_mapping(PyObject* object);

// UTF-8 text of a str (for messages and keys).
PyResult<std::string> utf8_of(PyObject* text);

template <std::size_t N>
PyResult<std::array<double, N>> extract_float_tuple(PyObject* object) {
    PyResult<bool> checked = check_tuple_length(object, N);
    if (!checked.ok()) return std::move(checked.error());
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        PyResult<double> item = extract_float(PyTuple_GetItem(object, static_cast<Py_ssize_t>(i)));
        if (!item.ok()) return std::move(item.error());
        values[i] = *item;
    }
    return values;
}

}  // namespace korval::py
