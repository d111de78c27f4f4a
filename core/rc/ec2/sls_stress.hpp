// Service stress check (EN 1992-1-1 cl. 7.2): the elastic stresses of a section
// under one serviceability action against the concrete compression limit, the
// mean compression of a pile and the steel tension limit of the first bar.
//
// Stresses in MPa; compressions are reported as positive magnitudes.
#pragma once

#include <array>
#include <cstdint>

#include "ec2_params.hpp"
#include "error.hpp"
#include "rc/concrete_section.hpp"

namespace korval {

struct SlsStressVerdict {
    double sigma_c = 0.0;             // peak concrete compression
    double sigma_c_limit = 0.0;
    double sigma_c_mean = 0.0;        // mean compression at the gross centroid (piles; 0 otherwise)
    double sigma_c_mean_limit = 0.0;  // +inf for sections other than piles
    double sigma_s = 0.0;             // largest tensile bar stress, 0 when none is in tension
    double sigma_s_limit = 0.0;
    bool ok = false;
};

// `action` in the analysis order [n, m_y, m_x]; `els_kind` 0 characteristic,
// 1 frequent, 2 quasi-permanent; `cracked` selects the concrete without tension.
// Fails only when the stress state finds no equilibrium.
Result<SlsStressVerdict> check_sls_stress(const ConcreteSection& section, const Ec2Params& params,
                                          std::array<double, 3> action, std::uint8_t els_kind, bool cracked);

// The steel tension limit of a service combination: the steel's coefficient of
// that kind on f_yk, else its own limit in MPa, else k_sls_steel f_yk; then capped
// at section_pieu f_yk when the steel has that factor.
double steel_service_limit(const SteelMaterial& steel, std::uint8_t els_kind, const Ec2Params& params);

// k f_ck: the concrete's characteristic coefficient for kinds 0 and 1, its
// quasi-permanent one for kind 2, else the set's coefficient of the kind.
double concrete_service_limit(const ConcreteMaterial& concrete, std::uint8_t els_kind, const Ec2Params& params);

}  // namespace korval
