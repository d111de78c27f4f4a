#include "arrays.hpp"

#include "cells.hpp"
#include "guard.hpp"

namespace korval::py {

namespace {

// The slots of NumPy's array-API table used here (stable across NumPy 1.x and 2.x).
constexpr int slot_array_type = 2;
constexpr int slot_new = 93;        // PyArray_New
constexpr int slot_newshape = 135;  // PyArray_Newshape
constexpr int slot_set_base = 282;  // PyArray_SetBaseObject

constexpr int npy_ulong = 8;   // uint64 on LP64 platforms
constexpr int npy_double = 12;
constexpr int npy_carray = 0x0001 | 0x0100 | 0x0400;  // C-contiguous, aligned, writeable
constexpr int npy_corder = 0;

using npy_intp = Py_ssize_t;
struct ArrayDims {
    npy_intp* ptr;
    int len;
};
using NewFunction = PyObject* (*)(PyTypeObject*, int, const npy_intp*, int, const npy_intp*, void*,
                                  int, int, PyObject*);
using NewshapeFunction = PyObject* (*)(PyObject*, ArrayDims*, int);
using SetBaseFunction = int (*)(PyObject*, PyObject*);

// NumPy's array-API capsule, imported on first use and kept. The import releases
// the interpreter lock, so a thread that asks meanwhile must wait without it: a
// create-once cell, never a function-local static (whose guard is waited on with
// the lock held).
OnceCell array_api_cell;

PyResult<PyObject*> import_array_api() {
    Ref module(PyImport_ImportModule("numpy._core._multiarray_umath"));
    if (!module) {
        PyErr_Clear();
        module = Ref(PyImport_ImportModule("numpy.core._multiarray_umath"));
    }
    Ref capsule;
    if (module) capsule = Ref(PyObject_GetAttrString(module.get(), "_ARRAY_API"));
    if (!capsule || PyCapsule_GetPointer(capsule.get(), nullptr) == nullptr) {
        PyErr_Clear();
        panic("Failed to access NumPy array API capsule");
    }
    return capsule.release();
}

void** array_api() {
    // The creation never returns an error: a failure is an internal one.
    PyObject* capsule = *array_api_cell.get_or_create(import_array_api);
    return static_cast<void**>(PyCapsule_GetPointer(capsule, nullptr));
}

// The owner object behind an array's buffer: a capsule that frees it.
template <class T>
Ref buffer_owner(std::vector<T>* buffer) {
    Ref owner(PyCapsule_New(buffer, "korval.buffer", [](PyObject* capsule) {
        delete static_cast<std::vector<T>*>(PyCapsule_GetPointer(capsule, "korval.buffer"));
    }));
    if (!owner) {
        delete buffer;
        PyErr_Clear();
        panic("Failed to create slice container");
    }
    return owner;
}

// A one-dimensional array of `type_number` over the buffer, which the array owns.
template <class T>
PyResult<PyObject*> owning_array(std::vector<T>&& values, int type_number) {
    void** api = array_api();
    if (values.capacity() == 0) values.reserve(1);  // a non-null buffer even when empty
    auto* buffer = new std::vector<T>(std::move(values));
    npy_intp length = static_cast<npy_intp>(buffer->size());
    Ref owner = buffer_owner(buffer);
    auto create = reinterpret_cast<NewFunction>(api[slot_new]);
    Ref array(create(static_cast<PyTypeObject*>(api[slot_array_type]), 1, &length, type_number,
                     nullptr, buffer->data(), 0, npy_carray, nullptr));
    if (!array) return fetch_error();
    auto set_base = reinterpret_cast<SetBaseFunction>(api[slot_set_base]);
    if (set_base(array.get(), owner.release()) != 0) return fetch_error();
    return array.release();
}

PyResult<PyObject*> reshaped(PyResult<PyObject*> flat, npy_intp rows, npy_intp columns,
                             const char* failure) {
    if (!flat.ok()) return flat;
    Ref vector(*flat);
    npy_intp shape[2] = {rows, columns};
    ArrayDims dims{shape, 2};
    auto newshape = reinterpret_cast<NewshapeFunction>(array_api()[slot_newshape]);
    PyObject* matrix = newshape(vector.get(), &dims, npy_corder);
    if (matrix == nullptr) {
        PyErr_Clear();
        panic(failure);
    }
    return matrix;  // keeps the flat array, and so the buffer, as its base
}

}  // namespace

PyResult<PyObject*> float_array(std::vector<double>&& values) {
    return owning_array(std::move(values), npy_double);
}

PyResult<PyObject*> node_array(const std::vector<Point>& nodes) {
    std::vector<double> flat;
    flat.reserve(nodes.size() * 2);
    for (const Point& node : nodes) {
        flat.push_back(node.x);
        flat.push_back(node.y);
    }
    return reshaped(owning_array(std::move(flat), npy_double),
                    static_cast<npy_intp>(nodes.size()), 2, "n*2 reshape");
}

PyResult<PyObject*> element_array(const std::vector<std::array<std::uint64_t, 6>>& elements) {
    std::vector<std::uint64_t> flat;
    flat.reserve(elements.size() * 6);
    for (const auto& element : elements) flat.insert(flat.end(), element.begin(), element.end());
    static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));
    return reshaped(owning_array(std::move(flat), npy_ulong),
                    static_cast<npy_intp>(elements.size()), 6, "n*6 reshape");
}

}  // namespace korval::py
