// Prestress losses: the time-dependent losses of EN 1992-1-1 5.10.6 (Eq. 5.46:
// creep, shrinkage and relaxation with the ageing denominator), the immediate
// elastic shortening of 5.10.5.1, and the relaxation of prestressing steel of
// 3.3.2. Losses are positive MPa to subtract from a tendon's tension; ages in
// days, relaxation times in hours.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "concrete_section.hpp"
#include "error.hpp"
#include "options.hpp"
#include "prestress.hpp"
#include "time_dependent.hpp"

namespace korval {

struct PrestressLosses {
    double elastic_shortening = 0.0;  // e_p / e_cm x concrete compression at the tendon under P
    double creep = 0.0;
    double shrinkage = 0.0;
    double relaxation = 0.0;  // 0.8 x the 3.3.2 loss, over the denominator
    double total = 0.0;       // creep + shrinkage + relaxation
};

// Eq. 5.45 (pre-tensioning: the whole) or Eq. 5.44 (post-tensioning: the mean
// (n - 1) / (2 n) over n tendons stressed one after another; 0 for no tendon).
double elastic_shortening_share(const PrestressLosses& losses, Tensioning tensioning, std::uint64_t n_tendons);

// 3.3.2 (7): sigma_pi C exp(A mu) (t / 1000)^(0.75 (1 - mu)) 1e-5 with mu =
// sigma_pi / f_pk and t in hours, capped at 500000. 0 when sigma_pi or f_pk is not
// positive, and for a time of zero or less. The law is meant for sigma_pi < f_pk: the
// callers refuse the rest.
double relaxation_loss(RelaxationClass relaxation, double sigma_pi, double f_pk, double t_hours);

// What the losses are computed for: the period from loading at t0 to t, drying
// from ts, and the sustained action [n, m_y, m_x] driving creep.
struct LossPeriod {
    double t = 0.0;
    double t0 = 28.0;
    double ts = 7.0;
    RelaxationClass relaxation = RelaxationClass::Class2;
    std::array<double, 3> sustained{};
};

// One record per tendon, in tendon order; fails without tendons or with a tendon
// tensioned to its strand's f_pk or beyond (outside the relaxation law), and passes
// the equilibrium failures of the two stress states through. The ages of `period`
// are finite (the callers check them).
Result<std::vector<PrestressLosses>> tendon_time_dependent_losses(const ConcreteSection& section,
                                                                  const PrestressState& state,
                                                                  const TimeDependent& model,
                                                                  const LossPeriod& period);
// The tendon with the largest tension (total order of doubles, a tendon without
// entry at 0, the later one on a tie).
Result<PrestressLosses> governing_tendon_losses(const ConcreteSection& section, const PrestressState& state,
                                                const TimeDependent& model, const LossPeriod& period);
// The state with each tendon's total loss taken off, never below 0; a tendon
// without entry gets one, with rho 0. The elastic shortening is not taken off.
Result<PrestressState> prestress_after_losses(const ConcreteSection& section, const PrestressState& state,
                                              const TimeDependent& model, const LossPeriod& period);
// prestress_after_losses at each age in turn (period.t ignored), every phase from
// the caller's state; the first failure ends the sequence.
Result<std::vector<std::pair<double, PrestressState>>> prestress_phase_sequence(
    const ConcreteSection& section, const PrestressState& state, const TimeDependent& model,
    const std::vector<double>& ages, const LossPeriod& period);

// --- The terms of Eq. 5.46.

// 1 + A_c (Ixx dx^2 + Iyy dy^2 - 2 Ixy dx dy) / (Ixx Iyy - Ixy^2) at (x, y) of the
// gross section: 1 + A_c z^2 / I_c about a principal axis; 1 when the determinant
// is not positive.
double eccentricity_factor(double area, double cx, double cy, double i_xx, double i_yy, double i_xy, double x,
                           double y);
// 1 + alpha rho_p J (1 + 0.8 phi), alpha = E_p / E_c, rho_p = A_p / A_c.
double ageing_denominator(double alpha, double rho_p, double j, double phi);

}  // namespace korval
