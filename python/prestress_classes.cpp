#include "prestress_classes.hpp"

#include "frame/option_words.hpp"

namespace korval::py {

namespace {

PrestressState make_state(std::uint64_t n_tendons) { return uniform_prestress(n_tendons, 0.0, 0.0); }

// Tensions (MPa) and scale factors must be finite: a NaN tension would read as full
// prestress through the strand law's plateau. They must not be negative either: a
// tendon pushing on the concrete would pass the brittle-failure check. A tendon
// takes at most its whole stress gain: a participation rho above 1 (or a weight
// xi_1 above 1) would add ultimate capacity that no tendon has, one below 0 would
// turn the gain against the strain; xi_1 = 0 would drop the gain of every tendon,
// which a participation of 0 says tendon by tendon.
PrestressState uniform(std::uint64_t n_tendons, NonNegative tension, Fraction rho) {
    return uniform_prestress(n_tendons, tension, rho);
}
void set_entry(PrestressState& self, std::uint64_t tendon, NonNegative tension, Fraction rho) {
    set_prestress(self, tendon, tension, rho);
}
void set_weight(PrestressState& self, PositiveFraction xi_1) { self.xi_1 = double(xi_1); }
double weight(const PrestressState& self) { return state_xi_1(self); }
double tension(const PrestressState& self, std::uint64_t i) { return state_tension(self, i); }
double rho(const PrestressState& self, std::uint64_t i) { return state_rho(self, i); }
PrestressState scaled(const PrestressState& self, NonNegative r) { return scaled_prestress(self, r); }
std::pair<PrestressState, PrestressState> dispersion_bounds(const PrestressState& self, NonNegative r_sup,
                                                            NonNegative r_inf) {
    return {scaled_prestress(self, r_sup), scaled_prestress(self, r_inf)};
}

PyResult<Reconciliation> back_to_zero(std::string variant) {
    PyResult<ReturnVariant> parsed = parse_return_variant(variant);
    if (!parsed.ok()) return std::move(parsed.error());
    return return_to_zero(*parsed);
}
Reconciliation weighted(Finite pond) { return weighted_law(pond); }

std::array<double, 3> total(const PrestressDecomposition& self) { return self.total; }
std::array<double, 3> isostatic(const PrestressDecomposition& self) { return self.isostatic; }
std::array<double, 3> hyperstatic(const PrestressDecomposition& self) { return self.hyperstatic; }

// A bond ratio and two diameters: none may be negative or not finite. A zero
// equivalent tendon diameter keeps its full weight.
double xi_1(NonNegative xi, NonNegative phi_s, NonNegative phi_p) { return xi_1_weight(xi, phi_s, phi_p); }

PyResult<double> xi_bond(std::string kind, bool pre_tensioned, bool high_strength) {
    PyResult<TendonBondKind> parsed = parse_tendon_bond_kind(kind);
    if (!parsed.ok()) return std::move(parsed.error());
    return xi_bond_ratio(*parsed, pre_tensioned, high_strength);
}

}  // namespace

const ClassDef prestress_state_class(
    "PrestressState", "Per-analysis prestress state: each tendon's effective tension and overstress participation.",
    class_layout<PrestressState>(),
    {
        constructor<PrestressState, "PrestressState(n_tendons)", make_state>(),
        method<"uniform(n_tendons, tension, rho)", uniform>(
            "A uniform state: every tendon at the same `(tension, rho)`, the tension (MPa) not negative\n"
            "and the overstress participation `rho` in [0, 1] (1 bonded, 0 unbonded)."),
        method<"set($self, tendon, tension, rho)", set_entry>(
            "Set one tendon's `(tension, rho)`: a tension (MPa) not negative, `rho` in [0, 1]."),
        method<"set_xi_1($self, xi_1)", set_weight>(
            "Set the section-wide surtension weight `xi_1`, a value in (0, 1] (default 1.0 = full)."),
        getter<weight>("xi_1", "The section-wide surtension weight `xi_1` (1.0 if unset)."),
        method<"tension($self, i)", tension>("Effective tension of tendon `i` (MPa)."),
        method<"rho($self, i)", rho>("Overstress participation of tendon `i`."),
        method<"scaled($self, r)", scaled>(
            "A copy with every tendon tension scaled by `r` (rho / xi_1 preserved). `r=1.0` identity."),
        method<"dispersion_bounds($self, r_sup=1.10, r_inf=0.90)", dispersion_bounds>(
            "The service prestress dispersion of EN 1992-1-1 5.10.9: the states `r_sup*P_m` and\n"
            "`r_inf*P_m`, as `(sup, inf)`. The defaults (1.10, 0.90) are the post-tensioning values;\n"
            "(1.05, 0.95) is advised for pre-tensioning. At ULS the dispersion collapses to r = 1.0."),
    });

const ClassDef reconciliation_class(
    "Reconciliation",
    "The rule that sets the long-term concrete modulus of the prestressed elastic stress states.",
    class_layout<Reconciliation>(),
    {
        method<"return_to_zero(variant=\"identique\")", back_to_zero>(
            "BPEL return to state 0: `variant` \"identique\" (default) or \"instantane\"."),
        method<"weighted_law(pond=0.25)", weighted>(
            "Ponderation de la loi (weighted law): `pond` is the short-term fraction."),
    });

const ClassDef prestress_decomposition_class(
    "PrestressDecomposition",
    "A total prestress action split into its isostatic part and the hyperstatic remainder.",
    class_layout<PrestressDecomposition>(),
    {
        getter<total>("total", "The supplied total prestress action `(n, m_x, m_y)`."),
        getter<isostatic>("isostatic", "The tendon-derived isostatic (primary) action `(n, m_x, m_y)`."),
        getter<hyperstatic>("hyperstatic",
                            "The hyperstatic (secondary) remainder `total - isostatic`, as `(n, m_x, m_y)`."),
    });

const FunctionDef xi_1_function = function<"xi_1(xi, phi_s, phi_p)", xi_1>(
    "Partial-prestress surtension weight `xi_1 = min(1, sqrt(xi phi_s/phi_p))`: `xi` from\n"
    "`xi_bond`, `phi_s` the largest passive-bar diameter, `phi_p` the equivalent tendon diameter.\n"
    "Pass the result to `PrestressState.set_xi_1`.");

const FunctionDef xi_bond_function = function<"xi_bond(kind, pre_tensioned=False, high_strength=False)", xi_bond>(
    "Bond-strength ratio `xi` of EN 1992-1-1 Table 6.2 for the tendon `kind` (\"smooth\", \"strand\",\n"
    "\"indented\", \"ribbed\"), pre-tensioned or bonded post-tensioned, and concrete of at least\n"
    "C70/85 when `high_strength`.");

}  // namespace korval::py
