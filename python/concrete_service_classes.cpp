/*
 * Binds the service analyses of a concrete section to Python: the StressState, TimeDependent and
 * PrestressLosses class tables, the relaxation_loss module function, and the bodies of
 * ConcreteSection's stress and loss methods. Each wrapper first parses its option words, then
 * checks a prestress state against the section's tendons with state_fits, and only then calls the
 * engine. Engine errors become Python-side errors through to_korval_error or the raised helper.
 * Actions arrive from Python as (n, m_x, m_y) and are reordered to [n, m_y, m_x] before any engine
 * call. The StressState accessors copy engine records out row by row.
 */
#include "concrete_service_classes.hpp"

#include "concrete_section_classes.hpp"
#include "frame/option_words.hpp"
#include "rc/strand_material.hpp"

namespace korval::py {

namespace {

// --- StressState

std::array<double, 3> actions(const StressState& self) { return self.actions; }
// The strain plane is returned as (eps0, chi_x, chi_y), the order of the plane's own fields, not
// the [n, m_y, m_x] order of the actions.
std::array<double, 3> plane(const StressState& self) {
    return {self.plane.eps0, self.plane.chi_x, self.plane.chi_y};
}

// Produces one row per bar, (x, y, strain, stress), in the order of self.bars; a section without
// bars gives an empty list. The reserve sizes the vector once, so it never regrows while rows are
// added.
std::vector<std::array<double, 4>> bar_rows(const StressState& self) {
    std::vector<std::array<double, 4>> rows;
    rows.reserve(self.bars.size());
    for (const BarStress& b : self.bars) rows.push_back({b.x, b.y, b.strain, b.stress});
    return rows;
}

// Same row pattern as bar_rows, with six columns per tendon: force and overstress follow strain
// and stress.
std::vector<std::array<double, 6>> tendon_rows(const StressState& self) {
    std::vector<std::array<double, 6>> rows;
    rows.reserve(self.tendons.size());
    for (const TendonStress& t : self.tendons) rows.push_back({t.x, t.y, t.strain, t.stress, t.force, t.overstress});
    return rows;
}

// --- TimeDependent

// The humidity and the notional size are checked by the model; h0 = +inf is a sealed
// member, which a zero drying perimeter gives too.
PyResult<TimeDependent> make_model(Positive f_ck, double rh, double h0, std::string cement, std::string silica) {
    // The cement word is parsed before the silica word, and the first failure returns at once, so
    // a bad cement word hides a bad silica word.
    PyResult<CementClass> cement_class = parse_cement_class(cement);
    if (!cement_class.ok()) return std::move(cement_class.error());
    PyResult<SilicaFumeModel> silica_model = parse_silica_fume_model(silica);
    if (!silica_model.ok()) return std::move(silica_model.error());
    // A TimeDependent is built only when both words parse; the model's own refusal of rh or h0 is
    // turned into a Python-side error here.
    Result<TimeDependent> model = make_time_dependent(f_ck, rh, h0, *cement_class, *silica_model);
    if (!model.ok()) return to_korval_error(std::move(model.error()));
    return *model;
}

// h0 = 2 r_m: a mean radius of 100 mm gives h0 = 200 mm, the constructor's default. An infinite
// radius gives an infinite h0, the sealed case.
PyResult<TimeDependent> from_mean_radius(Positive f_ck, double rh, Checked<double, ValueDomain::PositiveOrInfinite> rayon_moyen,
                                         std::string cement, std::string silica) {
    return make_model(f_ck, rh, 2.0 * rayon_moyen, std::move(cement), std::move(silica));
}
// h0 = 2 A_c / u: a 300 x 500 mm section has A_c = 150000 and u = 1600, so h0 = 187.5 mm. A
// perimeter of 0 is admitted and, with a positive area, gives h0 = +inf, a sealed member.
PyResult<TimeDependent> from_area_perimeter(Positive f_ck, double rh, Positive area, NonNegative perimeter,
                                            std::string cement, std::string silica) {
    return make_model(f_ck, rh, 2.0 * area / perimeter, std::move(cement), std::move(silica));
}

// Thin forwarders: each FiniteAge has already refused NaN, infinite and negative ages before the
// engine is reached.
double creep_coefficient(const TimeDependent& self, FiniteAge t, FiniteAge t0) {
    return creep_coefficient_phi(self, t, t0);
}
double shrinkage(const TimeDependent& self, FiniteAge t, FiniteAge ts) { return shrinkage_strain(self, t, ts); }
// chi is only required to be not negative; chi = 0 leaves E_c,eff equal to e_cm whatever phi is.
double e_c_eff(const TimeDependent& self, Positive e_cm, FiniteAge t, FiniteAge t0, NonNegative chi) {
    return effective_modulus(self, e_cm, t, t0, chi);
}

// --- PrestressLosses

PyResult<double> elastic_shortening_for(const PrestressLosses& self, std::string tensioning, std::uint64_t n_tendons) {
    // The tensioning word is parsed first; the share itself comes from the engine. By the class
    // table's text, post-tensioning with 4 tendons gives (4 - 1) / (2 * 4) = 3/8 of the loss, and
    // one tendon gives 0.
    PyResult<Tensioning> parsed = parse_tensioning(tensioning);
    if (!parsed.ok()) return std::move(parsed.error());
    return elastic_shortening_share(self, *parsed, n_tendons);
}

PyResult<double> total_with_elastic_shortening(const PrestressLosses& self, std::string tensioning,
                                               std::uint64_t n_tendons) {
    // A refused tensioning word is passed on unchanged; otherwise the immediate share is added to
    // the stored time-dependent total.
    PyResult<double> shortening = elastic_shortening_for(self, std::move(tensioning), n_tendons);
    if (!shortening.ok()) return shortening;
    return self.total + *shortening;
}

// A time of zero or less gives no loss. The law holds below the tensile strength,
// which is checked once the class word is read.
PyResult<double> relaxation(std::string relaxation_class, Finite sigma_pi, Positive f_pk, Finite t_hours) {
    // The checks run in a fixed order: the class word, then the strength range of f_pk, then
    // sigma_pi below f_pk. Only the first failure is reported.
    PyResult<RelaxationClass> parsed = parse_relaxation_class(relaxation_class);
    if (!parsed.ok()) return std::move(parsed.error());
    Status graded = require_prestressing_strength("f_pk", f_pk);
    if (!graded.ok()) return to_korval_error(graded.error());
    Status below = require_below("sigma_pi", sigma_pi, "f_pk", f_pk);
    if (!below.ok()) return to_korval_error(std::move(below.error()));
    return relaxation_loss(*parsed, sigma_pi, f_pk, t_hours);
}

// The period of a loss method, for a state that fits the section; the class word is
// parsed after every argument is converted. A section without tendons is left to the
// losses, which refuse it in their own words (or give nothing for no ages).
PyResult<LossPeriod> loss_period(const ConcreteSection& self, const PrestressState& prestress, double t, double t0,
                                 double ts, const std::string& relaxation_class,
                                 const std::optional<FiniteTuple<3>>& sustained) {
    // The class word is parsed before the tendon check, so a bad word is reported even for a
    // section without tendons.
    PyResult<RelaxationClass> parsed = parse_relaxation_class(relaxation_class);
    if (!parsed.ok()) return std::move(parsed.error());
    // The fit check is skipped for a section without tendons; the loss engine then gives its own
    // refusal.
    if (!self.tendons.empty()) {
        Status fits = state_fits(self, &prestress);
        if (!fits.ok()) return to_korval_error(std::move(fits.error()));
    }
    // The fields are set in order: t, t0, ts, the class and the sustained action. The zero triple
    // stands for the prestress alone, which is what None gives.
    LossPeriod period{t, t0, ts, *parsed, {0.0, 0.0, 0.0}};
    if (sustained) {
        const std::array<double, 3>& action = sustained->value;
        // Python's (n, m_x, m_y) becomes [n, m_y, m_x]: (100, 20, 5) is stored as [100, 5, 20].
        period.sustained = {action[0], action[2], action[1]};
    }
    return period;
}

// Maps an engine Result<T> onto a PyResult<T>: an error goes through to_korval_error, and a value
// is moved out.
template <class T>
PyResult<T> raised(Result<T>&& result) {
    if (!result.ok()) return to_korval_error(std::move(result.error()));
    return std::move(*result);
}

}  // namespace

// --- ConcreteSection loss methods

PyResult<PrestressLosses> prestress_losses(const ConcreteSection& self, const PrestressState& prestress,
                                           const TimeDependent& time_dependent, FiniteAge t, FiniteAge t0, FiniteAge ts,
                                           std::string relaxation_class,
                                           std::optional<FiniteTuple<3>> sustained) {
    // Builds the checked period, then asks the engine for the losses of the governing tendon.
    PyResult<LossPeriod> period = loss_period(self, prestress, t, t0, ts, relaxation_class, sustained);
    if (!period.ok()) return std::move(period.error());
    return raised(governing_tendon_losses(self, prestress, time_dependent, *period));
}

PyResult<PrestressState> after_losses(const ConcreteSection& self, const PrestressState& prestress,
                                      const TimeDependent& time_dependent, FiniteAge t, FiniteAge t0, FiniteAge ts,
                                      std::string relaxation_class, std::optional<FiniteTuple<3>> sustained) {
    PyResult<LossPeriod> period = loss_period(self, prestress, t, t0, ts, relaxation_class, sustained);
    if (!period.ok()) return std::move(period.error());
    return raised(prestress_after_losses(self, prestress, time_dependent, *period));
}

PyResult<std::vector<std::pair<double, PrestressState>>> phase_sequence(
    const ConcreteSection& self, const PrestressState& prestress, const TimeDependent& time_dependent,
    FiniteAges ages, FiniteAge t0, FiniteAge ts, std::string relaxation_class,
    std::optional<FiniteTuple<3>> sustained) {
    // The period is built with t = 0.0; the phase ages go to the engine separately as ages.value.
    PyResult<LossPeriod> period = loss_period(self, prestress, 0.0, t0, ts, relaxation_class, sustained);
    if (!period.ok()) return std::move(period.error());
    return raised(prestress_phase_sequence(self, prestress, time_dependent, ages.value, *period));
}

// --- ConcreteSection stress methods

// `reconciliation` is checked for its type only: the section's own laws are used.
Result<StressState> nonlinear_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                     const PrestressState* prestress, const Reconciliation*) {
    // state_fits accepts a null prestress, so only a state given with the wrong count is refused.
    // The unnamed Reconciliation is never read.
    Status fits = state_fits(self, prestress);
    if (!fits.ok()) return std::move(fits.error());
    const std::array<double, 3> target{n, m_y, m_x};
    // Without prestress, plain equilibrium is sought with an empty third argument.
    if (prestress == nullptr) return equilibrium_state(self, target, {});
    return nonlinear_state_prestressed(self, target, *prestress);
}

