// Result conversion: engine values to new Python objects, chosen by C++ type.
//
//   double, bool, std::uint64_t, std::int64_t, std::string -> float, bool, int, str
//   Point, std::array<double, N>, std::pair, std::tuple   -> tuple
//   std::optional<T>                                      -> None or T
//   std::vector<T>                                        -> list
//   Unit                                                  -> None
//   a record with a class (KORVAL_RECORD)                 -> new object of its class
//   FloatArray, NodeArray, ElementArray                   -> NumPy arrays (arrays.hpp)
//   Result<T>, PyResult<T>, Outcome                       -> the value, or the error
//
// The interpreter failing to make a float, int, str, tuple or list is an internal
// failure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "arrays.hpp"
#include "classdef.hpp"
#include "errors.hpp"
#include "geometry/point.hpp"
#include "guard.hpp"

namespace korval::py {

// An owned reference returned by a body as it is.
struct NewReference {
    PyObject* object;
};

namespace detail {
PyObject* checked(PyObject* made, const char* what);
}

inline Outcome to_python(NewReference value) { return value.object; }
// What comparisons and number operators answer for operands they do not handle.
inline Outcome not_implemented() {
    Py_INCREF(Py_NotImplemented);
    return Py_NotImplemented;
}
inline Outcome to_python(Outcome&& value) { return std::move(value); }
inline Outcome to_python(double value) { return detail::checked(PyFloat_FromDouble(value), "float"); }
inline Outcome to_python(bool value) { return PyBool_FromLong(value ? 1 : 0); }
inline Outcome to_python(std::uint64_t value) {
    return detail::checked(PyLong_FromUnsignedLongLong(value), "int");
}
inline Outcome to_python(std::int64_t value) { return detail::checked(PyLong_FromLongLong(value), "int"); }
inline Outcome to_python(const std::string& value) {
    return detail::checked(
        PyUnicode_FromStringAndSize(value.data(), static_cast<Py_ssize_t>(value.size())), "str");
}
inline Outcome to_python(Unit) {
    Py_INCREF(Py_None);
    return Py_None;
}
inline Outcome to_python(const FloatArray& value) = delete;
inline Outcome to_python(FloatArray&& value) { return float_array(std::move(value.values)); }
inline Outcome to_python(NodeArray&& value) { return node_array(value.nodes); }
inline Outcome to_python(ElementArray&& value) { return element_array(value.elements); }

template <ClassRecord Record>
Outcome to_python(Record&& record) {
    return new_object(std::move(record));
}

Outcome to_python(Point point);
template <std::size_t N>
Outcome to_python(const std::array<double, N>& values);
template <class T>
Outcome to_python(std::optional<T>&& value);
template <class T>
Outcome to_python(std::vector<T>&& values);
template <class... T>
Outcome to_python(std::tuple<T...>&& values);
template <class A, class B>
Outcome to_python(std::pair<A, B>&& values);
template <class T>
Outcome to_python(Result<T>&& value);
template <class T>
Outcome to_python(PyResult<T>&& value);

namespace detail {

// Converts the items left to right into a new tuple; the first error wins and
// everything made so far is released.
template <class... T>
Outcome make_tuple(T&&... items) {
    Ref tuple(checked(PyTuple_New(sizeof...(T)), "tuple"));
    Py_ssize_t index = 0;
    std::optional<PyError> failure;
    auto put = [&](auto&& item) {
        if (failure) return;
        Outcome converted = to_python(std::move(item));
        if (!converted.ok()) {
            failure.emplace(std::move(converted.error()));
            return;
        }
        PyTuple_SetItem(tuple.get(), index++, *converted);
    };
    (put(std::forward<T>(items)), ...);
    if (failure) return std::move(*failure);
    return tuple.release();
}

}  // namespace detail

inline Outcome to_python(Point point) { return detail::make_tuple(point.x, point.y); }

template <std::size_t N>
Outcome to_python(const std::array<double, N>& values) {
    return std::apply([](auto... items) { return detail::make_tuple(double(items)...); }, values);
}

template <class T>
Outcome to_python(std::optional<T>&& value) {
    if (!value) return to_python(Unit{});
    return to_python(std::move(*value));
}

template <class T>
Outcome to_python(std::vector<T>&& values) {
    Ref list(detail::checked(PyList_New(static_cast<Py_ssize_t>(values.size())), "list"));
    for (std::size_t i = 0; i < values.size(); ++i) {
        Outcome item = to_python(std::move(values[i]));
        if (!item.ok()) return std::move(item.error());
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), *item);
    }
    return list.release();
}

template <class... T>
Outcome to_python(std::tuple<T...>&& values) {
    return std::apply([](auto&&... items) { return detail::make_tuple(std::move(items)...); },
                      std::move(values));
}

template <class A, class B>
Outcome to_python(std::pair<A, B>&& values) {
    return detail::make_tuple(std::move(values.first), std::move(values.second));
}

template <class T>
Outcome to_python(Result<T>&& value) {
    if (!value.ok()) return to_korval_error(std::move(value.error()));
    return to_python(std::move(*value));
}

template <class T>
Outcome to_python(PyResult<T>&& value) {
    if (!value.ok()) return std::move(value.error());
    return to_python(std::move(*value));
}

// Copies of stored values (attribute reads) go through the same conversions.
template <class T>
Outcome to_python_copy(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
        return to_python(value);
    } else {
        T copy = value;
        return to_python(std::move(copy));
    }
}

}  // namespace korval::py
