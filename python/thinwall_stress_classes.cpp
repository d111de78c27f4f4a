#include "thinwall_stress_classes.hpp"

namespace korval::py {

const ClassDef warping_field_class(
    "WarpingField",
    "Non-uniform torsion of a member sampled at evenly spaced stations from x = 0 to the\n"
    "member length.",
    class_layout<WarpingField>(),
    {
        getter<&WarpingField::a>("a"),
        getter<&WarpingField::k>(
            "k", "Benscoter closed-profile reduction factor `k = 1 - K/Ic`; 1.0 for an open profile."),
        getter<&WarpingField::i_omega_eff>(
            "i_omega_eff",
            "Effective (transformed-section) warping inertia `I_omega* = EI/E_ref`; equal to the\n"
            "geometric `i_omega` for a homogeneous section. The bimoment is\n"
            "`B = E_ref * I_omega* * chi''`."),
        array_getter<&WarpingField::x>("x"),
        array_getter<&WarpingField::theta>("theta"),
        array_getter<&WarpingField::theta_prime>("theta_prime"),
        array_getter<&WarpingField::bimoment>("bimoment"),
        array_getter<&WarpingField::t3>("t3"),
        array_getter<&WarpingField::chi_prime>(
            "chi_prime",
            "Warping-intensity rate `chi'(x)` (rad/mm) driving the secondary shear `tau3`; equal to\n"
            "`theta'(x)` for an open profile (k = 1)."),
    });

}  // namespace korval::py