// Without prestress the modulus stays e_cm: `reconciliation` and `phi` are ignored.
Result<StressState> elastic_cracked_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                           const PrestressState* prestress, const Reconciliation* reconciliation,
                                           double phi) {
    Status fits = state_fits(self, prestress);
    if (!fits.ok()) return std::move(fits.error());
    const std::array<double, 3> target{n, m_y, m_x};
    // With prestress, a null reconciliation falls back to kDefaultReconciliation, and phi goes to
    // the engine unchanged.
    if (prestress == nullptr) return elastic_cracked_state(self, target);
    return elastic_cracked_state_prestressed(self, target, *prestress,
                                             reconciliation ? *reconciliation : kDefaultReconciliation, phi);
}

Result<StressState> elastic_uncracked_stress(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                             const PrestressState* prestress,
                                             const Reconciliation* reconciliation, double phi) {
    Status fits = state_fits(self, prestress);
    if (!fits.ok()) return std::move(fits.error());
    const std::array<double, 3> target{n, m_y, m_x};
    if (prestress == nullptr) return elastic_uncracked_state(self, target);
    return elastic_uncracked_state_prestressed(self, target, *prestress,
                                               reconciliation ? *reconciliation : kDefaultReconciliation, phi);
}

// StressState is read-only from Python: its table lists getters only, with no constructor.
const ClassDef stress_state_class(
    "StressState", "Stresses of a concrete section in equilibrium with a given action.",
    class_layout<StressState>(),
    {
        getter<actions>("actions"),
        getter<plane>("plane"),
        getter<&StressState::concrete_stress_min>("concrete_stress_min"),
        getter<&StressState::concrete_stress_max>("concrete_stress_max"),
        getter<bar_rows>("bars"),
        getter<tendon_rows>("tendons"),
    });

