// The test extension: reaches the binding layer's paths that the public module
// cannot reach yet (every extraction kind, the panic path, arrays, borrows across a
// released interpreter lock, option words) and runs the engine tests by name.
#include <chrono>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "concrete_section_classes.hpp"
#include "frame/modules.hpp"
#include "frame/option_words.hpp"
#include "geometry_classes.hpp"
#include "mesh_classes.hpp"
#include "thinwall_classes.hpp"
#include "thinwall/dense_reference.hpp"
#include "sizing/dense_linear_program.hpp"
#include "rc/ec2/sizing/zone_sizing.hpp"
#include "geometry/region.hpp"
#include "io/dxf_import.hpp"
#include "composite/composite_analysis.hpp"
#include "fea/cholmod_adapter.hpp"
#include "fea/warping_solve.hpp"
#include "section/solved_section.hpp"
#include "ktest.hpp"
#include "linalg.hpp"
#include "mesh/region_mesher.hpp"
#include "options.hpp"

namespace korval::py {

// ---------------------------------------------------------------------------
// A record with one field of every reader type, and a class without constructor.
struct Sample {
    // Each field is read back through a getter in sample_class, so every field type here has its
    // own conversion to Python exercised.
    double value = 0.0;
    bool flag = false;
    std::string label;
    std::optional<double> maybe;
    std::vector<double> series;
    // Value-initialised, so a default Sample holds three zeros.
    std::array<double, 3> triple{};
    std::uint64_t count = 0;
};

// A mutable record: the borrow flag guards it across calls that release the lock.
struct Deck {
    // deck_bump raises this counter with the lock held, and deck_hold_exclusive raises it with the
    // lock released.
    std::int64_t counter = 0;
};

// An immutable record with a constructor, standing in for Geometry-like classes.
struct Shape {
    // Each inner list is one contour, stored as given by make_shape and copied whole by shape_and.
    std::vector<std::vector<Point>> outers;
    // Left empty when the constructor receives holes=None.
    std::vector<std::vector<Point>> holes;
};

// Deck alone is registered with true, the mutable kind that the Deck comment above says is guarded
// by a borrow flag. Sample and Shape are registered with false.
KORVAL_RECORD(Sample, sample_class, false);
KORVAL_RECORD(Deck, deck_class, true);
KORVAL_RECORD(Shape, shape_class, false);

namespace {

// --- Sample
Sample make_sample(double value, bool flag, std::string label, std::optional<double> maybe,
                   std::vector<double> series, std::array<double, 3> triple, std::uint64_t count) {
    // Aggregate initialisation is positional, so the parameter order must follow the field order
    // of Sample.
    return Sample{value, flag, std::move(label), maybe, std::move(series), triple, count};
}
// series and triple are exposed through functions rather than field getters. series is copied into
// a FloatArray, and triple is returned as a fixed three-element array.
FloatArray sample_series(const Sample& self) { return FloatArray{self.series}; }
std::array<double, 3> sample_triple(const Sample& self) { return self.triple; }

// --- Deck
Deck make_deck(std::int64_t start) { return Deck{start}; }
// Read-only access, so the counter can be watched without changing it.
std::int64_t deck_counter(const Deck& self) { return self.counter; }
// Unit is the value returned when a call has no result.
Unit deck_bump(Deck& self) {
    ++self.counter;
    return {};
}
// Holds the receiver shared while the interpreter lock is released.
std::int64_t deck_hold(const Deck& self, double seconds) {
    // The sleep runs with the lock released, so a test can call into the same Deck from another
    // thread while this read is still in progress.
    return without_interpreter([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return self.counter;
    });
}
// Holds the receiver exclusively while the lock is released.
std::int64_t deck_hold_exclusive(Deck& self, double seconds) {
    return without_interpreter([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // Pre-increment, so the value returned is the counter after the bump: a Deck made with
        // start 5 returns 6.
        return ++self.counter;
    });
}
// Holds an argument shared while the lock is released.
std::int64_t hold_argument(const Deck& deck, double seconds) {
    // Works like deck_hold, but the Deck arrives as a plain function argument. The hold is
    // therefore on an argument, not on a receiver.
    return without_interpreter([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return deck.counter;
    });
}

// --- Shape
Shape make_shape(std::vector<std::vector<Point>> outers,
                 std::optional<std::vector<std::vector<Point>>> holes) {
    // holes=None becomes an empty list, so contours() then returns the outers with [].
    return Shape{std::move(outers), holes ? std::move(*holes) : std::vector<std::vector<Point>>{}};
}
std::tuple<std::vector<std::vector<Point>>, std::vector<std::vector<Point>>> shape_contours(
    const Shape& self) {
    // Both lists are copied out, so the Shape keeps its own contours.
    return {self.outers, self.holes};
}
// The shape argument is ignored and the converted arguments are echoed back, so a test can see how
// each parameter was extracted.
std::vector<double> shape_shift(const Shape&, double dx, double dy) { return {dx, dy}; }
std::vector<double> shape_rotate(const Shape&, double angle, std::optional<Point> rot_point) {
    // Without rot_point the list has one entry, [angle]. With it the list has three: angle, x, y.
    if (!rot_point) return {angle};
    return {angle, rot_point->x, rot_point->y};
}
std::vector<double> shape_offset(const Shape&, double amount, std::uint64_t n_segments) {
    // n_segments comes back as a double: the signature default gives [amount, 8.0].
    return {amount, static_cast<double>(n_segments)};
}
std::string shape_mirror(const Shape&, std::string axis, std::optional<Point> about) {
    // Appends "@" only when about is given. mirror() returns "y", and mirror("x", about=p) returns
    // "x@".
    return about ? axis + "@" : axis;
}
// Implements & for Shape. Both operands must have exactly this type object, so subclasses are
// rejected as well. Any other pair returns NotImplemented, which lets Python try the reflected
// operation.
Outcome shape_and(PyObject* left, PyObject* right) {
    const ClassDef& definition = class_of<Shape>();
    PyTypeObject* type = required_type_object(definition);
    if (Py_TYPE(left) != type || Py_TYPE(right) != type) {
        // NotImplemented is handed back as a new reference, so its count is raised first.
        Py_INCREF(Py_NotImplemented);
        return Py_NotImplemented;
    }
    // The result is a copy of the left record; the right operand is only type-checked.
    Shape result = record_of<Shape>(left);
    return to_python(std::move(result));
}

// --- Module functions, one per extraction kind.
double take_float(double value) { return value; }
std::uint64_t take_count(std::uint64_t value) { return value; }
std::int64_t take_signed(std::int64_t value) { return value; }
bool take_flag(bool value) { return value; }
std::string take_text(std::string value) { return value; }
Point take_point(Point value) { return value; }
std::array<double, 3> take_triple(std::array<double, 3> value) { return value; }
std::vector<double> take_floats(std::vector<double> value) { return value; }
std::vector<std::uint64_t> take_counts(std::vector<std::uint64_t> value) { return value; }
std::vector<std::vector<Point>> take_contours(std::vector<std::vector<Point>> value) { return value; }
std::optional<double> take_optional(std::optional<double> value) { return value; }
// Returns the entries in the order the extraction stored them.
std::vector<std::pair<std::string, double>> take_mapping(Mapping<std::string, double> value) {
    return value.entries;
}
std::string take_defaults(double a, std::uint64_t count, std::optional<double> scale, std::string word,
                          bool flag) {
    // std::to_string prints doubles with six decimals, so take_defaults(1) gives
    // "1.000000|64|None|brut|False".
    return std::to_string(a) + "|" + std::to_string(count) + "|" + (scale ? std::to_string(*scale) : "None") +
           "|" + word + "|" + (flag ? "True" : "False");
}

// --- Failures.
Outcome panic_with(std::string text) { panic(text); }
// Throws Panic with no text, to reach the panic path without a message.
Outcome panic_without_text(double) { throw Panic{}; }
// Lets a test see how a std::bad_alloc escaping a bound function is reported.
Outcome exhaust_memory(double) { throw std::bad_alloc(); }
// reserve throws std::length_error once n exceeds max_size. A large n below that limit can instead
// throw std::bad_alloc.
Outcome oversize(std::uint64_t n) {
    std::vector<double> values;
    values.reserve(n);  // beyond the addressable range: length_error
    return to_python(std::move(values));
}
Result<double> engine_error_of(std::uint64_t kind, std::string detail) {
    // The range is checked before the cast, so only numbers that name an EngineErrorKind reach
    // engine_error. Any other number takes the panic path.
    if (kind >= engine_error_kind_count) panic("no such kind");
    return engine_error(static_cast<EngineErrorKind>(kind), std::move(detail));
}
Result<std::vector<double>> dense_solve(std::vector<double> matrix, std::vector<double> rhs,
                                        std::uint64_t n) {
    // Hands the flat matrix, the right side and the order straight to the engine's dense solver,
    // so its failures reach Python through the Result.
    return solve_dense_system(std::move(matrix), std::move(rhs), n);
}

// --- Arrays.
FloatArray float_array_of(std::uint64_t n) {
    // Element i is i*0.5: n = 4 gives 0, 0.5, 1, 1.5.
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i) * 0.5;
    return FloatArray{std::move(values)};
}
NodeArray node_array_of(std::uint64_t n) {
    std::vector<Point> nodes(n);
    // Node i is (i, -i), so each node is easy to tell apart from its index.
    for (std::size_t i = 0; i < n; ++i) nodes[i] = {static_cast<double>(i), -static_cast<double>(i)};
    return NodeArray{std::move(nodes)};
}
ElementArray element_array_of(std::uint64_t n) {
    std::vector<std::array<std::uint64_t, 6>> elements(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Element i holds 6i to 6i+5, so every index is distinct. For n = 2 the rows are 0..5 and
        // 6..11.
        for (std::uint64_t k = 0; k < 6; ++k) elements[i][k] = 6 * i + k;
    }
    return ElementArray{std::move(elements)};
}

// --- Option words: the parsed value written back as text.
PyResult<std::string> parse_option(std::string kind, std::string word) {
    // Writes any successful parse as its enum's integer value in text. A failed parse passes the
    // parser's error through unchanged.
    auto number = [](auto parsed) -> PyResult<std::string> {
        if (!parsed.ok()) return std::move(parsed.error());
        return std::to_string(static_cast<int>(*parsed));
    };
    if (kind == "bond") return number(parse_bond_state(word));
    if (kind == "fixed") return number(parse_fixed_component(word));
    if (kind == "cement") return number(parse_cement_class(word));
    if (kind == "nature") return number(parse_action_nature(word));
    if (kind == "silica") return number(parse_silica_fume_model(word));
    if (kind == "relaxation") return number(parse_relaxation_class(word));
    if (kind == "tensioning") return number(parse_tensioning(word));
    if (kind == "deformation") return number(parse_deformation_mode(word));
    if (kind == "end") return number(parse_end_condition(word));
    if (kind == "concrete_law") return number(parse_concrete_law(word));
    if (kind == "ductility") return number(parse_ductility_class(word));
    if (kind == "strand_type") return number(parse_strand_type(word));
    if (kind == "strand_law") return number(parse_strand_law(word));
    // Exposure, frame, limit and shear do not fit the plain-number form. Exposure and limit come
    // back as their names, and frame comes back as the integer of its kind field.
    if (kind == "exposure") {
        auto parsed = parse_exposure_class(word);
        if (!parsed.ok()) return std::move(parsed.error());
        return std::string(exposure_class_name(*parsed));
    }
    if (kind == "frame") {
        auto parsed = parse_effort_frame(word);
        if (!parsed.ok()) return std::move(parsed.error());
        return std::to_string(static_cast<int>(parsed->kind));
    }
    if (kind == "limit") {
        auto parsed = parse_limit_state(word);
        if (!parsed.ok()) return std::move(parsed.error());
        return limit_state_name(*parsed);
    }
    if (kind == "shear") {
        // v_ed and b_w are preset, so the output shows what parsing the side word keeps or
        // replaces. A b_w left empty prints as -1.000000.
        ShearCheckOptions options;
        options.v_ed = 12.5;
        options.b_w = 300.0;
        auto parsed = parse_shear_side(word, options);
        if (!parsed.ok()) return std::move(parsed.error());
        return std::string(parsed->top ? "top" : "bottom") + "|" + std::to_string(parsed->v_ed) + "|" +
               std::to_string(parsed->b_w.value_or(-1.0)) + "|" + (parsed->d ? "d" : "no-d");
    }
    // Any kind not listed takes the panic path.
    panic("unknown option kind " + kind);
}

// Every limit state written back as its token.
std::vector<std::string> limit_state_names(std::optional<double>) {
    std::vector<std::string> names;
    // Families 0 and 1 have kinds 0 to 2, and family 2 has kinds 0 and 1. That makes eight states,
    // listed family by family.
    for (std::uint8_t family = 0; family <= 2; ++family) {
        for (std::uint8_t kind = 0; kind < (family == 2 ? 2 : 3); ++kind) {
            names.push_back(limit_state_name(LimitState{family, kind}));
        }
    }
    return names;
}

// --- Mesh-free properties of a public korval.Geometry, as this extension's own
// GeometricResults and PlasticResults objects. Both modules hold the same engine
// record, so the region is read in place.
// The record of an object of the public module's class `name`: that class has its
// own type object, but the same instance layout as this module's copy.
template <class Record>
PyResult<const Record*> public_record(PyObject* object, const char* name) {
    // Matches on the type's __qualname__, not on type identity, because the public module's class
    // is a different type object. Any class with this name is read as Record, so its layout must
    // match.
    Ref qualname(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__"));
    // Both a failed attribute lookup (null) and a mismatched name end here. PyErr_Clear drops any
    // lookup error before not_an_instance reports.
    if (!qualname || PyUnicode_CompareWithASCIIString(qualname.get(), name) != 0) {
        PyErr_Clear();
        return not_an_instance(object, name);
    }
    // Points into the Python object's own storage, so it is only valid while that object is alive.
    return &record_of<Record>(object);
}
// An ultimate result holding only the two moments, for the computed m_rd.
UltimateResult ultimate_result_of(double m_x, double m_y) {
    // Every other field keeps its default value.
    UltimateResult result;
    result.m_x = m_x;
    result.m_y = m_y;
    return result;
}

// Holds an instance of a public mutable class, shared or exclusively, while the lock
// is released.
template <class Record>
PyResult<bool> hold_public(PyObject* object, const char* name, double seconds, bool exclusive) {
    // A name mismatch returns the error before any borrow is taken.
    PyResult<const Record*> record = public_record<Record>(object, name);
    if (!record.ok()) return std::move(record.error());
    auto sleep = [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    if (exclusive) {
        // The borrow object is kept alive in its branch across the sleep. A conflicting borrow
        // already held makes the borrow fail, and that error is returned without sleeping.
        PyResult<ExclusiveBorrow> borrow = borrow_exclusive(borrow_flag_of<Record>(object));
        if (!borrow.ok()) return std::move(borrow.error());
        without_interpreter(sleep);
    } else {
        PyResult<SharedBorrow> borrow = borrow_shared(borrow_flag_of<Record>(object));
        if (!borrow.ok()) return std::move(borrow.error());
        without_interpreter(sleep);
    }
    return true;
}

// Holds a public PrestressState exclusively, as its `set` does.
PyResult<bool> hold_state_exclusively(PyObject* object, double seconds) {
    // The name passed here is the qualname that public_record checks against.
    return hold_public<PrestressState>(object, "PrestressState", seconds, true);
}

// Holds a public ConcreteSection as a reading (shared) or changing (exclusive) call does.
PyResult<bool> hold_section(PyObject* object, double seconds, bool exclusive) {
    return hold_public<ConcreteSection>(object, "ConcreteSection", seconds, exclusive);
}

PyResult<const Geometry*> public_geometry(PyObject* object) { return public_record<Geometry>(object, "Geometry"); }
PyResult<GeometricResults> geometric_of(PyObject* object) {
    auto geometry = public_geometry(object);
    if (!geometry.ok()) return std::move(geometry.error());
    // The first * unwraps the PyResult, and the second dereferences the record pointer.
    return geometric_properties(**geometry);
}
PyResult<PlasticResults> plastic_of(PyObject* object) {
    auto geometry = public_geometry(object);
    if (!geometry.ok()) return std::move(geometry.error());
    // plastic_properties needs the geometric results, so they are computed again here rather than
    // taken from an earlier geometric_of call.
    return plastic_properties(**geometry, geometric_properties(**geometry));
}

// --- What a public Mesh keeps but does not show: the element list and regions.
PyResult<ElementArray> mesh_elements_of(PyObject* object) {
    auto mesh = public_record<Mesh>(object, "Mesh");
    if (!mesh.ok()) return std::move(mesh.error());
    // Copies the element list into an ElementArray.
    return ElementArray{(*mesh)->elements};
}
PyResult<std::vector<std::uint64_t>> mesh_regions_of(PyObject* object) {
    auto mesh = public_record<Mesh>(object, "Mesh");
    if (!mesh.ok()) return std::move(mesh.error());
    return (*mesh)->regions;
}
// Instance sizes of Mesh without and with a borrow flag, and the flag's value now.
PyResult<std::tuple<std::uint64_t, std::uint64_t, std::int64_t>> mesh_layout_of(PyObject* object) {
    auto mesh = public_record<Mesh>(object, "Mesh");
    if (!mesh.ok()) return std::move(mesh.error());
    // The two sizes show what the borrow flag adds to an instance. load() reads the flag's value
    // at the moment of the call.
    return std::tuple<std::uint64_t, std::uint64_t, std::int64_t>{
        sizeof(Instance<Mesh, false>), sizeof(Instance<Mesh, true>),
        borrow_flag_of<Mesh>(object).load()};
}

// --- Stage times of a DXF import (seconds): reading, stitching, region build.
Result<std::array<double, 3>> dxf_stage_times(std::string path) {
    using Clock = std::chrono::steady_clock;
    // Converts any duration of the steady clock to seconds as a double.
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    DxfOptions options;
    options.unit_scale = 1.0;
    DxfWarnings warnings;
    const auto start = Clock::now();
    Result<DxfChainSet> chains = read_dxf_layer_chains(path, options, warnings);
    if (!chains.ok()) return std::move(chains.error());
    const auto read = Clock::now();
    // Sums the time spent in geometry_from_contours over every call the assembler makes to
    // builder.
    Clock::duration build{};
    const DxfRegionBuilder builder = [&](const std::vector<Contour>& contours) {
        const auto begin = Clock::now();
        Result<Geometry> region = geometry_from_contours(contours);
        build += Clock::now() - begin;
        return region;
    };
    Result<Geometry> geometry = assemble_dxf_geometry(std::move(*chains), options.merge_tol, warnings, builder);
    if (!geometry.ok()) return std::move(geometry.error());
    const auto done = Clock::now();
    // Stitching time is the assembly time minus the builds done inside it. With a read of 0.2 s
    // and an assembly of 1.0 s that spent 0.7 s building, the result is (0.2, 0.3, 0.7).
    return std::array<double, 3>{seconds(read - start), seconds(done - read - build), seconds(build)};
}

// --- Stage times of the single-material analysis (seconds): meshing, element
// terms and assembly, factorisation alone, the whole warping solve (which
// assembles and factorises again), the property integrals; and the element count.
PyResult<std::array<double, 6>> analysis_stage_times(PyObject* geometry_object, double mesh_size, double nu) {
    auto geometry = public_geometry(geometry_object);
    if (!geometry.ok()) return std::move(geometry.error());
    using Clock = std::chrono::steady_clock;
    // Runs action once and returns its elapsed seconds.
    auto timed = [](auto&& action) {
        const auto start = Clock::now();
        action();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const Geometry& region = **geometry;
    // All stages run with the interpreter lock released. Errors are turned into results inside the
    // lambda and returned from it.
    return without_interpreter([&]() -> PyResult<std::array<double, 6>> {
        const PolygonMoments moments = polygon_moments(region);
        // Starts as an empty mesh, so the variable exists before timed assigns the real result
        // from inside the lambda.
        Result<Mesh> mesh = Mesh{};
        const double t_mesh = timed([&] { mesh = mesh_geometry(region, analysis_mesh_options(mesh_size), {}); });
        if (!mesh.ok()) return to_korval_error(std::move(mesh.error()));
        const std::size_t n = mesh->elements.size();
        // A single material: every element gets weight 1 and the same ratio nu.
        const std::vector<double> weights(n, 1.0), ratios(n, nu);
        // Nodes are shifted by the polygon's centroid cx, cy before assembly.
        const std::vector<Point> centred = centred_nodes(mesh->nodes, moments.cx, moments.cy);
        WarpingSystem system;
        const double t_assemble =
            timed([&] { system = assemble_warping_system(mesh->elements, centred, weights, ratios, moments); });
        // Factorises the assembled stiffness only to time it and discards the factor.
        // solve_warping_system below assembles and factorises on its own, so t_solve includes that
        // work again.
        const double t_factor = timed([&] { (void)fea::CholeskyFactor::factorize(system.stiffness); });
        Result<WarpingSolution> solution = WarpingSolution{};
        const double t_solve = timed([&] { solution = solve_warping_system(*mesh, moments, weights, ratios); });
        if (!solution.ok()) return to_korval_error(std::move(solution.error()));
        const double t_props = timed(
            [&] { (void)warping_properties(*solution, mesh->elements, centred, moments, weights, ratios, nu); });
        // The element count goes first, as a double, so all six values fit in one array.
        return std::array<double, 6>{static_cast<double>(n), t_mesh, t_assemble, t_factor, t_solve, t_props};
    });
}

// --- The conforming mesh of a composite section's resolved regions: element
// count, passes of the mesher and seconds.
PyResult<std::array<double, 3>> composite_mesh_passes(PyObject* compound_object, std::vector<double> sizes) {
    auto compound = public_record<CompoundGeometry>(compound_object, "CompoundGeometry");
    if (!compound.ok()) return std::move(compound.error());
    // The composite section is built with the lock held; only the meshing runs without it.
    Result<CompositeSection> section = build_composite_section(**compound);
    if (!section.ok()) return to_korval_error(std::move(section.error()));
    return without_interpreter([&]() -> PyResult<std::array<double, 3>> {
        std::vector<Geometry> regions;
        for (const MaterialRegion& region : section->regions) regions.push_back(region.geometry);
        // Filled in by mesh_regions with the number of passes it made.
        int passes = 0;
        const auto start = std::chrono::steady_clock::now();
        Result<Mesh> mesh = mesh_regions(regions, sizes, composite_mesh_options(), passes);
        // Timing stops before the error check, so a failing mesh is timed too, but that time is
        // never returned.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!mesh.ok()) return to_korval_error(std::move(mesh.error()));
        return std::array<double, 3>{static_cast<double>(mesh->elements.size()), static_cast<double>(passes),
                                     seconds};
    });
}

// --- The thin-wall solves of a public ThinWallSection: the dense reference forms
// and the engine's cell-space flows, each as (k0, k1, k, phi, b_k, corr_y, corr_x).
using ThinWallSolves = std::tuple<double, double, double, FloatArray, FloatArray, FloatArray, FloatArray>;
PyResult<ThinWallSolves> thin_wall_dense_solves(PyObject* object) {
    // The public class is named ThinWallSection, but its record is a WallGraph.
    auto graph = public_record<WallGraph>(object, "ThinWallSection");
    if (!graph.ok()) return std::move(graph.error());
    // Each dense reference solve must succeed. The first failure is converted by to_korval_error
    // and returned.
    Result<UniformTorsion> torsion = reference::dense_uniform_torsion(**graph);
    if (!torsion.ok()) return to_korval_error(std::move(torsion.error()));
    Result<reference::DenseCorrections> flows = reference::dense_shear_corrections(**graph);
    if (!flows.ok()) return to_korval_error(std::move(flows.error()));
    return ThinWallSolves{torsion->k0, torsion->k1, torsion->k, FloatArray{std::move(torsion->phi)},
                          FloatArray{std::move(torsion->b_k)}, FloatArray{std::move(flows->corr_y)},
                          FloatArray{std::move(flows->corr_x)}};
}
PyResult<ThinWallSolves> thin_wall_cell_solves(PyObject* object) {
    auto graph = public_record<WallGraph>(object, "ThinWallSection");
    if (!graph.ok()) return std::move(graph.error());
    // One engine solve yields both the torsion and the flows. They are packed in the same tuple
    // order as the dense version, so the two can be compared entry by entry.
    Result<ThinWallSolution> solution = solve_thin_wall(**graph);
    if (!solution.ok()) return to_korval_error(std::move(solution.error()));
    // Taken by reference, so its vectors can be moved into the arrays instead of copied.
    UniformTorsion& torsion = solution->torsion;
    return ThinWallSolves{torsion.k0, torsion.k1, torsion.k, FloatArray{std::move(torsion.phi)},
                          FloatArray{std::move(torsion.b_k)}, FloatArray{std::move(solution->flows.corr_y)},
                          FloatArray{std::move(solution->flows.corr_x)}};
}

// --- The mid-line properties of a public ThinWallSection: (area, cx, cy, ixx, iyy, ixy).
PyResult<std::array<double, 6>> thin_wall_properties(PyObject* object) {
    auto graph = public_record<WallGraph>(object, "ThinWallSection");
    if (!graph.ok()) return std::move(graph.error());
    // Returned in the order area, cx, cy, ixx, iyy, ixy.
    const WallGraphProperties p = wall_graph_properties(**graph);
    return std::array<double, 6>{p.area, p.cx, p.cy, p.ixx, p.iyy, p.ixy};
}

// --- The sizer's linear program: the engine's tableau or the dense reference, with
// the pivots made; programs given densely, row by row.
using ProgramOutcome =
    std::tuple<std::optional<std::vector<double>>, std::vector<std::pair<std::uint64_t, std::uint64_t>>>;
ProgramOutcome linear_program(std::vector<double> costs, std::vector<std::vector<double>> rows,
                              std::vector<double> rhs, bool dense) {
    LinearProgram program;
    // The column count comes from costs, not from the lengths of the rows.
    program.columns = costs.size();
    program.costs = std::move(costs);
    // Only non-zero entries are pushed, then end_row closes the row with its right side. A row
    // with no rhs entry gets 0, and rhs values past the last row are ignored. For example, rows
    // [[1, 0, 2]] with rhs [] give entries (0, 1) and (2, 2) and a right side of 0.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (std::size_t j = 0; j < rows[k].size(); ++j) {
            if (rows[k][j] != 0.0) program.push_entry(j, rows[k][j]);
        }
        program.end_row(k < rhs.size() ? rhs[k] : 0.0);
    }
    std::vector<LpPivot> pivots;
    // Both solvers fill pivots. x is empty when the chosen solver returns no solution.
    std::optional<std::vector<double>> x =
        dense ? reference::dense_linear_program(program, &pivots) : solve_linear_program(program, &pivots);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> made;
    // Each pivot is reported as (column, row).
    for (const LpPivot& pivot : pivots) made.emplace_back(pivot.column, pivot.row);
    return {std::move(x), std::move(made)};
}

// A zone sizing of a public ConcreteSection under (name, n, m_x, m_y) targets with
// the section's own options, timed: (per_zone, iterations, probe seconds, then per
// iteration the plane, sensitivity and program seconds, the seconds of the final
// check of the targets with the common factor it scaled the zones by, and the
// programs' rows), and, on its first `dense_programs` programs, the seconds of the
// engine's tableau and of the dense reference and whether they agree bit for bit.
using SizingProfile =
    std::tuple<std::vector<std::pair<std::string, double>>, std::uint64_t, double, std::vector<double>,
               std::vector<double>, std::vector<double>, double, double, std::vector<std::uint64_t>,
               std::vector<double>, std::vector<double>, bool>;
PyResult<SizingProfile> zone_sizing_profile(PyObject* section_object,
                                            std::vector<std::tuple<std::string, double, double, double>> solls,
                                            std::uint64_t dense_programs) {
    auto section = public_record<ConcreteSection>(section_object, "ConcreteSection");
    if (!section.ok()) return std::move(section.error());
    std::vector<SizingTarget> targets;
    // Stored as {n, m_y, m_x}: the two moments are swapped relative to the (name, n, m_x, m_y)
    // tuples the caller passes.
    for (auto& [name, n, m_x, m_y] : solls) targets.push_back(SizingTarget{name, {n, m_y, m_x}});
    ZoneSizingTrace trace;
    // Keeps every linear program the sizing builds, so they can be solved again below.
    trace.keep_programs = true;
    Result<ZoneSizingResult> sized = without_interpreter([&] {
        return size_reinforcement_zones_core(**section, targets, eurocode_sizing_options(**section), {}, &trace);
    });
    if (!sized.ok()) return to_korval_error(std::move(sized.error()));
    std::vector<std::uint64_t> rows;
    // The row count of each kept program, in the order they were built.
    for (const LinearProgram& program : trace.programs) rows.push_back(program.rows());
    std::vector<double> sparse_seconds, dense_seconds;
    bool agree = true;
    without_interpreter([&] {
        // Stops at dense_programs or at the number of kept programs, whichever is smaller. The
        // default 0 solves none again and leaves agree true.
        for (std::size_t i = 0; i < trace.programs.size() && i < dense_programs; ++i) {
            std::vector<LpPivot> sparse_pivots, dense_pivots;
            auto start = std::chrono::steady_clock::now();
            // Both solvers are timed on the same stored program, first the engine's tableau and
            // then the dense reference.
            const auto sparse = solve_linear_program(trace.programs[i], &sparse_pivots);
            auto middle = std::chrono::steady_clock::now();
            const auto dense = reference::dense_linear_program(trace.programs[i], &dense_pivots);
            auto end = std::chrono::steady_clock::now();
            sparse_seconds.push_back(std::chrono::duration<double>(middle - start).count());
            dense_seconds.push_back(std::chrono::duration<double>(end - middle).count());
            // Agreement needs the same pivot sequence, both or neither finding a solution, and
            // equal vectors under ==. Under == a 0.0 matches -0.0 and a NaN never matches.
            agree = agree && sparse_pivots == dense_pivots && sparse.has_value() == dense.has_value() &&
                    (!sparse || *sparse == *dense);
        }
    });
    // Packed in the order the SizingProfile tuple declares.
    return SizingProfile{std::move(sized->per_zone), sized->iterations, trace.probe_seconds, trace.plane_seconds,
                         trace.sensitivity_seconds, trace.program_seconds, trace.check_seconds, trace.factor, rows,
                         sparse_seconds, dense_seconds, agree};
}

// --- Engine tests by name.
std::vector<std::string> engine_test_names(std::optional<double>) {
    std::vector<std::string> names;
    // Names are listed in registry order.
    for (const auto& test_case : ktest::registry()) names.emplace_back(test_case.name);
    return names;
}
std::optional<std::string> run_engine_test(std::string name) {
    for (const auto& test_case : ktest::registry()) {
        if (name == test_case.name) {
            // Runs the case with the lock released. An empty failure string means it passed, which
            // is returned as None.
            std::string failure = without_interpreter([&] { return ktest::run_case(test_case); });
            if (failure.empty()) return std::nullopt;
            return failure;
        }
    }
    // An unknown name comes back as a failure message, not as an exception.
    return "no engine test named " + name;
}

}  // namespace

// Sample has no constructor, so instances come only from make_sample. Only value carries a
// docstring.
const ClassDef sample_class(
    "Sample", "A record with one field of every reader type.", class_layout<Sample>(),
    {
        getter<&Sample::value>("value", "A double."),
        getter<&Sample::flag>("flag"),
        getter<&Sample::label>("label"),
        getter<&Sample::maybe>("maybe"),
        getter<&Sample::count>("count"),
        getter<sample_series>("series"),
        getter<sample_triple>("triple"),
    });

// Deck has no class docstring. Its constructor defaults start to 0, and hold is the only method
// with a docstring.
const ClassDef deck_class("Deck", nullptr, class_layout<Deck>(),
                          {
                              constructor<Deck, "Deck(start=0)", make_deck>(),
                              method<"hold($self, seconds)", deck_hold>("Reads while the lock is released."),
                              method<"hold_exclusive($self, seconds)", deck_hold_exclusive>(),
                              method<"bump($self)", deck_bump>(),
                              getter<deck_counter>("counter"),
                          });

// number_slot installs shape_and as the & operator of Shape.
const ClassDef shape_class(
    "Shape", "A stand-in region.", class_layout<Shape>(),
    {
        constructor<Shape, "Shape(outers, holes=None)", make_shape>(),
        method<"contours($self)", shape_contours>("Returns (outers, holes)."),
        method<"shift($self, dx, dy)", shape_shift>(),
        method<"rotate($self, angle, rot_point=None)", shape_rotate>(),
        method<"offset_perimeter($self, amount, n_segments=8)", shape_offset>(),
        method<"mirror($self, axis=\"y\", about=None)", shape_mirror>(),
        number_slot<Py_nb_and, shape_and>(),
    });

namespace {

// Each signature string gives the Python parameters and their defaults. The echo functions report
// the defaults written here, such as count=64 and word="brut".
const FunctionDef test_functions[] = {
    function<"take_float(value)", take_float>(),
    function<"take_count(value)", take_count>(),
    function<"take_signed(value)", take_signed>(),
    function<"take_flag(value)", take_flag>(),
    function<"take_text(value)", take_text>(),
    function<"take_point(value)", take_point>(),
    function<"take_triple(value)", take_triple>(),
    function<"take_floats(value)", take_floats>(),
    function<"take_counts(value)", take_counts>(),
    function<"take_contours(value)", take_contours>(),
    function<"take_optional(value=None)", take_optional>(),
    function<"take_mapping(value)", take_mapping>(),
    function<"take_defaults(a, count=64, scale=None, word=\"brut\", flag=False)", take_defaults>(
        "Echoes its arguments with the defaults applied."),
    function<"make_sample(value, flag, label, maybe, series, triple, count)", make_sample>(),
    function<"hold_argument(deck, seconds)", hold_argument>(),
    function<"panic_with(text)", panic_with>(),
    function<"panic_without_text(x)", panic_without_text>(),
    function<"exhaust_memory(x)", exhaust_memory>(),
    function<"oversize(n)", oversize>(),
    function<"engine_error_of(kind, detail)", engine_error_of>(),
    function<"dense_solve(matrix, rhs, n)", dense_solve>(),
    function<"float_array_of(n)", float_array_of>(),
    function<"node_array_of(n)", node_array_of>(),
    function<"element_array_of(n)", element_array_of>(),
    function<"parse_option(kind, word)", parse_option>(),
    function<"limit_state_names(unused=None)", limit_state_names>(),
    function<"engine_test_names(unused=None)", engine_test_names>(),
    function<"run_engine_test(name)", run_engine_test>(),
    function<"geometric_of(geometry)", geometric_of>(),
    function<"ultimate_result_of(m_x, m_y)", ultimate_result_of>(),
    function<"hold_state_exclusively(state, seconds)", hold_state_exclusively>(),
    function<"hold_section(section, seconds, exclusive)", hold_section>(),
    function<"plastic_of(geometry)", plastic_of>(),
    function<"mesh_elements_of(mesh)", mesh_elements_of>(),
    function<"mesh_regions_of(mesh)", mesh_regions_of>(),
    function<"mesh_layout_of(mesh)", mesh_layout_of>(),
    function<"dxf_stage_times(path)", dxf_stage_times>(),
    function<"analysis_stage_times(geometry, mesh_size, nu)", analysis_stage_times>(),
    function<"composite_mesh_passes(geometry, sizes)", composite_mesh_passes>(),
    function<"thin_wall_dense_solves(section)", thin_wall_dense_solves>(),
    function<"thin_wall_cell_solves(section)", thin_wall_cell_solves>(),
    function<"thin_wall_properties(section)", thin_wall_properties>(),
    function<"linear_program(costs, rows, rhs, dense=False)", linear_program>(),
    function<"zone_sizing_profile(section, solls, dense_programs=0)", zone_sizing_profile>(),
};

// The public module is imported first and its KorvalError adopted, so errors raised here are that
// same class. Any failure returns the pending Python error.
PyResult<int> fill_test_module(PyObject* module) {
    // Share KorvalError with the public module, so that tests can catch it by name.
    Ref public_module(PyImport_ImportModule("korval._korval"));
    if (!public_module) return fetch_error();
    Ref error_type(PyObject_GetAttrString(public_module.get(), "KorvalError"));
    if (!error_type) return fetch_error();
    adopt_korval_error_type(error_type.get());

    // The two results classes are added so that geometric_of and plastic_of have classes to
    // return.
    for (const ClassDef* definition : {&sample_class, &deck_class, &shape_class, &geometric_results_class,
                                       &plastic_results_class}) {
        PyResult<bool> added = add_class(module, *definition);
        if (!added.ok()) return std::move(added.error());
    }
    for (const FunctionDef& definition : test_functions) {
        PyResult<bool> added = add_function(module, definition);
        if (!added.ok()) return std::move(added.error());
    }
    // The build that made this extension, whose other targets some tests bring up to date.
    if (PyModule_AddStringConstant(module, "build_directory", KORVAL_BUILD_DIRECTORY) < 0) return fetch_error();
    // 0 is the success status of an exec slot.
    return 0;
}

int test_module_exec(PyObject* module) {
    // run_guarded_status runs the fill and turns its outcome into the int that an exec slot
    // returns.
    return run_guarded_status([module] { return fill_test_module(module); });
}

// Multi-phase initialisation: the module object is created first, then test_module_exec fills it.
// The zero entry ends the slot list.
PyModuleDef_Slot test_module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&test_module_exec)},
    {0, nullptr},
};

// A size of 0 means the module keeps no per-module state.
PyModuleDef test_module_definition = {
    PyModuleDef_HEAD_INIT, "_korval_test", "Test hooks of the korval binding layer.", 0, nullptr,
    test_module_slots,     nullptr,        nullptr,                                    nullptr,
};

}  // namespace

}  // namespace korval::py

// Exported with default visibility so the interpreter can find this symbol by name.
// PyModuleDef_Init returns the definition for multi-phase initialisation, not a finished module.
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__korval_test() {
    return PyModuleDef_Init(&korval::py::test_module_definition);
}
