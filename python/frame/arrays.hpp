// The NumPy array bridge: arrays over buffers that the arrays then own.
//
// NumPy's C interface is reached through its array-API capsule; only the few table
// slots used here are declared, since NumPy's headers do not build under the
// limited API.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "errors.hpp"
#include "geometry/point.hpp"

namespace korval::py {

// Result values that become arrays.
struct FloatArray {
    std::vector<double> values;  // shape (n,)
};
struct NodeArray {
    std::vector<Point> nodes;  // shape (n, 2), rows (x, y)
};
struct ElementArray {
    std::vector<std::array<std::uint64_t, 6>> elements;  // shape (n, 6): c0 c1 c2 m01 m12 m20
};

// One-dimensional float64 array over the vector's own buffer (no copy).
PyResult<PyObject*> float_array(std::vector<double>&& values);
// (n, 2) float64 array of node coordinates, laid out x0, y0, x1, y1, ...
PyResult<PyObject*> node_array(const std::vector<Point>& nodes);
// (n, 6) uint64 array of six-node triangles.
PyResult<PyObject*> element_array(const std::vector<std::array<std::uint64_t, 6>>& elements);

}  // namespace korval::py
