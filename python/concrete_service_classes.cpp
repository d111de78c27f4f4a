#include "concrete_service_classes.hpp"

namespace korval::py {

namespace {

// --- StressState

std::array<double, 3> actions(const StressState& self) { return self.actions; }
std::array<double, 3> plane(const StressState& self) {
    return {self.plane.eps0, self.plane.chi_x, self.plane.chi_y};
}

std::vector<std::array<double, 4>> bar_rows(const StressState& self) {
    std::vector<std::array<double, 4>> rows;
    rows.reserve(self.bars.size());
    for (const BarStress& b : self.bars) rows.push_back({b.x, b.y, b.strain, b.stress});
    return rows;
}

std::vector<std::array<double, 6>> tendon_rows(const StressState& self) {
    std::vector<std::array<double, 6>> rows;
    rows.reserve(self.tendons.size());
    for (const TendonStress& t : self.tendons) rows.push_back({t.x, t.y, t.strain, t.stress, t.force, t.overstress});
    return rows;
}

}  // namespace

// --- ConcreteSection stress methods

// `reconciliation` is checked for its type only: the section's own laws are used.
Result<StressState> nonlinear_stress(const ConcreteSection& self, double n, double m_x, double m_y,
                                     const PrestressState* prestress, const Reconciliation*) {
    const std::array<double, 3> target{n, m_y, m_x};
    if (prestress == nullptr) return equilibrium_state(self, target, {});
    return nonlinear_state_prestressed(self, target, *prestress);
}

// Without prestress the modulus stays e_cm: `reconciliation` and `phi` are ignored.
Result<StressState> elastic_cracked_stress(const ConcreteSection& self, double n, double m_x, double m_y,
                                           const PrestressState* prestress, const Reconciliation* reconciliation,
                                           double phi) {
    const std::array<double, 3> target{n, m_y, m_x};
    if (prestress == nullptr) return elastic_cracked_state(self, target);
    return elastic_cracked_state_prestressed(self, target, *prestress,
                                             reconciliation ? *reconciliation : kDefaultReconciliation, phi);
}

Result<StressState> elastic_uncracked_stress(const ConcreteSection& self, double n, double m_x, double m_y,
                                             const PrestressState* prestress,
                                             const Reconciliation* reconciliation, double phi) {
    const std::array<double, 3> target{n, m_y, m_x};
    if (prestress == nullptr) return elastic_uncracked_state(self, target);
    return elastic_uncracked_state_prestressed(self, target, *prestress,
                                               reconciliation ? *reconciliation : kDefaultReconciliation, phi);
}

const ClassDef stress_state_class(
    "StressState", "Stresses of a concrete section in equilibrium with a given action.",
    class_layout<StressState>(),
    {
        getter<actions>("actions",
                        "Section resultants of the solved plane in the analysis order `(n, m_y, m_x)`\n"
                        "(N, N mm about the section origin; tendons included when prestressed)."),
        getter<plane>("plane", "The solved strain plane `(eps0, chi_x, chi_y)`: strain = `eps0 + chi_x x + chi_y y`."),
        getter<&StressState::concrete_stress_min>(
            "concrete_stress_min", "Smallest concrete stress at the contour vertices (MPa, compression negative)."),
        getter<&StressState::concrete_stress_max>("concrete_stress_max",
                                                  "Largest concrete stress at the contour vertices (MPa)."),
        getter<bar_rows>("bars", "One `(x, y, strain, stress)` tuple per bar, in bar order."),
        getter<tendon_rows>("tendons",
                            "One `(x, y, strain, stress, force, overstress)` tuple per tendon when prestressed\n"
                            "(strain total, stress prestress plus overstress, force in N); empty otherwise."),
    });

}  // namespace korval::py
