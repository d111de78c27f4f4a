/*
 * Binds the reinforcement-zone and sizing records and supplies ConcreteSection's zone and sizing
 * methods. Zones are declared either from explicit bar indices or from a coordinate band.
 * section_m_a_column gives a zone's change of resultants per unit bar area at a given strain
 * plane. Two sizers follow: one sizes the dimensionable zones against a list of targets under
 * SizingOptions, and the other sizes the bars for a single (n, m_x, m_y) target. Both take an
 * optional prestress state.
 */
#include "sizing_classes.hpp"

#include <utility>

#include "frame/option_words.hpp"
#include "rc/ec2/sizing/target_checks.hpp"
#include "rc/ec2/sizing/zone_stress.hpp"

namespace korval::py {

namespace {

// Taken when eps_min is omitted or None: -0.0035, that is -3.5 per mille.
constexpr double kDefaultEpsMin = -0.0035;  // the `...` default of SizingOptions

SizingOptions make_sizing_options(std::optional<Finite> eps_min, Finite eps_max, std::uint64_t max_iter, Finite tol,
                                  std::optional<Finite> crack_control_min_area) {
    // This is positional initialisation, so the order crack_control_min_area, eps_min, eps_max,
    // max_iter, tol must follow SizingOptions' member order.
    return SizingOptions{crack_control_min_area, eps_min ? double(*eps_min) : kDefaultEpsMin, eps_max, max_iter, tol};
}

SizingOptions eurocode_options(const ConcreteSection& section) { return eurocode_sizing_options(section); }

// Works on a copy, so the options passed in keep their previous floor.
SizingOptions with_crack_control_min(const SizingOptions& self, Finite as_min) {
    SizingOptions copy = self;
    copy.crack_control_min_area = as_min;
    return copy;
}

FloatArray result_areas(const SizingResult& self) { return FloatArray{self.areas}; }

}  // namespace

// --- Zones

std::vector<ReinfZone> section_zones(const ConcreteSection& self) { return self.zones; }

void section_add_zone(ConcreteSection& self, std::string name, std::vector<std::uint64_t> bars,
                      bool dimensionable) {
    // Indices are taken as given (bars may follow their zone): the sizer checks them.
    push_zone(self, std::move(name), std::move(bars), dimensionable);
}

PyResult<Unit> section_add_zone_band(ConcreteSection& self, std::string name, std::string axis, double lo,
                                     double hi) {
    // A bad axis word returns the parse error before zone_from_band runs, so the section is left
    // unchanged.
    PyResult<int> parsed = parse_zone_axis(axis);
    if (!parsed.ok()) return std::move(parsed.error());
    zone_from_band(self, std::move(name), *parsed, lo, hi);
    return Unit{};
}

// --- Mean bar stress and sizing

Result<std::array<double, 3>> section_m_a_column(const ConcreteSection& self, std::vector<std::uint64_t> zone_bars,
                                                 Finite eps0, Finite chi_x, Finite chi_y) {
    // Bar indices are validated before the stress sum reads them; a bad index returns an error
    // labelled "zone_bars".
    Status indices = require_bar_indices(self, "zone_bars", zone_bars);
    if (!indices.ok()) return std::move(indices.error());
    const auto [mean, sum_x, sum_y] = zone_mean_bar_stress(self, zone_bars, StrainPlane{eps0, chi_x, chi_y});
    // m_x is the integral of sigma y, m_y that of sigma x.
    return std::array<double, 3>{mean, sum_y, sum_x};
}

// `reconciliation` is checked for its type only: the sizing does not read it.
Result<ZoneSizingResult> section_size_reinforcement_zones(const ConcreteSection& self,
                                                          std::vector<SizingTarget> solls,
                                                          std::optional<SizingOptions> options,
                                                          const PrestressState* prestress, const Reconciliation*) {
    // Prestrains are derived before the lock is released, and any error from them ends the call
    // before sizing starts.
    Result<std::vector<TendonPrestrain>> prestrains = prestrains_of(self, prestress);
    if (!prestrains.ok()) return std::move(prestrains.error());
    // When no options are given, the call falls back to the EN 1992 band derived from this
    // section, the same as SizingOptions.eurocode(section).
    const SizingOptions chosen = options ? *options : eurocode_sizing_options(self);
    // solls, chosen and the prestrains are captured by reference; they live on this frame for the
    // whole lock-free run.
    return without_interpreter([&] { return size_reinforcement_zones_core(self, solls, chosen, *prestrains); });
}

Result<SizingResult> section_size_reinforcement(const ConcreteSection& self, double n, double m_x, double m_y,
                                                Finite theta, const PrestressState* prestress,
                                                const Reconciliation*) {
    // state_fits is checked before either sizing path, so its error is returned without any sizing
    // being done.
    Status fits = state_fits(self, prestress);
    if (!fits.ok()) return std::move(fits.error());
    // The target is ordered (n, m_y, m_x), which swaps the two moments relative to the parameter
    // order: n=100, m_x=5, m_y=7 gives {100, 7, 5}.
    const std::array<double, 3> target{n, m_y, m_x};
    // Without prestress the plain sizer runs; otherwise the prestressed sizer is given the state
    // itself.
    if (prestress == nullptr) return size_reinforcement_plain(self, target, theta);
    return size_reinforcement_prestressed(self, target, theta, *prestress);
}

const ClassDef reinf_zone_class(
    "ReinfZone", "A named group of a section's bars whose areas scale together in the zone sizing.",
    class_layout<ReinfZone>(),
    {
        getter<&ReinfZone::name>("name"),
        getter<&ReinfZone::bars>("bars", "The indices into `ConcreteSection` bars that scale together."),
        getter<&ReinfZone::dimensionable>("dimensionable"),
        getter<&ReinfZone::control_points>(
            "control_points", "Explicit strain-limit control points `(x, y)` (empty => the sizer auto-selects)."),
    });

// eps_min shows "..." as its default because make_sizing_options fills it from kDefaultEpsMin.
const ClassDef sizing_options_class(
    "SizingOptions", "Options of the multi-zone reinforcement sizing: the ULS strain band at the control points,\n"
    "the iteration budget and an optional crack-control floor on every sized zone.",
    class_layout<SizingOptions>(),
    {
        constructor<SizingOptions,
                    "SizingOptions(eps_min=..., eps_max=45e-3, max_iter=60, tol=1e-4, crack_control_min_area=None)",
                    make_sizing_options>(),
        method<"eurocode(section)", eurocode_options>("The ULS band from the section's materials"),
        method<"with_crack_control_min($self, as_min)", with_crack_control_min>(
            "A copy with the crack-control minimum area `as_min` (mm^2, e.g. from `crack_control_min_as`)\n"
            "applied as a floor to every sized zone's area."),
        getter<&SizingOptions::crack_control_min_area>("crack_control_min_area"),
        getter<&SizingOptions::eps_min>("eps_min"),
        getter<&SizingOptions::eps_max>("eps_max"),
        getter<&SizingOptions::max_iter>("max_iter"),
        getter<&SizingOptions::tol>("tol"),
    });

const ClassDef zone_sizing_result_class(
    "ZoneSizingResult", "Result of the multi-zone reinforcement sizing.", class_layout<ZoneSizingResult>(),
    {
        getter<&ZoneSizingResult::per_zone>("per_zone",
                                            "Sized total area per dimensionable zone as `(name, area)` pairs."),
        getter<&ZoneSizingResult::total>("total"),
        getter<&ZoneSizingResult::iterations>("iterations"),
    });

const ClassDef sizing_result_class(
    "SizingResult", "Result of the single-target reinforcement sizing.", class_layout<SizingResult>(),
    {
        getter<result_areas>("areas", "The sized area of every bar (mm^2), in bar order."),
        getter<&SizingResult::total>("total"),
    });

}  // namespace korval::py
