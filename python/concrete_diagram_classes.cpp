/*
 * Binds the concrete-section diagrams: the ConcreteSection methods that build a moment-curvature
 * curve, an N-M interaction diagram, a bounded-strain diagram and a biaxial diagram, together with
 * the result classes and their queries. Each builder that takes a prestress state first turns it
 * into tendon prestrains with prestrains_of and passes the list on. The interaction,
 * bounded-strain and biaxial builders first refuse a section without an ultimate concrete law. The
 * moment-curvature method instead solves ultimate bending first and builds the curve up to that
 * point. The queries forward to diagram functions, and the biaxial ones measure the "n" case along
 * a ray that starts inside the diagram.
 */
#include "concrete_diagram_classes.hpp"

#include "frame/option_words.hpp"
#include "rc/ultimate_concrete.hpp"

namespace korval::py {

// --- ConcreteSection methods

Result<MomentCurvature> section_moment_curvature(const ConcreteSection& self, Finite theta, Finite n,
                                                 std::uint64_t steps, const PrestressState* prestress,
                                                 const Reconciliation*) {
    // prestrains_of also runs for a null state, and its list is what the ultimate solve receives
    // either way.
    Result<std::vector<TendonPrestrain>> prestrains = prestrains_of(self, prestress);
    if (!prestrains.ok()) return std::move(prestrains.error());
    // The ultimate result bounds the curve and is passed whole to moment_curvature_curve; a failed
    // solve ends the call, so no curve is built without it.
    Result<UltimateResult> ultimate = solve_ultimate_bending(self, theta, n, *prestrains);
    if (!ultimate.ok()) return std::move(ultimate.error());
    // Only a call with no state at all carries no prestrain list, which gives the
    // curve its cracking marker.
    std::optional<std::span<const TendonPrestrain>> tendons;
    // tendons stays empty for a null state; otherwise it is a view of prestrains, which lives
    // until the curve is built.
    if (prestress != nullptr) tendons = std::span<const TendonPrestrain>(*prestrains);
    return moment_curvature_curve(self, theta, n, steps, *ultimate, tendons);
}

// The diagrams are sweeps of ultimate planes: a service law is refused before the
// sweep, as the ultimate solve refuses it.
Result<MomentInteraction> section_moment_interaction(const ConcreteSection& self, Finite theta,
                                                     std::uint64_t n_points, const PrestressState* prestress,
                                                     const Reconciliation*) {
    // The check comes before prestrains_of, so a service-law section is refused without the
    // prestress state being read.
    if (Status usable = require_ultimate_concrete(self); !usable.ok()) return std::move(usable.error());
    Result<std::vector<TendonPrestrain>> prestrains = prestrains_of(self, prestress);
    if (!prestrains.ok()) return std::move(prestrains.error());
    // n_points goes straight to the builder with no range check here.
    return moment_interaction_diagram(self, theta, n_points, *prestrains);
}

Result<MomentInteraction> section_bounded_strain_interaction(const ConcreteSection& self, Finite theta,
                                                             std::uint64_t n_points) {
    // This diagram takes no prestress state or prestrains at all, only the law check.
    if (Status usable = require_ultimate_concrete(self); !usable.ok()) return std::move(usable.error());
    return bounded_strain_diagram(self, theta, n_points);
}

Result<BiaxialDiagram> section_biaxial(const ConcreteSection& self, Finite n, std::uint64_t n_points,
                                       const PrestressState* prestress, const Reconciliation*) {
    // Same order as the interaction method: the law check, then the prestrains, then the sweep at
    // the fixed axial force n.
    if (Status usable = require_ultimate_concrete(self); !usable.ok()) return std::move(usable.error());
    Result<std::vector<TendonPrestrain>> prestrains = prestrains_of(self, prestress);
    if (!prestrains.ok()) return std::move(prestrains.error());
    return biaxial_diagram(self, n, n_points, *prestrains);
}

namespace {

// --- MomentInteraction

FloatArray interaction_n(const MomentInteraction& self) { return FloatArray{self.n}; }
// Each array getter builds a new FloatArray from the stored vector.
FloatArray interaction_m(const MomentInteraction& self) { return FloatArray{self.m}; }
FloatArray interaction_m_min(const MomentInteraction& self) { return FloatArray{self.m_min}; }
// Reads c+ at n, the largest moment carried in the sense of theta.
double capacity(const MomentInteraction& self, Finite n) { return interaction_capacity_at(self, n); }
bool interaction_inside(const MomentInteraction& self, Finite n, Finite m) {
    return interaction_point_inside(self, n, m);
}
// Forwards to interaction_delta_m, whose sign convention the delta_m docstring states: negative
// inside.
double interaction_margin(const MomentInteraction& self, Finite n, Finite m) {
    return interaction_delta_m(self, n, m);
}
double interaction_ratio(const MomentInteraction& self, Finite n, Finite m) {
    return interaction_utilization(self, n, m);
}

// --- BiaxialDiagram

FloatArray biaxial_m_x(const BiaxialDiagram& self) { return FloatArray{self.m_x}; }
FloatArray biaxial_m_y(const BiaxialDiagram& self) { return FloatArray{self.m_y}; }
// A plain containment test; unlike the margin and ratio below, it measures along no ray.
bool biaxial_inside(const BiaxialDiagram& self, Finite m_x, Finite m_y) {
    return diagram_point_inside(self, m_x, m_y);
}
// Along the ray (N held) the measure starts strictly inside the diagram: at the
// origin where it lies so, else at a point that does, so that a ratio below 1
// means inside.
DiagramMeasure measure_along_ray(const BiaxialDiagram& self, double m_x, double m_y) {
    // FixedComponent::N holds the axial force while the moments scale along the ray; the two
    // trailing arguments are passed as zero.
    return diagram_measure_from_inside(self, m_x, m_y, FixedComponent::N, 0.0, 0.0);
}
double biaxial_margin(const BiaxialDiagram& self, Finite m_x, Finite m_y) {
    // Each call recomputes the full measure and keeps only delta_m; biaxial_ratio does the same
    // and keeps ratio.
    return measure_along_ray(self, m_x, m_y).delta_m;
}
double biaxial_ratio(const BiaxialDiagram& self, Finite m_x, Finite m_y) {
    return measure_along_ray(self, m_x, m_y).ratio;
}
// Example: fixed="n" gives the same value as utilization; "mx" or "my" holds that component and
// measures the other to the edge; any other word fails in parse_fixed_component, and that error is
// returned.
PyResult<double> biaxial_ratio_fixed(const BiaxialDiagram& self, Finite m_x, Finite m_y, std::string fixed) {
    PyResult<FixedComponent> held = parse_fixed_component(fixed);
    if (!held.ok()) return std::move(held.error());
    // The N case is routed to the ray measure rather than to diagram_utilization_fixed, so it
    // starts inside the diagram just as utilization does.
    if (*held == FixedComponent::N) return measure_along_ray(self, m_x, m_y).ratio;
    return diagram_utilization_fixed(self, m_x, m_y, *held);
}
PyResult<double> biaxial_margin_fixed(const BiaxialDiagram& self, Finite m_x, Finite m_y, std::string fixed) {
    PyResult<FixedComponent> held = parse_fixed_component(fixed);
    if (!held.ok()) return std::move(held.error());
    // As in biaxial_ratio_fixed, the N case reuses the ray measure, so delta_m_fixed with "n"
    // equals delta_m.
    if (*held == FixedComponent::N) return measure_along_ray(self, m_x, m_y).delta_m;
    return diagram_delta_m_fixed(self, m_x, m_y, *held);
}

// --- MomentCurvature

FloatArray curve_kappa(const MomentCurvature& self) { return FloatArray{self.kappa}; }
FloatArray curve_moment(const MomentCurvature& self) { return FloatArray{self.moment}; }
double moment_at(const MomentCurvature& self, Finite kappa) { return moment_at_curvature(self, kappa); }

}  // namespace

// Every entry reads the stored curve; moment_at is the only one that computes.
const ClassDef moment_curvature_class(
    "MomentCurvature", "Moment-curvature curve of a concrete section at a fixed axial force.",
    class_layout<MomentCurvature>(),
    {
        getter<curve_kappa>("kappa"),
        getter<curve_moment>("moment"),
        getter<&MomentCurvature::n>("n"),
        getter<&MomentCurvature::kappa_ult>("kappa_ult"),
        getter<&MomentCurvature::moment_ult>("moment_ult"),
        getter<&MomentCurvature::cracking>(
            "cracking", "Cracking marker `(kappa_cr, M_cr)` or `None` (gross-section `M_cr = f_ctm * W`)."),
        getter<&MomentCurvature::first_yield>(
            "first_yield", "First-yield marker `(kappa_y, M_y)` or `None` (governing bar reaches `eps_yd`)."),
        method<"moment_at($self, kappa)", moment_at>(),
    });

// The getters m and m_min copy the two envelope arrays that capacity, delta_m and utilization
// read.
const ClassDef moment_interaction_class(
    "MomentInteraction",
    "N-M interaction diagram of a concrete section: points `(n, m)` sorted by `n`.\n"
    "Moments are signed in the sense of `theta`: a moment's component along\n"
    "`(m_x, m_y) = (-cos theta, sin theta)`, the way the diagram's compressed side turns.\n"
    "At each `n` the section carries the moments from `m_min` (`c-`, from the planes of\n"
    "`theta + pi`) to `m` (`c+`, from the planes of `theta`); a plot of both against `n` is\n"
    "the range the queries read.",
    class_layout<MomentInteraction>(),
    {
        getter<interaction_n>("n"),
        getter<interaction_m>("m", "The largest moment carried at each `n`, in the sense of `theta` (`c+`)."),
        getter<interaction_m_min>("m_min", "The least moment carried at each `n`, in the sense of `theta` (`c-`)."),
        method<"capacity($self, n)", capacity>(),
        method<"point_in_diagram($self, n, m)", interaction_inside>(),
        method<"delta_m($self, n, m)", interaction_margin>(
            "Signed margin to the envelope edge `ΔM = |m| - capacity(n)` (negative => justified).\n"
            "`m` is signed in the sense of `theta`; the edge is the one on its side, `c+ = capacity(n)`\n"
            "for `m >= 0` and `c-` for `m < 0`, where the section carries zero moment at `n`; where it\n"
            "does not, the margin of `m` from the middle of `[c-, c+]` (see `utilization`): negative\n"
            "inside, positive outside."),
        method<"utilization($self, n, m)", interaction_ratio>(
            "Signed utilization ratio `r = |m| / capacity(n)` (< 1 justified), `m` signed in the sense\n"
            "of `theta` (its component along `(m_x, m_y) = (-cos theta, sin theta)`, the way the\n"
            "diagram's compressed side turns). The section carries the moments `[c-, c+]` in that sense\n"
            "(`c+ = capacity(n)` from the planes of `theta`, `c-` from those of `theta + pi`; the\n"
            "arrays `m` and `m_min`). Where that range holds zero, `r` is measured from zero: `m / c+`\n"
            "for `m >= 0` and `m / c-` for `m < 0`. Where it does not, `r` is the distance of `m` from\n"
            "the middle of the range over the distance from the middle to its edge on the side of `m`.\n"
            "Either way above 1 outside the range (zero moment included where it is not carried), at\n"
            "most 1 inside."),
    });

// utilization and delta_m are the fixed="n" cases of utilization_fixed and delta_m_fixed, and all
// of them go through measure_along_ray.
const ClassDef biaxial_diagram_class(
    "BiaxialDiagram", "Biaxial bending diagram: the `(m_x, m_y)` capacity polygon at a fixed axial force.",
    class_layout<BiaxialDiagram>(),
    {
        getter<&BiaxialDiagram::n>("n"),
        getter<biaxial_m_x>("m_x"),
        getter<biaxial_m_y>("m_y"),
        method<"point_in_diagram($self, m_x, m_y)", biaxial_inside>(),
        method<"delta_m($self, m_x, m_y)", biaxial_margin>(
            "Signed margin along the moment-resultant ray `ΔM = |M| - |M_edge|` (negative => justified)."),
        method<"utilization($self, m_x, m_y)", biaxial_ratio>(
            "Signed utilization along the moment-resultant ray `r = |M| / |M_edge|` (< 1 justified)."),
        method<"utilization_fixed($self, m_x, m_y, fixed=\"n\")", biaxial_ratio_fixed>(
            "Signed utilization ratio with one moment component held fixed:\n"
            "`fixed` is `\"n\"` (along the moment-resultant ray), `\"mx\"` or `\"my\"` (the other\n"
            "component measured to the edge with that one held); < 1 justified."),
        method<"delta_m_fixed($self, m_x, m_y, fixed=\"n\")", biaxial_margin_fixed>(
            "Signed margin with one moment component held fixed:\n"
            "`fixed` is `\"n\"` (along the moment-resultant ray), `\"mx\"` or `\"my\"` (the other\n"
            "component measured to the edge with that one held); negative => justified."),
    });

}  // namespace korval::py
