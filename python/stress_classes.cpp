/*
 * Builds the Python objects for the stresses of a solved finite-element section. `solved_stress`
 * computes the nodal stress field with the interpreter lock released, then turns each field into a
 * float array kept in a `StressArrays` record. Subscripting or calling `get` on that object maps a
 * text key through `stress_key_position` to an array slot and hands back the stored array itself.
 * `solved_stress_at` returns per-point stresses, whose fields `PointStress` exposes as read-only
 * attributes.
 */
#include "stress_classes.hpp"

#include "stress/section_stress.hpp"
#include "text.hpp"

namespace korval::py {

// Fields are converted in index order; the first conversion error is returned at once, and the
// fields after it are never converted.
Outcome new_stress_result_object(StressResult&& result) {
    StressArrays record;
    for (std::size_t i = 0; i < record.arrays.size(); ++i) {
        PyResult<PyObject*> array = float_array(std::move(result.fields[i]));
        if (!array.ok()) return std::move(array.error());
        record.arrays[i] = Ref(*array);
    }
    return to_python(std::move(record));
}

Outcome solved_stress(const SolvedSection& self, Finite n, Finite vx, Finite vy, Finite mxx, Finite myy,
                      Finite m11, Finite m22, Finite mzz) {
    const LoadCase load{n, vx, vy, mxx, myy, m11, m22, mzz};
    // Only the C++ section and load are used inside the lambda, since it runs without the
    // interpreter lock; every Python object is made after it returns.
    Result<StressField> field = without_interpreter([&] { return section_stress(self, load); });
    if (!field.ok()) return to_korval_error(std::move(field.error()));
    return new_stress_result_object(build_stress_result(std::move(*field)));
}

Result<std::vector<PointStress>> solved_stress_at(const SolvedSection& self, std::vector<Point> points,
                                                  Finite n, Finite vx, Finite vy, Finite mxx, Finite myy,
                                                  Finite m11, Finite m22, Finite mzz) {
    const LoadCase load{n, vx, vy, mxx, myy, m11, m22, mzz};
    // `points` is captured by reference and lives on this frame for the whole lock-free call.
    return without_interpreter([&] { return stress_at_points(self, load, points); });
}

namespace {

PyResult<std::string> key_text(PyObject* key) {
    PyResult<std::string> text = extract_text(key);
    if (!text.ok()) return with_argument_note("key", std::move(text.error()));
    return text;
}

// The record keeps its own reference, so the caller gets a new one; without the increment,
// dropping the returned array would free the one still stored.
PyObject* stored_array(const StressArrays& self, std::size_t position) {
    PyObject* array = self.arrays.at(position).get();
    Py_INCREF(array);
    return array;
}

Outcome subscript(const StressArrays& self, PyObject* key) {
    PyResult<std::string> text = key_text(key);
    if (!text.ok()) return std::move(text.error());
    std::optional<std::size_t> position = stress_key_position(*text);
    // An unknown key raises KeyError here, while `get` below returns None for the same key.
    if (!position) return key_error(unknown_stress_key_message(*text));
    return stored_array(self, *position);
}

Outcome get(const StressArrays& self, PyObject* key) {
    PyResult<std::string> text = key_text(key);
    if (!text.ok()) return std::move(text.error());
    std::optional<std::size_t> position = stress_key_position(*text);
    // `Unit{}` converts to None, the documented answer of `get` for an unknown key.
    if (!position) return to_python(Unit{});
    return stored_array(self, *position);
}

std::vector<std::string> keys() {
    std::vector<std::string> names;
    // Only the `plot_key` of each entry is listed, in table order, which is the order of the
    // stored arrays.
    for (const StressKey& key : kStressKeys) names.emplace_back(key.plot_key);
    return names;
}

}  // namespace

const ClassDef stress_result_class(
    "StressResult",
    "Per-node 25-key elastic stress field. Subscript with a plot key such as `\"vm\"` or its alias\n"
    "`\"sig_vm\"` to get a per-node numpy array (node order of `SolvedSection.mesh_nodes()`).",
    class_layout<StressArrays>(),
    {
        method<"get($self, key)", get>(
            "Per-node array for a plot key such as `\"vm\"` or an alias such as `\"sig_vm\"`; `None` for an\n"
            "unknown key."),
        method<"keys()", keys>("The 25 plot keys (`\"n_zz\"`, ..., `\"vm\"`)."),
        subscript_slot<subscript>(),
    });

const ClassDef point_stress_class(
    "PointStress", "Combined stress state at a single sampled point.", class_layout<PointStress>(),
    {
        getter<&PointStress::x>("x"),
        getter<&PointStress::y>("y"),
        getter<&PointStress::sig_zz>("sig_zz"),
        getter<&PointStress::sig_zx>("sig_zx"),
        getter<&PointStress::sig_zy>("sig_zy"),
        getter<&PointStress::sig_zxy>("sig_zxy"),
        getter<&PointStress::sig_11>("sig_11"),
        getter<&PointStress::sig_33>("sig_33"),
        getter<&PointStress::sig_vm>("sig_vm"),
    });

}  // namespace korval::py
