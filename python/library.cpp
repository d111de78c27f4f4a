#include "library.hpp"

#include "geometry/region.hpp"
#include "geometry_classes.hpp"
#include "shapes/shapes.hpp"

namespace korval::py {

namespace {

Result<Geometry> region_of(const shapes::ShapeOutline& outline) {
    return build_geometry(outline.outers, outline.holes);
}

Result<Geometry> region_of(const Result<shapes::ShapeOutline>& outline) {
    if (!outline.ok()) return outline.error();
    return region_of(outline.value());
}

// Every dimension, angle and coordinate a generator takes must be finite, refused
// naming it: a NaN one would build a NaN outline, or vanish where the generator
// compares it. Signs are the generators' own affair; counts convert as they are.
template <class T>
struct FiniteArgument {
    using type = T;
};
template <>
struct FiniteArgument<double> {
    using type = Finite;
};
template <>
struct FiniteArgument<Point> {
    using type = Checked<Point, ValueDomain::Finite>;
};
template <class T>
using FiniteArgumentOf = typename FiniteArgument<T>::type;

// A shape generator: the outline function's parameters, its region as result.
template <auto Outline, class Signature = decltype(Outline)>
struct Shape;
template <auto Outline, class R, class... A>
struct Shape<Outline, R (*)(A...)> {
    static Result<Geometry> make(FiniteArgumentOf<A>... dimensions) { return region_of(Outline(dimensions...)); }
};

// A point generator: the points function's parameters, its points as result.
template <auto Points, class Signature = decltype(Points)>
struct PointRow;
template <auto Points, class R, class... A>
struct PointRow<Points, R (*)(A...)> {
    static R make(FiniteArgumentOf<A>... arguments) { return Points(arguments...); }
};

using namespace shapes;

const FunctionDef definitions[] = {
    function<"rectangular_section(d, b)", Shape<rectangular_section_outline>::make>(),
    function<"circular_section(d, n)", Shape<circular_section_outline>::make>(),
    function<"circular_section_by_area(area, n)", Shape<circular_section_by_area_outline>::make>(),
    function<"elliptical_section(d_x, d_y, n)", Shape<elliptical_section_outline>::make>(),
    function<"triangular_section(b, h)", Shape<triangular_section_outline>::make>(),
    function<"cruciform_section(d, b, t, r, n_r)", Shape<cruciform_section_outline>::make>(),
    function<"i_section(d, b, t_f, t_w, r, n_r)", Shape<i_section_outline>::make>(),
    function<"channel_section(d, b, t_f, t_w, r, n_r)", Shape<channel_section_outline>::make>(),
    function<"tee_section(d, b, t_f, t_w, r, n_r)", Shape<tee_section_outline>::make>(),
    function<"i_section_asymmetric(ht, la, lt_sup, lt_inf, ht_sup, ht_inf, hj_sup, lj_sup, hj_inf, lj_inf)",
             Shape<i_section_asymmetric_outline>::make>(),
    function<"tee_encorbellement(ht, lt, he, ho, le, hj, lj)", Shape<tee_encorbellement_outline>::make>(),
    function<"angle_section(d, b, t, r_r, r_t, n_r)", Shape<angle_section_outline>::make>(),
    function<"rectangular_hollow_section(d, b, t, r_out, n_r)",
             Shape<rectangular_hollow_section_outline>::make>(),
    function<"circular_hollow_section(d, t, n)", Shape<circular_hollow_section_outline>::make>(),
    function<"elliptical_hollow_section(d_x, d_y, t, n)", Shape<elliptical_hollow_section_outline>::make>(),
    function<"cee_section(d, b, l, t, r_out, n_r)", Shape<cee_section_outline>::make>(),
    function<"zed_section(d, b_l, b_r, l, t, r_out, n_r)", Shape<zed_section_outline>::make>(),
    function<"bulb_section(d, b, t, r, n_r)", Shape<bulb_section_outline>::make>(),
    function<"box_girder_section(d, b_t, b_b, t_ft, t_fb, t_w)", Shape<box_girder_section_outline>::make>(),
    function<"caisson_section(ht, lt, he, ho, le, e_ext, e_int, e_ame, l_int, crete, devers, l_gi, h_gi, "
             "l_ge, h_ge, hj, lj)",
             Shape<caisson_section_outline>::make>(),
    function<"points_droite(p0, p1, n)", PointRow<segment_points>::make>(
        "`n` evenly-spaced points along the segment `p0`->`p1`, endpoints inclusive (n=1 -> midpoint)."),
    function<"points_arc(cx, cy, r, theta0, theta1, n)", PointRow<arc_points>::make>(
        "`n` points on the arc of radius `r` at `(cx, cy)` from `theta0` to `theta1` (radians), inclusive."),
    function<"points_cercle(cx, cy, d, n)", PointRow<circle_points>::make>(
        "`n` points around the full circle of diameter `d` at `(cx, cy)` (no closing duplicate)."),
};

}  // namespace

std::span<const FunctionDef> library_definitions() { return definitions; }

}  // namespace korval::py