// The constructor defaults to rh = 70 and h0 = 200 mm, cement "N" and silica "normal"; both
// alternate constructors end in make_model.
const ClassDef time_dependent_class(
    "TimeDependent", "EN 1992 time-dependent model (creep / shrinkage / effective modulus).",
    class_layout<TimeDependent>(),
    {
        constructor<TimeDependent, "TimeDependent(f_ck, rh=70.0, h0=200.0, cement=\"N\", silica=\"normal\")",
                    make_model>(),
        method<"from_mean_radius(f_ck, rh, rayon_moyen, cement=\"N\", silica=\"normal\")", from_mean_radius>(
            "From the mean radius `r_m` (mm): `h0 = 2 r_m`."),
        method<"from_area_perimeter(f_ck, rh, area, perimeter, cement=\"N\", silica=\"normal\")",
               from_area_perimeter>(
            "From the concrete area `A_c` (mm^2) and drying perimeter `u` (mm): `h0 = 2 A_c / u`."),
        getter<&TimeDependent::h0>("h0"),
        method<"creep_coefficient($self, t, t0)", creep_coefficient>(
            "Creep coefficient phi(t, t0) (days).\n"
            "0 for `t <= t0`. Ages are finite and not negative: NaN, an infinite or a negative age is\n"
            "refused (for the long term, give a late age such as 36500 days)."),
        method<"shrinkage($self, t, ts)", shrinkage>(
            "Total shrinkage strain eps_cs(t, ts) (positive magnitude).\n"
            "The autogenous strain alone for `t <= ts`. Ages are finite and not negative: NaN, an\n"
            "infinite or a negative age is refused (for the long term, give a late age such as 36500 days)."),
        method<"e_c_eff($self, e_cm, t, t0, chi=1.0)", e_c_eff>(
            "Effective modulus E_c,eff = E_cm / (1 + chi phi).\n"
            "Ages are finite and not negative, as for `creep_coefficient`."),
    });

