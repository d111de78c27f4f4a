/*
 * Implements CompositeSolvedSection.stress and stress_at and defines the classes of their results.
 * stress solves every region's field with the interpreter lock released. Then, with the lock held
 * again, it wraps each field in a StressResult object and a RegionStress object and gathers them,
 * in region order, into one CompositeStressResult. stress_at hands back the plain per-point
 * records. The regions getter gives out the same RegionStress objects at every read.
 */
#include "composite_classes.hpp"
#include "stress_classes.hpp"

namespace korval::py {

Outcome composite_stress(const CompositeSolvedSection& self, Finite n, Finite vx, Finite vy, Finite mxx,
                         Finite myy, Finite m11, Finite m22, Finite mzz) {
    const LoadCase load{n, vx, vy, mxx, myy, m11, m22, mzz};
    // Only the solve runs without the lock; every Python object below is made after it returns.
    auto fields = without_interpreter([&] { return composite_section_stress(self, load); });
    // The solve error is converted by to_korval_error, and no Python object is made.
    if (!fields.ok()) return to_korval_error(std::move(fields.error()));
    CompositeStressResult result;
    result.regions.reserve(fields->size());
    // material and field are moved out of the solved list, which is not read again.
    for (auto& [material, field] : *fields) {
        Outcome stress = new_stress_result_object(build_stress_result(std::move(field)));
        // On a failure the remaining regions are not built, and the error is returned.
        if (!stress.ok()) return std::move(stress.error());
        // The RegionStress record holds the stress object itself, so every later read of its
        // stress returns that same object.
        Outcome region = to_python(RegionStress{std::move(material), Ref(*stress)});
        if (!region.ok()) return std::move(region.error());
        result.regions.emplace_back(*region);
    }
    return to_python(std::move(result));
}

Result<std::vector<CompositePointStress>> composite_stress_at(const CompositeSolvedSection& self,
                                                              std::vector<Point> points, Finite n, Finite vx,
                                                              Finite vy, Finite mxx, Finite myy, Finite m11,
                                                              Finite m22, Finite mzz) {
    const LoadCase load{n, vx, vy, mxx, myy, m11, m22, mzz};
    // points and load are captured by reference and stay alive until without_interpreter returns.
    return without_interpreter([&] { return composite_stress_at_points(self, load, points); });
}

namespace {

// A new list at every read, holding the same RegionStress objects.
Outcome regions_of(const CompositeStressResult& self) {
    Ref list(PyList_New(static_cast<Py_ssize_t>(self.regions.size())));
    if (!list) return fetch_error();
    for (std::size_t i = 0; i < self.regions.size(); ++i) {
        PyObject* region = self.regions[i].get();
        // PyList_SetItem steals a reference, so one is added first and the record keeps its own.
        Py_INCREF(region);
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), region);
    }
    // release hands the new list's reference to the caller.
    return list.release();
}

// sampled<f> reads field f of the PointStress held in CompositePointStress::stress, just as
// weighted does for the warping record.
template <auto field>
constexpr auto sampled = &nested_field<&CompositePointStress::stress, field>;

}  // namespace

const ClassDef composite_stress_result_class(
    "CompositeStressResult",
    "Per-material composite stress: `regions` is a list of `RegionStress`, one per material\n"
    "region. A node on a shared interface carries a distinct stress in each material's field:\n"
    "stresses are never averaged across materials.",
    class_layout<CompositeStressResult>(),
    {
        getter<regions_of>("regions"),
    });

const ClassDef region_stress_class(
    "RegionStress",
    "One material region's stress field within a composite stress result: the material name and\n"
    "the 25-key per-node `StressResult` (populated only on that region's nodes).",
    class_layout<RegionStress>(),
    {
        getter<&RegionStress::material>("material"),
        object_member<&RegionStress::stress>("stress"),
    });

const ClassDef composite_point_stress_class(
    "CompositePointStress", "Combined stress at a sampled point in a composite section, tagged with its material.",
    class_layout<CompositePointStress>(),
    {
        getter<&CompositePointStress::region>("region"),
        getter<&CompositePointStress::material>("material"),
        getter<sampled<&PointStress::x>>("x"),
        getter<sampled<&PointStress::y>>("y"),
        getter<sampled<&PointStress::sig_zz>>("sig_zz"),
        getter<sampled<&PointStress::sig_zx>>("sig_zx"),
        getter<sampled<&PointStress::sig_zy>>("sig_zy"),
        getter<sampled<&PointStress::sig_zxy>>("sig_zxy"),
        getter<sampled<&PointStress::sig_11>>("sig_11"),
        getter<sampled<&PointStress::sig_33>>("sig_33"),
        getter<sampled<&PointStress::sig_vm>>("sig_vm"),
    });

}  // namespace korval::py
