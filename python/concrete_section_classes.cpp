/*
 * Binds the concrete cross-section to Python: building and editing it in place (outline, voids,
 * regions, bars, tendons, duct bores, section type), its geometric properties and effort frames,
 * the ultimate and prestress analyses, and its read-only views. Edits take the section by mutable
 * reference and return a `Status`, while analyses take it const. Every tendon edit goes through
 * `keeping_sound_tendons`, which applies the change, checks the net area and the ducts, and undoes
 * the change when either fails. A prestress state is checked against the section by `state_fits`
 * and turned into per-tendon prestrains by `prestrains_of` before an ultimate analysis. These two
 * functions sit outside the unnamed namespace, so other translation units can use them.
 */
#include "concrete_section_classes.hpp"

#include <cmath>
#include <tuple>

#include "check_classes.hpp"
#include "concrete_diagram_classes.hpp"
#include "concrete_service_classes.hpp"
#include "design_classes.hpp"
#include "frame/option_words.hpp"
#include "placement_classes.hpp"
#include "rc/concrete_domain.hpp"
#include "rc/resultants.hpp"
#include "rc/section_contours.hpp"
#include "rc/section_properties.hpp"
#include "rc/section_symmetry.hpp"
#include "sizing_classes.hpp"

namespace korval::py {

namespace {

// --- Model

// The section integrates its contours as given: each must bound its area as a
// Geometry region would, and a void must lie within the concrete.
Result<ConcreteSection> make_section(FinitePoints outer, ConcreteMaterial concrete) {
    // The outline is checked as a simple contour before the section exists. The label `"outer"`
    // goes into the error. Only then is the point vector moved into `make_concrete_section`.
    if (Status simple = require_simple_contour("outer", outer.value); !simple.ok()) return std::move(simple.error());
    return make_concrete_section(std::move(outer.value), std::move(concrete));
}

// The hole is checked against the current section before it is appended, so a refused hole leaves
// `holes` as it was. The check depends on what is already present: bars, tendons and other voids.
Status add_hole(ConcreteSection& self, FinitePoints hole) {
    if (Status usable = require_concrete_hole(self, hole.value); !usable.ok()) return usable;
    self.holes.push_back(std::move(hole.value));
    return success();
}

// The polygon is checked for simplicity only, with the label `"polygon"`, and then appended. The
// later entries of `regions` are the ones the docstring calls innermost.
Status add_region(ConcreteSection& self, FinitePoints polygon, ConcreteMaterial material) {
    if (Status simple = require_simple_contour("polygon", polygon.value); !simple.ok()) return simple;
    self.regions.push_back(ConcreteRegion{std::move(material), std::move(polygon.value)});
    return success();
}

// The symmetry word is parsed here, and the engine returns a new section. `self` is const, so the
// caller's section keeps its half or quarter shape.
Result<ConcreteSection> complete_symmetry(const ConcreteSection& self, std::string sym) {
    Result<SymmetryAxes> axes = parse_symetrie(sym);
    if (!axes.ok()) return std::move(axes.error());
    return concrete_section_complete_symmetry(self, *axes);
}

// Each setter replaces the whole `SectionType`. Moving from a pile to a caisson or to normal
// discards `k3` and `fck_star`. `set_normal` restores the default-constructed value.
void set_pile(ConcreteSection& self, Positive k3, Positive fck_star) {
    self.section_type = SectionType{SectionType::Kind::Pile, k3, fck_star};
}
void set_caisson(ConcreteSection& self) { self.section_type = SectionType{SectionType::Kind::Caisson}; }
void set_normal(ConcreteSection& self) { self.section_type = SectionType{}; }

// A bar area of 0 is a placeholder the sizers fill (their weights count it as 1); a
// negative or non-finite one would be dropped by the resultants while the checks
// still passed. Steel goes in the concrete: a bar or tendon outside the outline, in
// a void or in a duct would be counted in full. An array is refused whole.
Status add_bars(ConcreteSection& self, std::span<const Point> positions, double area, const SteelMaterial& material,
                bool confined) {
    // The whole span is checked before any bar is pushed. A row with one bad position adds no bar
    // at all.
    if (Status inside = require_bars_in_concrete(self, positions); !inside.ok()) return inside;
    push_bar_array(self, positions, area, material, confined);
    return success();
}

// A single bar goes through the row path as a span of one element pointing at the local
// `position`. That local lives until `add_bars` returns.
Status add_bar(ConcreteSection& self, Finite x, Finite y, NonNegative area, SteelMaterial material, bool confined) {
    const Point position{x, y};
    return add_bars(self, {&position, 1}, area, material, confined);
}

Status add_bar_array(ConcreteSection& self, FinitePoints positions, NonNegative area, SteelMaterial material,
                     bool confined) {
    return add_bars(self, positions.value, area, material, confined);
}

// The diameter is turned into an area first. By the documented `pi d^2 / 4`, `dia = 20` gives
// about 314.16 mm², and `dia = 0` gives the 0-area placeholder the sizers fill. The area is
// rewrapped as `NonNegative` to match `add_bar`.
Status add_bar_dia(ConcreteSection& self, Finite x, Finite y, NonNegative dia, SteelMaterial material,
                   bool confined) {
    return add_bar(self, x, y, NonNegative{rebar_area(dia)}, std::move(material), confined);
}

// Same conversion as `add_bar_dia`. The one area is shared by every position of the row, and the
// row is checked as a whole.
Status add_bar_array_dia(ConcreteSection& self, FinitePoints positions, NonNegative dia, SteelMaterial material,
                         bool confined) {
    return add_bars(self, positions.value, rebar_area(dia), material, confined);
}

// Bound without `$self`, so Python calls it on the class. It is the same conversion the diameter
// adders use.
double nominal_area(NonNegative dia) { return rebar_area(dia); }

// Tendons. A duct bore is finite and not negative, 0 meaning no duct (the net
// section deducts the strand instead): NaN or a negative bore is no tendon's, +inf
// would deduct an infinite disc. Every change of the tendons must leave concrete in
// the net section, and the ducts of the tendons it touches (first .. last - 1) in the
// concrete, apart and clear of the other steel, and its bare strands out of every
// other duct: a change that does not is undone and refused, naming the argument that
// took the concrete away, the tendons whose ducts do not fit or the steel in a duct.
using DuctBore = NonNegative;

// The change is applied before the checks because both checks read the section as it is. `what`
// and `value` only label the net-area error. `first` and `last` bound the tendons whose ducts are
// checked, end excluded. The duct check runs only when the net area passed, so a single error is
// reported. `undo` runs only on failure.
template <class Change, class Undo>
PyResult<Unit> keeping_sound_tendons(ConcreteSection& self, std::string_view what, double value, std::size_t first,
                                     std::size_t last, Change change, Undo undo) {
    change();
    Status sound = require_positive_net_area(self, what, value);
    if (sound.ok()) sound = require_ducts_in_concrete(self, first, last);
    if (sound.ok()) return Unit{};
    undo();
    return to_korval_error(std::move(sound.error()));
}

// Steps run in order: bond word, direction cosines, position. Each of these fails without touching
// the section. `index`, the current tendon count, is the index the new tendon will take; it labels
// a position error and gives the one-tendon range `[index, index + 1)`.
PyResult<Unit> add_tendon(ConcreteSection& self, Finite x, Finite y, NonNegative area, StrandMaterial material,
                          std::string bond, Finite alpha_y, Finite alpha_z, DuctBore duct_dia) {
    PyResult<BondState> state = parse_bond_state(bond);
    if (!state.ok()) return std::move(state.error());
    Status direction = require_tendon_direction(alpha_y, alpha_z);
    if (!direction.ok()) return to_korval_error(std::move(direction.error()));
    const Point position{x, y};
    const std::size_t index = self.tendons.size();
    Status inside = require_in_concrete(self, {&position, 1}, "tendon", index);
    if (!inside.ok()) return to_korval_error(std::move(inside.error()));
    // With a duct, the bore is what takes concrete from the net section, so a net-area failure
    // blames `duct_dia`; otherwise it blames the strand `area`. Example: `duct_dia = 80` reports
    // `"duct_dia"` with 80.
    const bool ducted = duct_dia > 0.0;
    return keeping_sound_tendons(
        self, ducted ? "duct_dia" : "area", ducted ? double(duct_dia) : double(area), index, index + 1,
        [&] { self.tendons.push_back(Tendon{std::move(material), x, y, area, alpha_y, alpha_z, duct_dia, *state}); },
        [&] { self.tendons.pop_back(); });
}

// No direction cosines are taken here: a row is placed through `push_tendon_array`. The new
// tendons occupy `[first, first + n)`, which is the range both the position labels and the duct
// check use.
PyResult<Unit> add_tendon_array(ConcreteSection& self, FinitePoints positions, NonNegative area,
                                StrandMaterial material, std::string bond, DuctBore duct_dia) {
    PyResult<BondState> state = parse_bond_state(bond);
    if (!state.ok()) return std::move(state.error());
    const std::size_t first = self.tendons.size();
    Status inside = require_in_concrete(self, positions.value, "tendon", first);
    if (!inside.ok()) return to_korval_error(std::move(inside.error()));
    const bool ducted = duct_dia > 0.0;
    return keeping_sound_tendons(
        self, ducted ? "duct_dia" : "area", ducted ? double(duct_dia) : double(area), first,
        first + positions.value.size(),
        [&] {
            // The bore is written only on the tendons this call appended, from `first` on, and
            // only when one was given. Without a duct, the undo `resize(first)` still removes
            // exactly the appended row.
            push_tendon_array(self, positions.value, area, material, *state);
            if (!ducted) return;
            for (std::size_t i = first; i < self.tendons.size(); ++i) self.tendons[i].duct_dia = duct_dia;
        },
        [&] { self.tendons.resize(first); });
}

// An index past the last tendon returns success and changes nothing, as the docstring states. The
// old bore is saved before the change so the undo can restore it.
PyResult<Unit> set_duct_dia(ConcreteSection& self, std::uint64_t index, DuctBore dia) {
    if (index >= self.tendons.size()) return Unit{};
    const double before = self.tendons[index].duct_dia;
    return keeping_sound_tendons(
        self, "dia", dia, index, index + 1, [&] { self.tendons[index].duct_dia = dia; },
        [&] { self.tendons[index].duct_dia = before; });
}

// All bores are saved before any changes, so a refused bore restores every tendon. With no
// tendons, the loops do nothing and the checks run over an empty range.
PyResult<Unit> set_all_duct_dia(ConcreteSection& self, DuctBore dia) {
    std::vector<double> before;
    before.reserve(self.tendons.size());
    for (const Tendon& tendon : self.tendons) before.push_back(tendon.duct_dia);
    return keeping_sound_tendons(
        self, "dia", dia, 0, self.tendons.size(),
        [&] {
            for (Tendon& tendon : self.tendons) tendon.duct_dia = dia;
        },
        [&] {
            for (std::size_t i = 0; i < before.size(); ++i) self.tendons[i].duct_dia = before[i];
        });
}

// --- Properties and frames

std::array<double, 6> as_tuple(const ConcreteProperties& p) { return {p.area, p.cx, p.cy, p.i_xx, p.i_yy, p.i_xy}; }

// The flag selects the section as drawn (`false`) or net of ducts (`true`). `as_tuple` fixes the
// Python order `(area, cx, cy, i_xx, i_yy, i_xy)` for all three property methods.
std::array<double, 6> gross_properties(const ConcreteSection& self) {
    return as_tuple(concrete_section_properties(self, false));
}
std::array<double, 6> net_properties(const ConcreteSection& self) {
    return as_tuple(concrete_section_properties(self, true));
}
// `n` is only `Finite`: no positivity is required by this binding.
std::array<double, 6> homog_properties(const ConcreteSection& self, Finite n) {
    return as_tuple(homogenised_properties(self, n));
}
// Both frames are resolved by the same routine. Only the frame kind differs: `Brut` here,
// `Geometrique` in `geometric_frame`.
std::array<double, 3> brut_frame(const ConcreteSection& self) {
    return resolve_effort_frame(EffortFrame{EffortFrame::Kind::Brut}, self);
}
std::array<double, 3> geometric_frame(const ConcreteSection& self) {
    return resolve_effort_frame(EffortFrame{EffortFrame::Kind::Geometrique}, self);
}

// The frame word is parsed first. Then the frame's origin and angle are resolved on this section,
// so `"brut"` and `"geometrique"` follow any later edit of the section.
PyResult<std::array<double, 3>> effort_to_analysis(const ConcreteSection& self, Finite n, Finite mx, Finite my,
                                                   std::string frame) {
    PyResult<EffortFrame> parsed = parse_analysis_frame(frame);
    if (!parsed.ok()) return std::move(parsed.error());
    const auto [x0, y0, angle] = resolve_effort_frame(*parsed, self);
    return transform_effort(n, mx, my, x0, y0, angle);
}

// A free function with no section. The caller supplies the frame, for example one returned by
// `brut_frame`.
std::array<double, 3> transform(Finite n, Finite mx, Finite my, Finite x0, Finite y0, Finite angle) {
    return transform_effort(n, mx, my, x0, y0, angle);
}

// --- Analyses

// `reconciliation` is checked for its type only: these results do not depend on it.
Result<UltimateResult> ultimate_bending(const ConcreteSection& self, Finite theta, Finite n,
                                        const PrestressState* prestress, const Reconciliation*) {
    // Without a prestress state, the prestrain list is empty. A state that does not fit the
    // section stops the call before the solver runs.
    Result<std::vector<TendonPrestrain>> prestrains = prestrains_of(self, prestress);
    if (!prestrains.ok()) return std::move(prestrains.error());
    return solve_ultimate_bending(self, theta, n, *prestrains);
}

// The state is passed by reference, so it is required here, unlike in `ultimate_bending`. Its
// address is passed to `prestrains_of`, which then never sees null.
Result<std::array<double, 3>> isostatic_action(const ConcreteSection& self, const PrestressState& prestress,
                                               const Reconciliation*) {
    Result<std::vector<TendonPrestrain>> prestrains = prestrains_of(self, &prestress);
    if (!prestrains.ok()) return std::move(prestrains.error());
    return isostatic_prestress_action(self, *prestrains);
}

Result<PrestressDecomposition> decompose(const ConcreteSection& self, const PrestressState& prestress,
                                         FiniteTuple<3> total, const Reconciliation*) {
    // Only the fit is checked here. The decomposition receives the state itself and the finite
    // `total` triple, not the prestrains.
    Status fits = state_fits(self, &prestress);
    if (!fits.ok()) return std::move(fits.error());
    return decompose_total_prestress(self, prestress, total);
}

// The strain plane is built from the three arguments. Only `n`, `s_y` and `s_x` are read from the
// result, in that order, as the `(n, m_x, m_y)` the docstring describes.
std::array<double, 3> section_forces(const ConcreteSection& self, Finite eps0, Finite chi_x, Finite chi_y) {
    const SectionTangent t = section_forces_tangent(self, StrainPlane{eps0, chi_x, chi_y});
    return {t.n, t.s_y, t.s_x};
}

// --- Attributes

std::vector<std::tuple<double, double, double, bool>> bars(const ConcreteSection& self) {
    // One tuple per bar, in the order of `self.bars`. That is the order the zone indices refer to.
    std::vector<std::tuple<double, double, double, bool>> rows;
    rows.reserve(self.bars.size());
    for (const Bar& bar : self.bars) rows.emplace_back(bar.x, bar.y, bar.area, bar.confined);
    return rows;
}
std::uint64_t n_bars(const ConcreteSection& self) { return self.bars.size(); }
std::vector<Point> outer(const ConcreteSection& self) { return self.outer; }
std::vector<Contour> holes(const ConcreteSection& self) { return self.holes; }
std::string section_type(const ConcreteSection& self) { return section_type_name(self.section_type); }
double steel(const ConcreteSection& self) { return steel_area(self); }
double tendons(const ConcreteSection& self) { return tendon_area(self); }

// `std::hypot` gives the magnitude without overflowing in the intermediate squares. Example: `m_x
// = 3e8` and `m_y = 4e8` give `5e8`.
double m_rd(const UltimateResult& self) { return std::hypot(self.m_x, self.m_y); }
// The switch returns for each of the three pivots. `panic` is reached only by a value outside
// them.
std::string pivot(const UltimateResult& self) {
    switch (self.pivot) {
        case Pivot::A: return "A";
        case Pivot::B: return "B";
        case Pivot::C: return "C";
    }
    panic("pivot out of range");
}

}  // namespace

// A null state fits any section. This is how the optional `prestress=None` argument passes through
// the analyses.
Status state_fits(const ConcreteSection& self, const PrestressState* prestress) {
    if (prestress == nullptr) return success();
    return require_state_for_section(self, *prestress);
}

// The fit is checked before the null test; a null state passes that check anyway. Only then does a
// null state yield no prestrains.
Result<std::vector<TendonPrestrain>> prestrains_of(const ConcreteSection& self, const PrestressState* prestress) {
    Status fits = state_fits(self, prestress);
    if (!fits.ok()) return std::move(fits.error());
    if (prestress == nullptr) return std::vector<TendonPrestrain>{};
    return tendon_prestrains(self, *prestress);
}

// Methods shown with `$self` act on a section; `rebar_area(dia)` is called on the class. Many
// entries are bound to routines defined elsewhere, for example `concrete_section_justify` and
// `section_fatigue`. The zone and placement entries read their docstrings from `place_zone_doc()`
// and `place_into_doc()`. Of the getters, `bars`, `steel_area` and `tendon_area` go through the
// functions above, and `outer` and `holes` return the stored contours.
const ClassDef concrete_section_class(
    "ConcreteSection",
    "A reinforced or prestressed concrete cross-section, built in place: `outer` is the outline as a\n"
    "list of `(x, y)` points in mm, `concrete` the base `ConcreteMaterial`; holes, nested regions,\n"
    "bars (`add_bar...`), tendons (`add_tendon...`) and reinforcement zones are added to it. Its\n"
    "analyses never change it. Forces in N, moments in N mm, stresses in MPa, tension positive; an\n"
    "action `(n, m_x, m_y)` has `m_x = integral sigma y dA` and `m_y = integral sigma x dA` about the\n"
    "section's coordinate origin, so a moment that compresses the top (+y) fibre has a negative `m_x`.",
    class_layout<ConcreteSection>(),
    {
        constructor<ConcreteSection, "ConcreteSection(outer, concrete)", make_section>(),
        method<"add_hole($self, hole)", add_hole>(
            "Add a concrete void.\n"
            "It must lie inside the outline, overlap no other void, hold no bar or tendon and keep clear of\n"
            "every duct."),
        method<"add_region($self, polygon, material)", add_region>(
            "Add a nested concrete region of a differing grade:\n"
            "the region's law overrides the base concrete where it lies, the innermost region winning.\n"
            "It carries load and does not change the geometric properties."),
        method<"complete_symmetry($self, sym)", complete_symmetry>(
            "Complete a section drawn as one half or one quarter of a symmetric section (`sym` = \"y\",\n"
            "\"z\" or \"yz\"): the contour, holes and nested regions are reflected about the symmetry\n"
            "axes through the origin and merged by boolean union; every bar and tendon is reflected, an\n"
            "image on an existing element being dropped (on-axis deduplication). \"y\" reflects about the\n"
            "x axis (flips the section's y), \"z\" about the y axis (flips its x), \"yz\" both; the result does not depend\n"
            "on the order of the reflections. The declared bars and tendons stay first and the images are\n"
            "appended, so declared zone indices remain valid. Returns a new section; a completion whose\n"
            "ducts would overlap their images, or hold a bar or strand image (its centre strictly inside a\n"
            "bore), is refused."),
        method<"set_pile($self, k3, fck_star)", set_pile>(
            "Mark the section as a deep-foundation pile (NF P94-262): the SLS\n"
            "concrete compression is capped with `k3` (casting-condition factor) and `fck_star` (the reduced\n"
            "pile strength fck*)."),
        method<"set_caisson($self)", set_caisson>(
            "Mark the section as a box girder: the ULS pivot is overridden\n"
            "so that both pivots B and C use eps_c2."),
        method<"set_normal($self)", set_normal>("Reset the section type to the default, `\"normal\"`."),
        method<"add_bar($self, x, y, area, material, confined=False)", add_bar>(
            "Add a single reinforcing bar. `confined` (default False) tells whether the bar carries\n"
            "compression: an unconfined bar contributes nothing in compression. Set it for bars that\n"
            "links hold against buckling (a column's, a beam's compression steel); the bars that\n"
            "`place_into` appends are unconfined.\n"
            "A position outside the concrete (outside the outline, in a void, or strictly inside a tendon's\n"
            "duct bore) is refused."),
        method<"add_bar_array($self, positions, area, material, confined=False)", add_bar_array>(
            "Add a row of identical bars (shared `confined` flag, default False). A position outside the\n"
            "concrete (outside the outline, in a void, or strictly inside a tendon's duct bore) refuses\n"
            "the whole row."),
        method<"add_bar_dia($self, x, y, dia, material, confined=False)", add_bar_dia>(
            "Add a single bar by nominal **diameter**: area `= pi d^2 / 4`. The\n"
            "`confined` flag defaults to False. A position outside the concrete (outside the outline, in\n"
            "a void, or strictly inside a tendon's duct bore) is refused."),
        method<"add_bar_array_dia($self, positions, dia, material, confined=False)", add_bar_array_dia>(
            "Add a row of identical bars by nominal **diameter** (each `pi d^2 / 4`). The\n"
            "bars share one `confined` flag (default False). A position outside the concrete (outside the\n"
            "outline, in a void, or strictly inside a tendon's duct bore) refuses the whole row."),
        method<"rebar_area(dia)", nominal_area>(
            "The nominal area `pi d^2 / 4` of one round bar of diameter `dia`."),
        method<"add_zone($self, name, bars, dimensionable=True)", section_add_zone>(
            "Declare a reinforcement zone: the bars at the indices `bars` (into the section's bars, in\n"
            "declaration order) scale together. A true `dimensionable` makes the zone's total area a free\n"
            "variable of `size_reinforcement_zones`; false freezes it, its bars still contributing to\n"
            "equilibrium."),
        method<"add_zone_band($self, name, axis, lo, hi)", section_add_zone_band>(
            "Declare a dimensionable zone of all bars whose coordinate along `axis` (\"x\" or \"y\") lies\n"
            "in the closed band from `lo` to `hi` (mm)."),
        method<"add_tendon($self, x, y, area, material, bond=\"bonded\", alpha_y=0.0, alpha_z=0.0, duct_dia=0.0)",
               add_tendon>(
            "Add a single prestressing tendon\n\n"
            "`bond` is \"bonded\" or \"unbonded\"; `alpha_y`, `alpha_z` are the direction cosines of its\n"
            "axis with the section's x and y axes; `duct_dia` (mm) > 0 is the duct bore deducted by the\n"
            "net section (0 deducts the strand area). A position outside the concrete (outside the\n"
            "outline, in a void, or strictly inside another tendon's duct bore) is refused, and so is a\n"
            "duct that leaves the concrete, overlaps another tendon's duct or holds a bar or another\n"
            "strand (its centre strictly inside the bore)."),
        method<"add_tendon_array($self, positions, area, material, bond=\"bonded\", duct_dia=0.0)", add_tendon_array>(
            "Add a row of identical on-normal tendons. `duct_dia` (mm) > 0 sets the duct bore on each\n"
            "new tendon; `bond` is \"bonded\" or \"unbonded\". A position outside the concrete (outside the\n"
            "outline, in a void, or strictly inside another tendon's duct bore), or a duct that leaves the\n"
            "concrete, overlaps another duct or holds a bar or another strand, refuses the whole row."),
        method<"set_duct_dia($self, index, dia)", set_duct_dia>(
            "Set the post-tensioning duct bore diameter `dia` (mm) on tendon `index` (net-section\n"
            "deduction `pi dia^2 / 4`; 0 restores the strand-area deduction). An index past the last\n"
            "tendon does nothing. A bore whose duct would leave the concrete, overlap another duct or hold\n"
            "a bar or another strand (its centre strictly inside the bore) is refused."),
        method<"set_all_duct_dia($self, dia)", set_all_duct_dia>(
            "Set the same duct bore diameter `dia` (mm) on all tendons. A bore whose ducts would leave the\n"
            "concrete, overlap or hold a bar or another strand is refused, and no tendon changes."),
        method<"gross_properties($self)", gross_properties>(
            "Gross geometric properties `(area, cx, cy, i_xx, i_yy, i_xy)` about the centroid."),
        method<"net_properties($self)", net_properties>(
            "Net geometric properties `(area, cx, cy, i_xx, i_yy, i_xy)` (ducts deducted)."),
        method<"homog_properties($self, n)", homog_properties>(
            "Homogenized (transformed) properties `(area, cx, cy, i_xx, i_yy, i_xy)` for modular ratio\n"
            "`n`: `A_net + n*As`, including tendons."),
        method<"brut_frame($self)", brut_frame>(
            "The gross (`\"brut\"`) effort frame `(x0, y0, angle)`: the gross-section centroid and\n"
            "the principal direction nearest the x axis (radians)."),
        method<"geometric_frame($self)", geometric_frame>(
            "The net (`\"geometrique\"`) effort frame `(x0, y0, angle)`: the net-section (ducts\n"
            "deducted) centroid and the principal direction nearest the x axis (radians)."),
        method<"effort_to_analysis($self, n, mx, my, frame)", effort_to_analysis>(
            "Transform an effort triple `(n, mx, my)` expressed in the named `frame`\n"
            "(\"brut\", \"geometrique\" or \"section\") into the analysis frame (moments about the\n"
            "section coordinate origin). The triple is read and returned in the order `(n, m_y, m_x)` of\n"
            "`StressState.actions`: `mx` is the moment with lever arm x (`integral sigma x`), `my` the one\n"
            "with lever arm y (`integral sigma y`). `effort_to_analysis(100, 0, 0, \"brut\")` returns\n"
            "`(100, 100 cx, 100 cy)`."),
        method<"ultimate_bending($self, theta=0.0, n=0.0, prestress=None, reconciliation=None)", ultimate_bending>(
            "ULS ultimate bending capacity for NA orientation `theta` and axial `n`. With `prestress`\n"
            "(a `PrestressState`) the tendons contribute; `reconciliation` is optional. An axial force\n"
            "that no plane carries with the concrete, bars and tendons within their ultimate strains is\n"
            "refused (outside the section capacity)."),
        method<"moment_curvature($self, theta=0.0, n=0.0, steps=40, prestress=None, reconciliation=None)",
               section_moment_curvature>(
            "Moment-curvature at axial force `n` and NA orientation `theta`. The curve's moments,\n"
            "`moment_ult` and the `first_yield` marker are magnitudes about the section's origin (with\n"
            "`n != 0`, a section drawn away from the origin starts above 0 at zero curvature); the\n"
            "`cracking` marker is about the gross centroid, and there is none with `prestress`. The curve\n"
            "ends at the ultimate plane, so a concrete under a service law is refused as the ultimate\n"
            "analyses refuse it, however that law was chosen (`law=\"service\"` or `\"cracked\"`, or a\n"
            "modulus modifier such as `with_creep`)."),
        method<"moment_interaction($self, theta=0.0, n_points=30, prestress=None, reconciliation=None)",
               section_moment_interaction>("N-M interaction diagram for NA orientation `theta`."),
        method<"bounded_strain_interaction($self, theta=0.0, n_points=120)", section_bounded_strain_interaction>(
            "Bounded-strain N-M interaction diagram: every fibre is held within its strain endpoints\n"
            "(concrete <= `eps_cu`, each bar within `+/- eps_ud`), unlike the unbounded-strain\n"
            "(`\"non_bornees\"`) surface of `moment_interaction` (steel stress\n"
            "capped at `f_yd`, strain unbounded but for the bars and tendons that `ultimate_bending`\n"
            "holds at their usable strain). Moments are about the section centroid; prestress is\n"
            "excluded."),
        method<"biaxial($self, n, n_points=48, prestress=None, reconciliation=None)", section_biaxial>(
            "Biaxial bending diagram at fixed axial force `n`."),
        method<"justify($self, sollicitation, deformation=\"bornees\", fixer=\"n\", pivot_c=True, n_points=24, "
               "crack=False, prestress=None, reconciliation=None)",
               concrete_section_justify>(
            "Justify the section under every combination of `sollicitation`. An ultimate combination is\n"
            "measured against the biaxial diagram at its axial force (`n_points` angles; `fixer` \"n\" along\n"
            "the moment ray, \"mx\" or \"my\" with that component held), and, with `deformation=\"bornees\"`,\n"
            "also needs a plane-section equilibrium within the strain limits (`pivot_c` adds the centroid\n"
            "against eps_c2). A service combination is checked by `sls_stress` and, with `crack=True` on a\n"
            "cracked combination of a section without tendons, by the crack width. The tendons carry\n"
            "`prestress` in the ultimate verdicts only: the service verdicts take prestress from the deck's\n"
            "P efforts, so with `prestress` every service combination must hold one (the action of the\n"
            "tendons on the concrete is minus `prestress_isostatic_action`), else the call is refused. In an\n"
            "ultimate verdict the tendons' stress beyond their prestress is weighted by the combination's rho\n"
            "(its P effort's; 0 without one): a bonded state gains stress only through a P effort with rho.\n"
            "`reconciliation` changes no verdict. The ultimate ratio is measured from the gross centroid's\n"
            "zero-moment point, or from inside the diagram when that point lies outside it (axial tension\n"
            "with unsymmetric steel): a combination outside the diagram has a ratio above 1, one inside a\n"
            "ratio below 1."),
        method<"prestress_isostatic_action($self, prestress, reconciliation=None)", isostatic_action>(
            "The isostatic prestress action `(n, m_x, m_y)`: the frozen locked-in cable forces at zero\n"
            "section strain, the primary effort the cables exert. It is the tendons' own pull, about the\n"
            "section's origin and tension positive: tensioned tendons give a positive `n`. What the\n"
            "prestress exerts on the concrete is its opposite: as the P effort of a `Sollicitation` (an\n"
            "action, tension positive, like G and Q), add `-n, -m_x, -m_y` to a deck of frame \"section\",\n"
            "whose moments are about the origin too."),
        method<"decompose_total_prestress($self, prestress, total, reconciliation=None)", decompose>(
            "The decomposition of a total prestress action `total = (n, m_x, m_y)`\n"
            "into its isostatic part and the hyperstatic remainder."),
        method<"justify_total_prestress($self, sollicitation, prestress, total_prestress, reconciliation=None, "
               "deformation=\"bornees\", fixer=\"n\", pivot_c=True, n_points=24, crack=False)",
               concrete_section_justify_total_prestress>(
            "Justify the section under a total prestress action `total_prestress = (n, m_x, m_y)` about the\n"
            "origin, in the sign of `prestress_isostatic_action` (the tendons' pull, tension positive:\n"
            "`total_prestress = prestress_isostatic_action(prestress)` has no hyperstatic part). The\n"
            "isostatic part of `prestress` is carried by the tendons; the hyperstatic rest\n"
            "`total_prestress - prestress_isostatic_action(prestress)` acts on the section as its opposite,\n"
            "which is added as a P effort \"P_hyper\" to each group of a copy of the deck: an action on the\n"
            "section like the deck's own P efforts. In a service group \"P_hyper\" joins each of the group's\n"
            "own P efforts at that effort's factor (\"G+P[fav]+P_hyper\" takes both at 0.9 by default), so\n"
            "that the service verdicts read the concrete's whole prestress action; in an ultimate group it\n"
            "stands beside them at factor 1 and rho 0 (\"G+P\", \"G+P_hyper\"), the tendons carrying the\n"
            "isostatic part, without their stress gain in \"G+P_hyper\". The total action, and so \"P_hyper\",\n"
            "stays about the origin whatever the deck's frame. \"P_hyper\" holds no isostatic part: every\n"
            "service combination of the deck must hold a P effort of its own, as in `justify`. Returns\n"
            "`(JustificationResult, PrestressDecomposition)`; the options are those of `justify`."),
        method<"nonlinear_stress($self, n, m_x, m_y, prestress=None, reconciliation=None)", nonlinear_stress>(
            "Nonlinear stress under `(n, m_x, m_y)` (`m_x = integral sigma y`, `m_y = integral sigma x`).\n"
            "Equilibrium with the section's own laws; with `prestress` (a `PrestressState`) the tendons\n"
            "take part. `reconciliation` is accepted and has no effect."),
        method<"section_forces($self, eps0, chi_x, chi_y)", section_forces>(
            "Forward section resultants `(n, m_x, m_y)` for an imposed strain plane (strain at `(x, y)`\n"
            "= `eps0 + chi_x x + chi_y y`), integrating the section's own constitutive laws with the\n"
            "engine's mesh-free monomial integrator; `m_x = integral sigma y`, `m_y = integral sigma x`.\n"
            "The forward dual of `nonlinear_stress`: reads, for instance, the capacity of a known\n"
            "rupture or curvature plane of a tension-carrying specific (`specifique`) concrete curve."),
        method<"elastic_cracked_stress($self, n, m_x, m_y, prestress=None, reconciliation=None, phi=0.0)",
               elastic_cracked_stress>(
            "Elastic cracked-section stress under `(n, m_x, m_y)`. For a prestressed section,\n"
            "`reconciliation` and `phi` select the long-term effective modulus (`phi = 0`: instantaneous).\n"
            "The concrete follows its linear service law without tension. The bars keep their design law,\n"
            "capped at f_yd: beyond yield the state is no longer elastic."),
        method<"elastic_uncracked_stress($self, n, m_x, m_y, prestress=None, reconciliation=None, phi=0.0)",
               elastic_uncracked_stress>(
            "Elastic uncracked-section stress under `(n, m_x, m_y)`. For a prestressed section,\n"
            "`reconciliation` and `phi` select the long-term effective modulus (`phi = 0`: instantaneous).\n"
            "The concrete follows its linear service law and carries tension. The bars keep their design\n"
            "law, capped at f_yd: beyond yield the state is no longer elastic."),
        method<"brittle_failure($self, prestress, reconciliation=None)", section_brittle_failure>(
            "Brittle-failure check (verdict + indicative A_s,min) for the prestress `state`."),
        method<"fatigue($self, n, m_x, m_y, prestress=None, direction=\"compression\", f_ct_limit=None, "
               "reconciliation=None, phi=0.0)",
               section_fatigue>(
            "Simplified fatigue check of the uncracked elastic state under `(n, m_x, m_y)`: tendon stress\n"
            "against the strand's service limit, concrete against its caps, bars against the first bar's\n"
            "`fatigue_simplifie` cap. Where the uncracked concrete tension exceeds `f_ctm`, the bar and\n"
            "tendon stresses and the concrete compression `sigma_c` are those of the cracked elastic\n"
            "state. `prestress` may be omitted for a plain reinforced section (the\n"
            "prestress leg is then vacuous). `direction` \"compression\" checks `sigma_c <= 0.6 f_ck`,\n"
            "\"traction\" the tensile fibre against `f_ct_limit`, \"tous\" both. `f_ct_limit` is `0.0` for\n"
            "the zero-tension rule, or None for the default `0.7 f_ctm` (the characteristic tensile\n"
            "strength f_ctk,0.05). `phi > 0` evaluates the service stresses at the reconciliation's\n"
            "long-term effective modulus (prestressed sections only)."),
        method<"cover_zone($self, n, m_x, m_y, prestress, f_tlim_ze=0.0, f_tlim_hze=None, reconciliation=None, "
               "phi=0.0)",
               section_cover_zone>(
            "Cover-zone check of the prestressed uncracked state under `(n, m_x, m_y)`: the concrete\n"
            "tensile stress within 100 mm of any tendon must not exceed `f_tlim_ze` and the stress\n"
            "elsewhere must not exceed `f_tlim_hze` (tension positive; 0 = no decompression).\n"
            "`f_tlim_hze` defaults to `f_tlim_ze` (whole-section limit). `reconciliation` and `phi` select\n"
            "the long-term effective modulus (`phi = 0`: instantaneous)."),
        method<"pivot3($self, theta=0.0, n=0.0, prestress=None, reconciliation=None)", section_pivot3>(
            "Pivot-3 check: the strain of the ultimate plane at neutral-axis angle `theta` and axial\n"
            "force `n` (with the tendons of `prestress` when given), taken at the gross centroid, must not\n"
            "be a compression beyond `eps_c2` of the base concrete. `reconciliation` has no effect."),
        method<"prestress_losses($self, prestress, time_dependent, t, t0=28.0, ts=7.0, relaxation_class=\"2\", "
               "sustained=None)",
               prestress_losses>(
            "Time-dependent prestress losses (creep + shrinkage + relaxation, EN 1992 Eq 5.46) for\n"
            "the governing tendon (the most tensioned), between loading age `t0` and time `t` (days),\n"
            "drying from `ts`. `sustained = (n, m_x, m_y)` is the sustained quasi-permanent action\n"
            "driving the creep term sigma_c,QP; it defaults to the prestress alone.\n"
            "Ages are finite and not negative: NaN, an infinite or a negative age is refused (for the\n"
            "long term, give a late age such as 36500 days); so is a tendon tensioned to its strand's\n"
            "f_pk or beyond, outside the relaxation law of EN 1992 3.3.2."),
        method<"after_losses($self, prestress, time_dependent, t, t0=28.0, ts=7.0, relaxation_class=\"2\", "
               "sustained=None)",
               after_losses>(
            "The prestress state after the time-dependent losses (transfer -> service).\n"
            "`sustained = (n, m_x, m_y)` is the sustained quasi-permanent action driving the creep\n"
            "term sigma_c,QP; it defaults to the prestress alone.\n"
            "Ages are finite and not negative: NaN, an infinite or a negative age is refused (for the\n"
            "long term, give a late age such as 36500 days); so is a tendon tensioned to its strand's\n"
            "f_pk or beyond, outside the relaxation law of EN 1992 3.3.2."),
        method<"phase_sequence($self, prestress, time_dependent, ages, t0=28.0, ts=7.0, relaxation_class=\"2\", "
               "sustained=None)",
               phase_sequence>(
            "Construction-phase sequence: returns `(age, PrestressState)` per age in `ages`.\n"
            "Each state is the given one after the losses up to that age. `sustained = (n, m_x, m_y)`\n"
            "is the sustained quasi-permanent action driving the creep term sigma_c,QP; it defaults to\n"
            "the prestress alone.\n"
            "Ages are finite and not negative: NaN, an infinite or a negative age is refused (for the\n"
            "long term, give a late age such as 36500 days); so is a tendon tensioned to its strand's\n"
            "f_pk or beyond, outside the relaxation law of EN 1992 3.3.2."),
        method<"sls_stress($self, n, m_x, m_y, combination=\"characteristic\", alpha_cc=1.0, cracked=True)",
               concrete_section_sls_stress>(
            "EN 1992 cl. 7.2 service stresses under `(n, m_x, m_y)` (`m_x = integral sigma y`,\n"
            "`m_y = integral sigma x`): the peak concrete compression against `k f_ck` of the\n"
            "`combination` (\"characteristic\", \"frequent\" or \"quasi_permanent\"), the mean compression of a\n"
            "pile, and the largest bar tension against the first bar's steel limit. `cracked=True` takes\n"
            "the concrete without tension, `cracked=False` with it."),
        method<"crack_width_section($self, n, m_x, m_y, kt=0.4, w_max=0.3)", concrete_section_crack_width>(
            "EN 1992 cl. 7.3.4 crack width under `(n, m_x, m_y)` (`m_x = integral sigma y`,\n"
            "`m_y = integral sigma x`). The effective tension area, the effective reinforcement ratio and\n"
            "the cracked-section steel stress are all derived from the geometry. `kt` is the load-duration\n"
            "factor (0.4 long-term, 0.6 short-term) and `w_max` the crack-width limit (mm) that drives\n"
            "`ok`; a zero, passing width is returned when no reinforcement is in tension. k2 follows\n"
            "Eq. 7.13 from the cracked state's extreme strains (0.5 in bending, 1 in pure tension), and a\n"
            "section wholly in tension takes its effective area at each face in tension."),
        method<"shear($self, v_ed, n_ed=0.0, asw_s=0.0, f_ywk=500.0, alpha_deg=90.0, side=\"bottom\", m_ed=0.0, "
               "alpha_l=1.0, b_w=None, d=None, a_sl=None, z=None, gamma_s=1.15)",
               section_shear>(
            "EN 1992-1-1 cl. 6.2 shear check under `v_ed` (N) along the section's y axis: V_Rd,c (cracked,\n"
            "with its minimum, and uncracked by Eq. 6.4), the strut angle, V_Rd,s, V_Rd,max, the link\n"
            "ratios and the chord force. `n_ed` is tension positive (a net tension lowers V_Rd,c);\n"
            "`alpha_deg` is the links' angle to the axis, strictly between 0 and 180 degrees; `side`\n"
            "\"bottom\" (sagging) or \"top\" (hogging) is the face in tension; `b_w`, `d`, `a_sl`, `z` left\n"
            "as None are derived from the section: `d` to the resultant (by design force) of the bars and\n"
            "bonded tendons beyond the centroid on that side, 0.9 h without any, and the web width less\n"
            "the ducts' shares of EN 1992-1-1 6.2.3(6), `b_w_nom`, for V_Rd,max and Eq. 6.4; the links'\n"
            "f_ywd is `f_ywk / gamma_s`, `f_ywk` being their yield strength in MPa from 150 to 1500 as for\n"
            "`SteelMaterial.eurocode` (any other value is refused)."),
        method<"shear_prestressed($self, v_ed, prestress, n_ed=0.0, asw_s=0.0, f_ywk=500.0, alpha_deg=90.0, "
               "side=\"bottom\", m_ed=0.0, alpha_l=1.0, b_w=None, d=None, a_sl=None, z=None, gamma_s=1.15, "
               "reconciliation=None)",
               section_shear_prestressed>(
            "The shear check with the axial force of the tendons of `prestress` (a `PrestressState`)\n"
            "added to the precompression. The uncracked V_Rd,c (Eq. 6.4) applies when the elastic stress\n"
            "at the `side` face, under the prestress and `m_ed` taken to tension that face, stays below\n"
            "f_ctd. `f_ywk` lies from 150 to 1500 MPa, as for `shear`. `reconciliation` is accepted and\n"
            "has no effect."),
        method<"principal_tensile($self, v_ed, n_ed=0.0)", section_principal_tensile>(
            "SLS / PSC principal-tensile-stress check at the centroid: `tau = V S / (I b_w)` with the\n"
            "narrowest web width, `sigma_1 = sqrt((sigma_cp/2)^2 + tau^2) - sigma_cp/2` against `0.7 f_ctm`."),
        method<"principal_tensile_prestressed($self, v_ed, prestress, n_ed=0.0, reconciliation=None)",
               section_principal_tensile_prestressed>(
            "Prestressed principal-tensile-stress check (adds the resolved effective prestress)."),
        method<"size_reinforcement($self, n, m_x, m_y, theta=0.0, prestress=None, reconciliation=None)",
               section_size_reinforcement>(
            "Size the reinforcement to a target moment `hypot(m_x, m_y)` at axial force `n` and neutral-axis\n"
            "angle `theta`: the least total steel in the proportions of the bars' current areas (one common\n"
            "factor). The target is given about the origin; its moment and the capacity are compared about\n"
            "the gross centroid, and the factor is raised until the target lies inside the section's\n"
            "`biaxial` diagram at `n` (utilization at most 1; the polygon lies inside the capacity).\n"
            "With `prestress` the tendons and their prestrains contribute to the capacity;\n"
            "`reconciliation` is optional. Returns a `SizingResult`; the section is not changed."),
        method<"size_reinforcement_zones($self, solls, options=None, prestress=None, reconciliation=None)",
               section_size_reinforcement_zones>(
            "Size every dimensionable zone against all the `SizingTarget`s of `solls` at once: the least\n"
            "total zone area for which each target has an equilibrium strain plane whose strains at the\n"
            "control points stay within the band of `options` (default `SizingOptions.eurocode(self)`).\n"
            "With `prestress` the tendons and their prestrains take part; `reconciliation` is optional.\n"
            "The targets are given about the origin and sized about the gross centroid: the areas do not\n"
            "depend on where the section is drawn. The areas reached must carry every target: its moments\n"
            "inside the `biaxial` diagram at its axial force (utilization at most 1; the polygon lies inside\n"
            "the capacity); when one is not carried, every zone is scaled by the least common factor that\n"
            "brings each such target inside (`iterations` still counts the iterations only).\n"
            "Returns a `ZoneSizingResult`; the section is not changed."),
        method<"m_a_column($self, zone_bars, eps0, chi_x, chi_y)", section_m_a_column>(
            "The change `(d_n, d_m_x, d_m_y)` of the section resultants per unit area of the bars\n"
            "`zone_bars` (shared in proportion to their areas) at the strain plane `(eps0, chi_x, chi_y)`:\n"
            "their area-weighted mean stress and its moments, `d_m_x` with lever arm y."),
        method<"detailing_area_limits($self, member, steel)", section_detailing_area_limits>(
            "The EN 1992 detailing limits `(As_min, As_max)` in mm^2 of the longitudinal steel of a\n"
            "`member` (a `MemberKind`) with `steel`, from the section's gross concrete area."),
        method<"place_zone($self, zone, area_required)", section_place_zone>(place_zone_doc()),
        method<"place_into($self, zone, area_required)", section_place_into>(place_into_doc()),
        getter<bars>("bars",
                     "The reinforcing bars as `(x, y, area, confined)` tuples, in declaration order (after\n"
                     "`complete_symmetry`, the declared bars then their images)."),
        getter<n_bars>("n_bars", "The number of reinforcing bars."),
        getter<outer>("outer", "The outer contour as an `[(x, y), ...]` vertex list (no repeated closing vertex)."),
        getter<holes>("holes", "The void (hole) contours, each an `[(x, y), ...]` vertex list."),
        getter<section_type>("section_type",
                             "The section type: `\"normal\"`, `\"pieu\"` (pile) or `\"caisson\"` (box girder)."),
        getter<section_zones>("zones",
                              "The declared reinforcement zones (empty unless `add_zone` / `add_zone_band` were used)."),
        getter<steel>("steel_area"),
        getter<tendons>("tendon_area"),
    });

// Most getters read stored fields. `m_rd` and `pivot` are computed on each read from `m_x`, `m_y`
// and the stored pivot enum.
const ClassDef ultimate_result_class(
    "UltimateResult", "Ultimate bending capacity of a concrete section.", class_layout<UltimateResult>(),
    {
        getter<&UltimateResult::d_n>(
            "d_n", "Depth of the neutral axis below the most compressed fibre (mm); inf for a plane without\n"
                   "curvature."),
        getter<&UltimateResult::k_u>("k_u", "`d_n` over the effective depth (NaN without one)."),
        getter<&UltimateResult::n>("n", "Axial force of the ultimate plane (N, tension positive)."),
        getter<&UltimateResult::m_x>(
            "m_x", "Moment `integral sigma y dA` of the ultimate plane about the origin (N mm)."),
        getter<&UltimateResult::m_y>(
            "m_y", "Moment `integral sigma x dA` of the ultimate plane about the origin (N mm)."),
        getter<m_rd>("m_rd", "Resultant moment capacity magnitude."),
        getter<pivot>("pivot", "Governing pivot: \"A\" a bar or tendon at its usable strain, \"B\" the concrete\n"
                               "crushing strain at the most compressed fibre, \"C\" a wholly compressed section."),
    });

// Registered as a module-level function rather than a method. It is the same `transform` that
// `effort_to_analysis` uses, once the frame is resolved, taking `(x0, y0, angle)` as separate
// finite arguments.
const FunctionDef transform_effort_function = function<"transform_effort(n, mx, my, x0, y0, angle)", transform>(
    "Transform an effort triple `(n, mx, my)` from a source frame (origin `(x0, y0)` in\n"
    "section coordinates, axes rotated by `angle` radians) into the analysis frame (moments about\n"
    "the section coordinate origin). Pairs with `brut_frame()` / `geometric_frame()`. The triple is\n"
    "read and returned in the order `(n, m_y, m_x)` of `StressState.actions`: `mx` is the moment with\n"
    "lever arm x (`integral sigma x`), `my` the one with lever arm y (`integral sigma y`).");

}  // namespace korval::py
