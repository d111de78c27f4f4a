// The concrete of the concrete-section engine: EN 1992-1-1 strength, stiffness and
// strain parameters of one grade, and the active stress-strain law.
//
// Strengths and moduli in MPa. The strain fields are positive magnitudes; the
// break strains are signed (compression negative).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "piecewise_cubic.hpp"

namespace korval {

// Laws 0 to 3 are the ultimate laws bounded by a strain pair (eps_c2/eps_cu2 for 0
// and 1, eps_c1/eps_cu1 for 2, eps_c3/eps_cu3 for 3); 4 and 5 are the linear service
// laws of slope e_cm; 6 is the user curve of `specific_law`.
enum class ConcreteLaw : std::uint8_t {
    ParabolaRectangle,
    RectangularBlock,
    Sargin,
    Bilinear,
    ServiceLinear,
    ServiceNoTension,
    UserCurve,
};

// The modulus modifier that put a copy under the linear service law, remembered so
// that an ultimate analysis can name it when it refuses that law.
enum class ServiceModifier : std::uint8_t {
    None,  // the law was chosen by name, or is an ultimate law
    Creep,
    ModularRatio,
    AgedModulus,
    CreepPonderation,
};

// "with_creep", "with_modular_ratio", ... ("" for None).
const char* service_modifier_name(ServiceModifier modifier);

struct ConcreteMaterial {
    // Service-stress coefficients k in sigma_c <= k f_ck; unset defers to 0.6
    // (characteristic and frequent) and 0.45 (quasi-permanent).
    std::optional<double> sls_char_coeff;
    std::optional<double> sls_qp_coeff;
    // Where the active law changes branch; always what rebuild_concrete_law gives.
    std::vector<double> break_strains;
    // The curve of law 6; kept by every copy, also once another law is active.
    std::optional<PiecewiseCubic> specific_law;
    double f_ck = 0.0;      // characteristic cylinder strength
    double gamma_c = 1.5;   // partial factor
    double alpha_cc = 1.0;  // long-term coefficient on the compressive strength
    double f_cm = 0.0;      // mean compressive strength
    double f_cd = 0.0;      // design compressive strength: the peak of laws 0 to 3
    double f_ctm = 0.0;     // mean axial tensile strength
    double e_cm = 0.0;      // secant modulus: the slope of laws 4 and 5
    double eps_c2 = 0.0;    // parabola-rectangle peak strain
    double eps_cu2 = 0.0;   // parabola-rectangle and block ultimate strain
    double n = 2.0;         // parabola-rectangle exponent
    double lambda = 0.8;    // block depth factor
    double eta = 1.0;       // block stress factor
    double eps_c1 = 0.0;    // Sargin peak strain
    double eps_cu1 = 0.0;   // Sargin ultimate strain
    double k_sargin = 0.0;  // Sargin shape factor
    double e_cd = 0.0;      // design modulus E_cm / 1.2
    double eps_c3 = 0.0;    // end of the bilinear law's linear branch
    double eps_cu3 = 0.0;   // bilinear ultimate strain
    ConcreteLaw law = ConcreteLaw::ParabolaRectangle;
    // Set with law 4 by the modulus modifiers; None once a law is chosen by name.
    ServiceModifier service_modifier = ServiceModifier::None;
};

// An independent copy: the break strains and the curve are copied, never shared.
ConcreteMaterial clone_concrete_material(const ConcreteMaterial& material);

}  // namespace korval