const ClassDef prestress_losses_class(
    "PrestressLosses", "Time-dependent prestress losses of one tendon (MPa).", class_layout<PrestressLosses>(),
    {
        getter<&PrestressLosses::elastic_shortening>("elastic_shortening"),
        getter<&PrestressLosses::creep>("creep"),
        getter<&PrestressLosses::shrinkage>("shrinkage"),
        getter<&PrestressLosses::relaxation>("relaxation"),
        getter<&PrestressLosses::total>("total"),
        method<"elastic_shortening_for($self, tensioning, n_tendons)", elastic_shortening_for>(
            "The immediate elastic-shortening loss for `tensioning` (\"pre\" or \"post\") over `n_tendons`:\n"
            "the whole for pre-tensioning (EN 1992 Eq 5.45), `(n - 1) / (2 n)` of it for tendons\n"
            "post-tensioned one after another (Eq 5.44)."),
        method<"total_with_elastic_shortening($self, tensioning, n_tendons)", total_with_elastic_shortening>(
            "Complete jacking->service loss: the immediate elastic shortening (per `tensioning` /\n"
            "`n_tendons`) plus the time-dependent total."),
    });

// The module function wraps relaxation; its docstring states the domain that the checks in
// relaxation enforce.
const FunctionDef relaxation_loss_function = function<"relaxation_loss(class, sigma_pi, f_pk, t_hours)", relaxation>(
    "EN 1992 prestressing-steel relaxation loss (clause 3.3.2, MPa) of class `class` (\"1\", \"2\"\n"
    "or \"3\") at the initial stress `sigma_pi` of a steel of strength `f_pk`, after `t_hours` hours\n"
    "(capped at 500000). A time of zero or less gives no loss. `f_pk` is in MPa, from 400 to 2500 as\n"
    "for `StrandMaterial.eurocode` (1860 for a Y1860 strand); any other value is refused. The law holds\n"
    "below the strength: `sigma_pi >= f_pk` is refused, and so is a time that is not finite.");

}  // namespace korval::py
