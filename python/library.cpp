/*
 * Exposes the standard shape and point generators as Python functions, checking every double or
 * Point argument for finiteness before the generator runs. Shape reads an outline function's
 * parameter list from its pointer type and swaps each double for Finite and each Point for a
 * finite-checked Point. It then turns the outline's outers and holes into a Geometry through
 * build_geometry, and a failed outline passes its error straight through. PointRow does the same
 * for point functions but returns their result unchanged. The definitions array fixes the
 * submodule's order, and library_definitions hands it out as a span.
 */
#include "library.hpp"

#include "geometry/region.hpp"
#include "geometry_classes.hpp"
#include "shapes/shapes.hpp"

namespace korval::py {

namespace {

// The outline's outer boundaries and holes go to build_geometry as they stand, and any refusal
// comes back in its Result.
Result<Geometry> region_of(const shapes::ShapeOutline& outline) {
    return build_geometry(outline.outers, outline.holes);
}

// This overload serves generators that can fail. An error outline returns its error without
// building anything; a good one goes to the overload above.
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
// Double arguments become Finite, so a NaN or infinite dimension is refused by the binding layer
// before the generator sees it.
template <>
struct FiniteArgument<double> {
    using type = Finite;
};
// Point arguments take the same finite check through Checked.
template <>
struct FiniteArgument<Point> {
    using type = Checked<Point, ValueDomain::Finite>;
};
// Any other type, such as an unsigned count, maps to itself and so converts as it is.
template <class T>
using FiniteArgumentOf = typename FiniteArgument<T>::type;

// A shape generator: the outline function's parameters, its region as result.
template <auto Outline, class Signature = decltype(Outline)>
struct Shape;
// This specialisation matches only plain function pointers R(*)(A...), so A... are the outline's
// own parameter types. make takes that same list with each type mapped through FiniteArgumentOf,
// and passes the checked values back into Outline through their conversion to the original types.
template <auto Outline, class R, class... A>
struct Shape<Outline, R (*)(A...)> {
    // R plays no part in make: the region_of overloads pick by the outline's return type, plain
    // outline or Result.
    static Result<Geometry> make(FiniteArgumentOf<A>... dimensions) { return region_of(Outline(dimensions...)); }
};

// A point generator: the points function's parameters, its points as result.
template <auto Points, class Signature = decltype(Points)>
struct PointRow;
// PointRow uses the same signature matching as Shape, but keeps the generator's return type R as
// its result. Points therefore reach Python exactly as the generator returns them.
template <auto Points, class R, class... A>
struct PointRow<Points, R (*)(A...)> {
    static R make(FiniteArgumentOf<A>... arguments) { return Points(arguments...); }
};

using namespace shapes;

// Each entry pairs a Python signature string with its wrapped generator, and the array order is
// the submodule order. The last three entries go through PointRow, so they return point rows
// rather than a Geometry.
const FunctionDef definitions[] = {
    function<"rectangular_section(d, b)", Shape<rectangular_section_outline>::make>(
        "A rectangle of depth `d` (along y) and width `b` (along x), depth first, from (0, 0) to\n"
        "(b, d). Lengths in mm."),
    function<"circular_section(d, n)", Shape<circular_section_outline>::make>(
        "The regular `n`-gon inscribed in the circle of diameter `d`, centred on the origin, its\n"
        "first vertex at (d/2, 0)."),
    function<"circular_section_by_area(area, n)", Shape<circular_section_by_area_outline>::make>(
        "The regular `n`-gon of area `area` (mm^2), centred on the origin, its first vertex on +x."),
    function<"elliptical_section(d_x, d_y, n)", Shape<elliptical_section_outline>::make>(
        "The `n`-gon inscribed in the ellipse of full axes `d_x` (along x) and `d_y` (along y),\n"
        "centred on the origin."),
    function<"triangular_section(b, h)", Shape<triangular_section_outline>::make>(
        "A right triangle with its right angle at the origin, leg `b` along x and leg `h` along y."),
    function<"cruciform_section(d, b, t, r, n_r)", Shape<cruciform_section_outline>::make>(
        "Two plates of thickness `t` crossing at the origin, one of length `d` along y and one of\n"
        "length `b` along x, with root fillets of radius `r` (`n_r` points per fillet)."),
    function<"i_section(d, b, t_f, t_w, r, n_r)", Shape<i_section_outline>::make>(
        "An I of overall depth `d` (along y) and flange width `b`, flange thickness `t_f`, web\n"
        "thickness `t_w` and root radius `r` (`n_r` points per fillet), from (0, 0) to (b, d)."),
    function<"channel_section(d, b, t_f, t_w, r, n_r)", Shape<channel_section_outline>::make>(
        "A channel of overall depth `d` (along y), its web of thickness `t_w` along x = 0 to `t_w`,\n"
        "its flanges of thickness `t_f` reaching x = `b`; root radius `r` (`n_r` points per fillet)."),
    function<"tee_section(d, b, t_f, t_w, r, n_r)", Shape<tee_section_outline>::make>(
        "A tee of overall depth `d`: a flange `b` wide and `t_f` thick at the top, a web `t_w` thick\n"
        "standing on y = 0 at x = b/2; root radius `r` (`n_r` points per fillet); from (0, 0) to (b, d)."),
    function<"i_section_asymmetric(ht, la, lt_sup, lt_inf, ht_sup, ht_inf, hj_sup, lj_sup, hj_inf, lj_inf)",
             Shape<i_section_asymmetric_outline>::make>(
        "An I with unequal flanges, centred on x = 0, its bottom on y = 0: overall height `ht`, web\n"
        "thickness `la`, flange widths `lt_sup` (top) and `lt_inf` (bottom) and thicknesses `ht_sup` and\n"
        "`ht_inf`; haunches under the top flange `hj_sup` high along the web and `lj_sup` wide along the\n"
        "flange, above the bottom flange `hj_inf` and `lj_inf` (none where the height is 0)."),
    function<"tee_encorbellement(ht, lt, he, ho, le, hj, lj)", Shape<tee_encorbellement_outline>::make>(
        "A tee with cantilevers, its web on y = 0 centred on x = 0: overall height `ht`, table width\n"
        "`lt`, cantilever thickness `he` at the tip and `ho` at the web, cantilever length `le`, haunches\n"
        "`hj` high along the web and `lj` wide under the cantilever (none where `hj` is 0)."),
    function<"angle_section(d, b, t, r_r, r_t, n_r)", Shape<angle_section_outline>::make>(
        "An angle with its heel at the origin: a leg of length `d` along y and one of length `b` along\n"
        "x, both `t` thick; root radius `r_r`, toe radius `r_t` (at most `t`), `n_r` points per arc."),
    function<"rectangular_hollow_section(d, b, t, r_out, n_r)",
             Shape<rectangular_hollow_section_outline>::make>(
        "A rectangular hollow section of outer depth `d` (along y) and width `b`, wall `t`, outer\n"
        "corner radius `r_out` (`n_r` points per corner), from (0, 0) to (b, d)."),
    function<"circular_hollow_section(d, t, n)", Shape<circular_hollow_section_outline>::make>(
        "A circular tube of outer diameter `d` and wall `t`, its rings `n`-gons centred on the origin."),
    function<"elliptical_hollow_section(d_x, d_y, t, n)", Shape<elliptical_hollow_section_outline>::make>(
        "An elliptical tube of outer full axes `d_x` (along x) and `d_y` (along y) and wall `t`,\n"
        "its rings `n`-gons centred on the origin."),
    function<"cee_section(d, b, l, t, r_out, n_r)", Shape<cee_section_outline>::make>(
        "A lipped channel of depth `d` (along y), flange width `b` from the web's outer face x = 0,\n"
        "lip length `l`, wall `t`, outer bend radius `r_out` (`n_r` points per bend)."),
    function<"zed_section(d, b_l, b_r, l, t, r_out, n_r)", Shape<zed_section_outline>::make>(
        "A lipped zed of depth `d` (along y), its web along x = 0 to `t`: upper flange `b_l` wide towards\n"
        "-x, lower flange `b_r` wide towards +x, lip length `l`, wall `t`, outer bend radius `r_out` (`n_r`\n"
        "points per bend)."),
    function<"bulb_section(d, b, t, r, n_r)", Shape<bulb_section_outline>::make>(
        "A bulb flat of depth `d`: a plate `t` thick centred on x = 0 standing on y = 0, its bulb at the\n"
        "top reaching `b` beyond the plate's face; radius `r` of the root, nose and corner (`n_r` points\n"
        "per arc)."),
    function<"box_girder_section(d, b_t, b_b, t_ft, t_fb, t_w)", Shape<box_girder_section_outline>::make>(
        "A single-cell box of depth `d` (along y), outer widths `b_t` (top) and `b_b` (bottom), flange\n"
        "thicknesses `t_ft` and `t_fb`, web thickness `t_w` square to the web; the bottom on y = 0."),
    function<"caisson_section(ht, lt, he, ho, le, e_ext, e_int, e_ame, l_int, crete, devers, l_gi, h_gi, "
             "l_ge, h_ge, hj, lj)",
             Shape<caisson_section_outline>::make>(
        "A box-girder deck with cantilevers, centred on x = 0, its soffit on y = 0: height `ht` at the\n"
        "tips, deck width `lt`, cantilever thickness `he` at the tip and `ho` at the root, cantilever length\n"
        "`le`, top and bottom slabs `e_ext` and `e_int`, webs `e_ame` square to the web, soffit width\n"
        "`l_int` (0: as wide as the box at the cantilever roots), crown `crete`, cross-fall `devers` (in\n"
        "percent), lower gussets `l_gi` x `h_gi` and upper ones `l_ge` x `h_ge` (width, height), haunches\n"
        "`hj` high along the web and `lj` wide under the cantilevers."),
    function<"points_droite(p0, p1, n)", PointRow<segment_points>::make>(
        "`n` evenly-spaced points along the segment `p0`->`p1`, endpoints inclusive (n=1 -> midpoint)."),
    function<"points_arc(cx, cy, r, theta0, theta1, n)", PointRow<arc_points>::make>(
        "`n` points on the arc of radius `r` at `(cx, cy)` from `theta0` to `theta1` (radians), inclusive."),
    function<"points_cercle(cx, cy, d, n)", PointRow<circle_points>::make>(
        "`n` points around the full circle of diameter `d` at `(cx, cy)` (no closing duplicate)."),
};

}  // namespace

// The array has static storage, so the span it turns into stays valid for the life of the program.
std::span<const FunctionDef> library_definitions() { return definitions; }

}  // namespace korval::py
