/*
 * Computes prestress losses per tendon. tendon_time_dependent_losses does the work: it checks
 * every tendon with an entry is below its f_pk, solves two uncracked elastic stress states
 * (prestress alone, then prestress plus the sustained action), and combines creep, shrinkage and
 * relaxation over the ageing denominator for each tendon. governing_tendon_losses picks one
 * tendon's record. prestress_after_losses subtracts the totals from a copy of the state, and
 * prestress_phase_sequence repeats that for a list of ages. Each call recomputes the section
 * properties and both stress states, and nothing is kept between calls.
 */
#include "prestress_losses.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <string>

#include "panic.hpp"
#include "section_properties.hpp"
#include "stress_state.hpp"
#include "value_checks.hpp"

namespace korval {

namespace {

// EN 1992-1-1 3.3.2 (7) with rho_1000 of 8 %, 2.5 % and 4 % folded into C.
struct RelaxationConstants {
    // a is the factor A in exp(A mu); c is the multiplier C.
    double a, c;
};

RelaxationConstants relaxation_constants(RelaxationClass relaxation) {
    switch (relaxation) {
        case RelaxationClass::Class1: return {6.7, 43.12};
        case RelaxationClass::Class2: return {9.1, 1.65};
        case RelaxationClass::Class3: return {8.0, 7.92};
    }
    // Reached only when the enum holds a value outside the three named classes.
    panic("relaxation class out of range");
}

// The relaxation law of 3.3.2 holds below the tensile strength: at mu = sigma_pi /
// f_pk >= 1 its time exponent 0.75 (1 - mu) is no longer positive, so the loss stops
// growing with time, or grows without bound as the time goes to 0.
Status require_relaxing_tensions(const ConcreteSection& section, const PrestressState& state) {
    // Only tendons that have a state entry are checked. A tendon without an entry is later given
    // tension 0 and so has no relaxation.
    const std::size_t count = std::min(section.tendons.size(), state.entries.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Stops at the first offending tendon, and the message names it by its index.
        Status below = require_below("tendon " + std::to_string(i) + " tension", state.entries[i].first,
                                     "its strand's f_pk", section.tendons[i].strand.f_pk);
        if (!below.ok()) return below;
    }
    return success();
}

// Concrete stress at (x, y) under a plane, compression positive.
double compression_at(const StressState& state, double e_c, double x, double y) {
    const StrainPlane& p = state.plane;
    // Negating E times strain turns the tension-positive plane into compression-positive stress.
    // For example, eps0 = -0.0002 at x = y = 0 with e_c = 33000 gives 6.6.
    return -e_c * (p.eps0 + p.chi_x * x + p.chi_y * y);
}

}  // namespace

double elastic_shortening_share(const PrestressLosses& losses, Tensioning tensioning, std::uint64_t n_tendons) {
    // Pretensioning takes the whole loss regardless of the tendon count.
    if (tensioning == Tensioning::Pretension) return losses.elastic_shortening;
    if (n_tendons == 0) return 0.0;
    const double n = static_cast<double>(n_tendons);
    // For n = 4 the share is 3 / 8 = 0.375 of the loss. For n = 1 it is 0.
    return losses.elastic_shortening * (n - 1.0) / (2.0 * n);
}

double relaxation_loss(RelaxationClass relaxation, double sigma_pi, double f_pk, double t_hours) {
    // The negated test also returns 0 when sigma_pi or f_pk is NaN.
    if (!(sigma_pi > 0.0 && f_pk > 0.0) || t_hours <= 0.0) return 0.0;
    const RelaxationConstants k = relaxation_constants(relaxation);
    const double mu = sigma_pi / f_pk;
    // The time is normalised to 1000 h and capped at 500000 h. For class 2 with mu = 0.7 at 1000 h
    // the power is 1 and exp(6.37) is about 584, so 1300 MPa gives 1300 · 1.65 · 584 · 1e-5, about
    // 12.5 MPa.
    return sigma_pi * k.c * std::exp(k.a * mu) * std::pow(std::min(t_hours, 500000.0) / 1000.0, 0.75 * (1.0 - mu)) *
           1e-5;
}

double eccentricity_factor(double area, double cx, double cy, double i_xx, double i_yy, double i_xy, double x,
                           double y) {
    const double dx = x - cx, dy = y - cy;
    const double det = i_xx * i_yy - i_xy * i_xy;
    // The negated test also sends a NaN determinant to 1, which drops the eccentricity term.
    if (!(det > 0.0)) return 1.0;
    // With i_xy = 0 the term reduces to A (dx² / i_yy + dy² / i_xx). For example, area 0.5, i_xx
    // 0.04, dx 0 and dy 0.4 give 1 + 0.5 · 0.16 / 0.04 = 3.
    return 1.0 + area * (i_xx * dx * dx + i_yy * dy * dy - 2.0 * i_xy * dx * dy) / det;
}

double ageing_denominator(double alpha, double rho_p, double j, double phi) {
    // For example, alpha 6, rho_p 0.005, J 3 and phi 2 give 1 + 6 · 0.005 · 3 · 2.6 = 1.234.
    return 1.0 + alpha * rho_p * j * (1.0 + 0.8 * phi);
}

Result<std::vector<PrestressLosses>> tendon_time_dependent_losses(const ConcreteSection& section,
                                                                  const PrestressState& state,
                                                                  const TimeDependent& model,
                                                                  const LossPeriod& period) {
    if (section.tendons.empty()) {
        return engine_error(EngineErrorKind::UnsupportedOperation, "prestress_losses needs at least one tendon");
    }
    Status stresses = require_relaxing_tensions(section, state);
    if (!stresses.ok()) return std::move(stresses.error());
    // These properties feed J and rho_p for every tendon.
    const ConcreteProperties gross = concrete_section_properties(section, false);
    const double e_c = section.concrete.e_cm;

    // Phi 0 keeps the moduli at e_cm: the concrete stresses of Eq. 5.46 are elastic.
    Result<StressState> under_p =
        elastic_uncracked_state_prestressed(section, {0.0, 0.0, 0.0}, state, kDefaultReconciliation, 0.0);
    if (!under_p.ok()) return std::move(under_p.error());
    // Adding the sustained action gives the stresses that drive creep. The first state drives only
    // elastic shortening.
    Result<StressState> under_qp =
        elastic_uncracked_state_prestressed(section, period.sustained, state, kDefaultReconciliation, 0.0);
    if (!under_qp.ok()) return std::move(under_qp.error());

    // phi and eps_cs depend only on the ages, so they are computed once for all tendons.
    const double phi = creep_coefficient_phi(model, period.t, period.t0);
    const double eps_cs = shrinkage_strain(model, period.t, period.ts);
    // Ages are in days, so the factor 24 gives hours. A t before t0 clamps to 0, and
    // relaxation_loss then returns 0.
    const double relaxation_hours = std::max(period.t - period.t0, 0.0) * 24.0;

    std::vector<PrestressLosses> losses;
    losses.reserve(section.tendons.size());
    for (std::size_t i = 0; i < section.tendons.size(); ++i) {
        const Tendon& tendon = section.tendons[i];
        const double e_p = tendon.strand.e_p;
        const double sigma_pi = i < state.entries.size() ? state.entries[i].first : 0.0;
        const double relaxation = 0.8 * relaxation_loss(period.relaxation, sigma_pi, tendon.strand.f_pk,
                                                        relaxation_hours);
        const double j = eccentricity_factor(gross.area, gross.cx, gross.cy, gross.i_xx, gross.i_yy, gross.i_xy,
                                             tendon.x, tendon.y);
        const double alpha = e_p / e_c;
        // rho_p is this tendon's own area over the gross concrete area.
        const double d = ageing_denominator(alpha, tendon.area / gross.area, j, phi);
        const double sc_p = compression_at(*under_p, e_c, tendon.x, tendon.y);
        const double sc_qp = compression_at(*under_qp, e_c, tendon.x, tendon.y);

        PrestressLosses l;
        // Tensile concrete stress at the tendon (a negative value) gives no loss. This term is not
        // divided by d and is left out of total.
        l.elastic_shortening = alpha * std::max(sc_p, 0.0);
        // Eq. 5.46, term by term over the ageing denominator.
        l.creep = alpha * phi * std::max(sc_qp, 0.0) / d;
        l.shrinkage = e_p * eps_cs / d;
        l.relaxation = relaxation / d;
        // total leaves out elastic shortening; elastic_shortening_share handles it separately.
        l.total = l.creep + l.shrinkage + l.relaxation;
        losses.push_back(l);
    }
    return losses;
}

Result<PrestressLosses> governing_tendon_losses(const ConcreteSection& section, const PrestressState& state,
                                                const TimeDependent& model, const LossPeriod& period) {
    Result<std::vector<PrestressLosses>> losses = tendon_time_dependent_losses(section, state, model, period);
    if (!losses.ok()) return std::move(losses.error());
    std::size_t governing = 0;
    for (std::size_t i = 1; i < losses->size(); ++i) {
        // strong_order gives doubles, NaN included, a total order. The >= lets a later tendon with
        // equal tension take over, so tensions 1200, 1300, 1300 select index 2.
        if (std::strong_order(state_tension(state, i), state_tension(state, governing)) >= 0) governing = i;
    }
    return (*losses)[governing];
}

Result<PrestressState> prestress_after_losses(const ConcreteSection& section, const PrestressState& state,
                                              const TimeDependent& model, const LossPeriod& period) {
    Result<std::vector<PrestressLosses>> losses = tendon_time_dependent_losses(section, state, model, period);
    if (!losses.ok()) return std::move(losses.error());
    PrestressState after = state;
    // Missing entries are appended as {0, 0}, so every tendon gets an entry in the result.
    if (after.entries.size() < losses->size()) after.entries.resize(losses->size(), {0.0, 0.0});
    for (std::size_t i = 0; i < losses->size(); ++i) {
        double& tension = after.entries[i].first;
        // A loss larger than the tension leaves 0 rather than a negative value.
        tension = std::max(tension - (*losses)[i].total, 0.0);
    }
    return after;
}

Result<std::vector<std::pair<double, PrestressState>>> prestress_phase_sequence(
    const ConcreteSection& section, const PrestressState& state, const TimeDependent& model,
    const std::vector<double>& ages, const LossPeriod& period) {
    std::vector<std::pair<double, PrestressState>> phases;
    phases.reserve(ages.size());
    // Every age starts from the caller's state, not the previous phase, so losses are not
    // compounded across ages.
    for (double age : ages) {
        LossPeriod at_age = period;
        at_age.t = age;
        Result<PrestressState> after = prestress_after_losses(section, state, model, at_age);
        // A failure at any age discards the phases already computed.
        if (!after.ok()) return std::move(after.error());
        phases.emplace_back(age, std::move(*after));
    }
    return phases;
}

}  // namespace korval
