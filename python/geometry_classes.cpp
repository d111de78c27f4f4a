/*
 * Exposes the section geometry to Python. Small adapters forward to the geometry routines, parse
 * option words into enums and reshape results into tuples and arrays. Six ClassDef tables tie each
 * Python class name and docstring to its layout, constructor, methods, getters and slots. Each
 * method's text signature fixes its Python parameter names and defaults, such as origin=None or
 * n_segments=64. Geometry's named boolean methods and its -, &, | and ^ operators call the same
 * four routines, so both forms give the same result.
 */
#include "geometry_classes.hpp"

#include <optional>
#include <tuple>

#include "geometry/measures.hpp"
#include "geometry/offset.hpp"
#include "geometry/region.hpp"
#include "geometry/split_symmetry.hpp"
#include "geometry/transforms.hpp"

namespace korval::py {

namespace {

using Contours = std::vector<Contour>;

// Lifts a parsed option word into the binding's result type: a refused word becomes a korval_error
// carrying the word's own message, and an accepted one passes its value through.
template <class T>
PyResult<T> accepted(WordResult<T>&& word) {
    if (!word.ok()) return korval_error(word.message());
    return word.value();
}

// --- Geometry

Result<Geometry> make_geometry(Contours outers, std::optional<Contours> holes) {
    // Holes given as None become an empty list, so Geometry(outers) and Geometry(outers, []) build
    // the same region.
    return build_geometry(outers, holes ? *holes : Contours{});
}
// Takes one flat list and leaves the telling of outers from holes to geometry_from_contours.
Result<Geometry> from_polygons(Contours contours) { return geometry_from_contours(contours); }

// Returns the rings as a pair, so Python receives the (outers, holes) tuple that the constructor
// takes back.
std::tuple<Contours, Contours> contours_of(const Geometry& self) {
    GeometryContours rings = geometry_contours(self);
    return {std::move(rings.outers), std::move(rings.holes)};
}

Result<Geometry> shift(const Geometry& self, double dx, double dy) { return shift_geometry(self, dx, dy); }
Result<Geometry> rotate(const Geometry& self, double angle, std::optional<Point> origin) {
    return rotate_geometry(self, angle, origin);
}
// The axis word is checked before any geometry work. A bad word fails through the outer PyResult,
// while a failure of the mirror itself travels in the inner Result.
PyResult<Result<Geometry>> mirror(const Geometry& self, std::string axis, double about) {
    PyResult<MirrorAxis> parsed = accepted(parse_mirror_axis(axis));
    if (!parsed.ok()) return std::move(parsed.error());
    return mirror_geometry(self, *parsed, about);
}
// The sym word is passed on unparsed; only complete_symmetry decides which words it takes.
Result<Geometry> symmetry(const Geometry& self, std::string sym) { return complete_symmetry(self, sym); }
Result<Geometry> align_center(const Geometry& self, std::optional<Point> to) {
    return align_geometry_center(self, to);
}
// Works like mirror: the side word is parsed first, here into an AlignSide.
PyResult<Result<Geometry>> align_to(const Geometry& self, const Geometry& other, std::string side) {
    PyResult<AlignSide> parsed = accepted(parse_align_side(side));
    if (!parsed.ok()) return std::move(parsed.error());
    return align_geometry_to(self, other, *parsed);
}
// n_segments counts segments per full turn of a rounded corner; the signature's default is 64.
Result<Geometry> offset_perimeter(const Geometry& self, double amount, std::uint64_t n_segments) {
    return offset_geometry(self, amount, n_segments);
}
// Each half is optional, so an empty side reaches Python as None; an error from split_geometry is
// returned before any pair is built.
Result<std::pair<std::optional<Geometry>, std::optional<Geometry>>> split(const Geometry& self, Point p1,
                                                                          Point p2) {
    Result<SplitResult> halves = split_geometry(self, p1, p2);
    if (!halves.ok()) return std::move(halves.error());
    return std::pair(std::move(halves->left), std::move(halves->right));
}

double area(const Geometry& self) { return geometry_area(self); }
double perimeter(const Geometry& self) { return geometry_perimeter(self); }

// Flattens the box in (xmin, ymin, xmax, ymax) order, the order that the bounds docstring states.
std::array<double, 4> bounds(const Geometry& self) {
    Bounds box = geometry_bounds(self);
    return {box.xmin, box.ymin, box.xmax, box.ymax};
}

// The operators answer NotImplemented unless both operands are regions.
template <Result<Geometry> (*operation)(const Geometry&, const Geometry&)>
Outcome operator_body(PyObject* left, PyObject* right) {
    // An operand that is not a Geometry gives NotImplemented, so Python can try the other
    // operand's reflected method before it raises TypeError; geometry - 1 therefore never reaches
    // the boolean routine.
    auto a = extract_object_argument<Geometry>(left);
    if (!a.ok()) return not_implemented();
    auto b = extract_object_argument<Geometry>(right);
    if (!b.ok()) return not_implemented();
    // The Result goes to to_python unchanged, just as the named union, difference, intersection
    // and symmetric_difference methods bind these same functions directly.
    return to_python(operation(a->get(), b->get()));
}

// --- Material, MaterialRegion, CompoundGeometry

MaterialRegion make_region(Geometry geometry, Material material) {
    // Builds the pair with no checks of its own; both parts are moved in.
    return MaterialRegion{std::move(geometry), std::move(material)};
}
// Checking of the region list is left entirely to make_compound_geometry, and any failure reaches
// Python through its Result.
Result<CompoundGeometry> make_compound(std::vector<MaterialRegion> regions) {
    return make_compound_geometry(std::move(regions));
}
double compound_perimeter_of(const CompoundGeometry& self) { return compound_perimeter(self); }

}  // namespace

// Geometry's table: the constructor entry binds "Geometry(outers, holes=None)" to make_geometry,
// and the four number slots bind the operators to operator_body with the routines that the named
// boolean methods also call.
const ClassDef geometry_class(
    "Geometry", "A cross-section material region built from outer contours minus holes.",
    class_layout<Geometry>(),
    {
        method<"from_polygons(contours)", from_polygons>(
            "Build from a flat list of contours, AUTO-DETECTING holes by nesting (even-odd\n"
            "rule): no need to label outers vs holes. Input\n"
            "is snap-rounded for robustness."),
        method<"contours($self)", contours_of>(
            "The raw vertex rings as `(outers, holes)` - every component exterior, then every hole,\n"
            "each an open `[(x, y), ...]` list (no repeated closing vertex). Inverse of the\n"
            "`Geometry(outers, holes)` constructor; useful to inspect or re-export a generated polygon."),
        method<"shift($self, dx, dy)", shift>("Translate by `(dx, dy)`."),
        method<"rotate($self, angle, origin=None)", rotate>(
            "Rotate `angle` degrees (CCW) about `origin` (default: the centroid)."),
        method<"mirror($self, axis, about=0.0)", mirror>(
            "Reflect across the line `axis = about` (`axis` is `\"x\"` -> line `y = about`, or `\"y\"`\n"
            "-> line `x = about`)."),
        method<"complete_symmetry($self, sym)", symmetry>(
            "Complete a region drawn as one half or one quarter of a symmetric shape (`sym` = `\"y\"`,\n"
            "`\"z\"` or `\"yz\"`): reflect the region about the axes through the origin and boolean-union\n"
            "the copies. `\"y\"` reflects about the x axis (flips `y`), `\"z\"` about the y axis (flips\n"
            "`x`), `\"yz\"` both (quarter-defined). Order-independent."),
        method<"align_center($self, to=None)", align_center>(
            "Translate so the centroid sits on `to` (default: the origin)."),
        method<"align_to($self, other, side)", align_to>(
            "Translate so `self` abuts `other` on `side` (`\"left\"`/`\"right\"`/`\"top\"`/`\"bottom\"`),\n"
            "centred on the perpendicular axis."),
        method<"offset_perimeter($self, amount, n_segments=64)", offset_perimeter>(
            "Offset the perimeter by `amount` (positive grows, negative shrinks), rounding corners\n"
            "with `n_segments` per full turn."),
        method<"split($self, p1, p2)", split>(
            "Split along the infinite line through `p1` and `p2`; returns `(left, right)` relative\n"
            "to the directed line (`None` for an empty side)."),
        method<"union($self, other)", geometry_union>("Boolean union (`self | other`)."),
        method<"difference($self, other)", geometry_difference>("Boolean difference (`self - other`)."),
        method<"intersection($self, other)", geometry_intersection>(
            "Boolean intersection (`self & other`)."),
        method<"symmetric_difference($self, other)", geometry_symmetric_difference>(
            "Boolean symmetric difference (`self ^ other`)."),
        getter<area>("area"),
        getter<perimeter>("perimeter",
                          "Length of the outer boundaries only: the holes of a hollow section are not\n"
                          "counted (`Mesh.geometric().perimeter` includes them)."),
        getter<bounds>("bounds", "`(xmin, ymin, xmax, ymax)`."),
        constructor<Geometry, "Geometry(outers, holes=None)", make_geometry>(),
        number_slot<Py_nb_subtract, operator_body<geometry_difference>>(),
        number_slot<Py_nb_and, operator_body<geometry_intersection>>(),
        number_slot<Py_nb_or, operator_body<geometry_union>>(),
        number_slot<Py_nb_xor, operator_body<geometry_symmetric_difference>>(),
    });

// No value is checked in this table: the constructor passes all five arguments to make_material,
// and every getter except shear_modulus reads a stored field.
const ClassDef material_class(
    "Material",
    "A material: elastic modulus, Poisson's ratio, yield strength, density.\n\n"
    "The elastic modulus (MPa) must be finite and positive, Poisson's ratio lie in (-1, 0.5] (0.5 is\n"
    "an incompressible solid; no isotropic solid has more), the yield strength (MPa) and the density\n"
    "be finite and not negative; any other value is refused, naming the material.",
    class_layout<Material>(),
    {
        constructor<Material, "Material(name, elastic_modulus, poissons_ratio, yield_strength, density)",
                    make_material>(),
        repr_slot<material_repr>(),
        getter<&Material::name>("name"),
        getter<&Material::elastic_modulus>("elastic_modulus"),
        getter<&Material::poissons_ratio>("poissons_ratio"),
        getter<&Material::yield_strength>("yield_strength"),
        getter<&Material::density>("density"),
        getter<shear_modulus>("shear_modulus"),
    });

// Holds a constructor and nothing else, so this table offers no getter that reads the geometry or
// the material back.
const ClassDef material_region_class(
    "MaterialRegion", "One material region: a single-material `Geometry` filled by one `Material`.",
    class_layout<MaterialRegion>(),
    {
        constructor<MaterialRegion, "MaterialRegion(geometry, material)", make_region>(),
    });

// Every getter here is computed from the region list by a function rather than read from a field;
// perimeter goes through the local compound_perimeter_of forwarder.
const ClassDef compound_geometry_class(
    "CompoundGeometry",
    "A multi-material section geometry: an ordered list of `MaterialRegion`s (overlaps are\n"
    "resolved last-wins when a `CompositeSection` is built).",
    class_layout<CompoundGeometry>(),
    {
        constructor<CompoundGeometry, "CompoundGeometry(regions)", make_compound>(),
        getter<compound_area>("area"),
        getter<compound_ea>("ea"),
        getter<compound_mass>("mass"),
        getter<compound_perimeter_of>("perimeter"),
        getter<compound_region_count>("n_regions"),
    });

// Has no constructor entry; each of its sixteen getters reads the GeometricResults field of the
// same name.
const ClassDef geometric_results_class(
    "GeometricResults",
    "Elastic properties of a region (mm units): `area`; centroid `cx`, `cy`; second moments about the\n"
    "centroid `ixx_c` (integral of (y - cy)^2 dA), `iyy_c` (of (x - cx)^2) and the product `ixy_c`;\n"
    "principal moments `i11` >= `i22` and the principal angle `phi_deg` (degrees); section moduli\n"
    "`zxx_plus` and `zxx_minus` (`ixx_c` over the distance from the centroid to the top and to the\n"
    "bottom of the bounding box), `zyy_plus` and `zyy_minus` (to its right and left); radii of\n"
    "gyration `rx`, `ry`; `perimeter`.",
    class_layout<GeometricResults>(),
    {
        getter<&GeometricResults::area>("area"),
        getter<&GeometricResults::cx>("cx"),
        getter<&GeometricResults::cy>("cy"),
        getter<&GeometricResults::ixx_c>("ixx_c"),
        getter<&GeometricResults::iyy_c>("iyy_c"),
        getter<&GeometricResults::ixy_c>("ixy_c"),
        getter<&GeometricResults::i11>("i11"),
        getter<&GeometricResults::i22>("i22"),
        getter<&GeometricResults::phi_deg>("phi_deg"),
        getter<&GeometricResults::zxx_plus>("zxx_plus"),
        getter<&GeometricResults::zxx_minus>("zxx_minus"),
        getter<&GeometricResults::zyy_plus>("zyy_plus"),
        getter<&GeometricResults::zyy_minus>("zyy_minus"),
        getter<&GeometricResults::rx>("rx"),
        getter<&GeometricResults::ry>("ry"),
        getter<&GeometricResults::perimeter>("perimeter"),
    });

// Like GeometricResults, it has no constructor entry, and its six getters read the fields of the
// same names.
const ClassDef plastic_results_class(
    "PlasticResults",
    "Plastic properties of a region: the equal-area axes `x_pna` (vertical, bending about y) and\n"
    "`y_pna` (horizontal, bending about x), in mm; the plastic moduli `sxx` and `syy` about them\n"
    "(mm^3); the shape factors `sf_xx` = `sxx` / min(`zxx_plus`, `zxx_minus`) and `sf_yy` likewise.",
    class_layout<PlasticResults>(),
    {
        getter<&PlasticResults::x_pna>("x_pna"),
        getter<&PlasticResults::y_pna>("y_pna"),
        getter<&PlasticResults::sxx>("sxx"),
        getter<&PlasticResults::syy>("syy"),
        getter<&PlasticResults::sf_xx>("sf_xx"),
        getter<&PlasticResults::sf_yy>("sf_yy"),
    });

}  // namespace korval::py
