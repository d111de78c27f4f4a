/*
 * Implements the prestressing-steel laws. eurocode_strand fills in the grade and then calls
 * rebuild_strand_law, which derives f_pd, eps_pd, the plateau, the slope and the break strains
 * from the stored inputs. The copies that change e_p, k or the ULS cap call the rebuild again so
 * those derived fields stay consistent; the service limit feeds no law and skips it. Laws 0 and 1
 * are delegated to the shared odd bilinear evaluator. Law 2 is evaluated here: strain from stress
 * is closed form, and stress from strain bisects that expression.
 */
#include "strand_material.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "material_checks.hpp"
#include "modified_copy.hpp"
#include "odd_bilinear.hpp"
#include "panic.hpp"
#include "text.hpp"

namespace korval {

namespace {

// For f_p01k 1640 and f_pk 1860 the bracket starts at 3720 - 1476 = 2244 MPa. Halving it to below
// 1e-9 MPa takes 42 steps, so the 200-step cap only matters if the width test never passes.
constexpr int strand_bisection_steps = 200;
constexpr double strand_bisection_width = 1e-9;  // MPa

// Products instead of pow: the bisection evaluates the strain up to 42 times per
// stress, and the integer powers cost a fraction of the general routine.
double fourth_power(double x) {
    const double square = x * x;
    return square * square;
}

// Law 2, stress to strain, for b >= 0: b / E_p, plus 100 (b / f_p01k - 0.9)^5
// above 0.9 f_p01k.
double strand_law_strain_magnitude(const StrandMaterial& strand, double b) {
    const double elastic = b / strand.e_p;
    // Stresses up to and including 0.9 f_p01k stay elastic. The excess is 0 there, so the two
    // branches meet without a jump.
    if (!(b > 0.9 * strand.f_p01k)) return elastic;
    const double excess = b / strand.f_p01k - 0.9;
    // fourth_power times excess gives excess^5. At b = f_p01k the excess is 0.1, which adds 100 *
    // 1e-5 = 0.001 to the elastic strain.
    return elastic + 100.0 * fourth_power(excess) * excess;
}

// Law 2, strain to stress beyond the elastic limit, by bisection.
double strand_law_bisected_stress(const StrandMaterial& strand, double a) {
    // The lower end is the stress at the elastic limit strain. Callers come here only with a above
    // that strain, so the root lies above lo. If a exceeds the strain at hi, lo creeps up toward
    // hi.
    double lo = 0.9 * strand.f_p01k;
    double hi = 2.0 * std::max(strand.f_pk, strand.f_p01k);
    for (int step = 0; step < strand_bisection_steps; ++step) {
        const double mid = 0.5 * (lo + hi);
        // The strain expression increases with b, so a target strain above the strain at mid puts
        // the root in the upper half.
        if (a > strand_law_strain_magnitude(strand, mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
        if (hi - lo < strand_bisection_width) break;
    }
    return 0.5 * (lo + hi);
}

// Strain at 0.9 f_p01k: law 2 is purely linear up to here, and both stress and tangent switch
// branches at this value.
double elastic_limit_strain(const StrandMaterial& strand) { return 0.9 * strand.f_p01k / strand.e_p; }

// Laws 0 and 1 as odd bilinear laws: the plateau is a top branch of slope 0.
OddBilinear bilinear_of(const StrandMaterial& strand) {
    if (strand.law == TendonLaw::HorizontalPlateau) {
        // Law 0 uses the plateau stress and strain, which the ULS cap may lower. Law 1 uses f_pd
        // and eps_pd with its inclined slope.
        return OddBilinear{strand.e_p, strand.plateau_strain, strand.plateau_stress, 0.0};
    }
    return OddBilinear{strand.e_p, strand.eps_pd, strand.f_pd, strand.slope};
}

}  // namespace

double strand_modulus(StrandType type) { return type == StrandType::Strand ? 195000.0 : 205000.0; }

Status require_prestressing_strength(std::string_view what, double strength) {
    return require_strength_in_range(what, strength, prestressing_steel_strengths);
}

Status require_prestressing_grade(double f_p01k, double f_pk) {
    Status checked = require_prestressing_strength("f_p01k", f_p01k);
    if (checked.ok()) checked = require_prestressing_strength("f_pk", f_pk);
    // Returns the first failed range check as it is. When both checks pass and f_p01k <= f_pk, it
    // returns the success status.
    if (!checked.ok() || f_p01k <= f_pk) return checked;
    return engine_error(EngineErrorKind::UnsupportedOperation,
                        "f_p01k must not exceed f_pk (the 0.1 % proof stress of a steel lies below its tensile "
                        "strength), got f_p01k " +
                            plain_decimal(f_p01k) + " above f_pk " + plain_decimal(f_pk));
}

StrandMaterial eurocode_strand(double f_p01k, double f_pk, double gamma_p, StrandType type, TendonLaw law) {
    StrandMaterial strand;
    strand.f_p01k = f_p01k;
    strand.f_pk = f_pk;
    strand.gamma_p = gamma_p;
    strand.e_p = strand_modulus(type);
    strand.eps_ud = 0.02;
    // For example 1860 / 1640 gives about 1.134; law 1 uses this ratio to place its top point at k
    // f_pd.
    strand.k = f_pk / f_p01k;
    strand.law = law;
    rebuild_strand_law(strand);
    return strand;
}

void rebuild_strand_law(StrandMaterial& strand) {
    strand.f_pd = strand.f_p01k / strand.gamma_p;
    strand.eps_pd = strand.f_pd / strand.e_p;
    // The cap applies only when it is set and below f_pd. Example: f_p01k 1640 with gamma_p 1.15
    // gives f_pd about 1426.1; a cap of 1300 sets the plateau to 1300 MPa at strain 1300 / 195000,
    // about 0.00667, and a cap of 1500 leaves it at f_pd.
    const bool capped = strand.uls_perfect_stress && *strand.uls_perfect_stress < strand.f_pd;
    strand.plateau_stress = capped ? *strand.uls_perfect_stress : strand.f_pd;
    strand.plateau_strain = strand.plateau_stress / strand.e_p;
    // Y1860 with E_p 195000: k f_pd = 1617.4 and f_pd = 1426.1, and eps_ud - eps_pd = 0.02 -
    // 0.007313. That gives a slope of about 191.3 / 0.012687, roughly 15080 MPa.
    strand.slope = strand.law == TendonLaw::InclinedBranch
                       ? (strand.k * strand.f_pd - strand.f_pd) / (strand.eps_ud - strand.eps_pd)
                       : 0.0;
    // Law 0 breaks at its possibly capped plateau strain. Laws 1 and 2 both use eps_pd.
    const double e = strand.law == TendonLaw::HorizontalPlateau ? strand.plateau_strain : strand.eps_pd;
    strand.break_strains = {-strand.eps_ud, -e, e, strand.eps_ud};
}

double strand_law_stress(const StrandMaterial& strand, double eps) {
    if (strand.law != TendonLaw::StrandLaw) return odd_bilinear_stress(bilinear_of(strand), eps);
    if (std::isnan(eps)) return eps;  // the bisection would settle on its lower end
    const double a = std::fabs(eps);
    // The elastic branch includes the limit strain itself, which matches the test in the strain
    // expression.
    const double magnitude =
        a <= elastic_limit_strain(strand) ? strand.e_p * a : strand_law_bisected_stress(strand, a);
    // copysign keeps the sign of a zero strain, so -0.0 times the zero magnitude stays -0.0.
    return std::copysign(1.0, eps) * magnitude;
}

double strand_law_tangent(const StrandMaterial& strand, double eps) {
    if (strand.law != TendonLaw::StrandLaw) return odd_bilinear_tangent(bilinear_of(strand), eps);
    if (std::isnan(eps)) return eps;
    const double a = std::fabs(eps);
    if (a <= elastic_limit_strain(strand)) return strand.e_p;
    const double s = strand_law_bisected_stress(strand, a);
    // deps/dsigma is 1/E_p + 500 (s/f_p01k - 0.9)^4 / f_p01k, the derivative of the fifth-power
    // term. Its reciprocal equals e_p at the elastic limit, so the tangent is continuous there.
    return 1.0 / (500.0 * fourth_power(s / strand.f_p01k - 0.9) / strand.f_p01k + 1.0 / strand.e_p);
}

double strand_law_strain(const StrandMaterial& strand, double sigma) {
    const double b = std::fabs(sigma);
    double magnitude = 0.0;
    switch (strand.law) {
        case TendonLaw::HorizontalPlateau:
            // Any stress beyond the plateau maps to the plateau strain, because the plateau has no
            // unique strain.
            magnitude = b <= strand.plateau_stress ? b / strand.e_p : strand.plateau_strain;
            break;
        case TendonLaw::InclinedBranch:
            // Inverts sigma = f_pd + slope (eps - eps_pd) on the top branch.
            magnitude = b <= strand.f_pd ? b / strand.e_p : (b - strand.f_pd) / strand.slope + strand.eps_pd;
            break;
        case TendonLaw::StrandLaw:
            magnitude = strand_law_strain_magnitude(strand, b);
            break;
        default:
            // Reached only for a tag outside the three enumerators.
            panic("unknown tendon law tag");
    }
    // Taking the sign from sigma keeps the inverse odd, as the forward laws are.
    return std::copysign(1.0, sigma) * magnitude;
}

Result<StrandMaterial> strand_with_e_p(const StrandMaterial& strand, double e_p) {
    // The rebuild runs after the new modulus is set, so eps_pd, the plateau strain and the law-1
    // slope follow it.
    return checked_copy(strand, "prestressing E_p", e_p, [&](StrandMaterial& s) {
        s.e_p = e_p;
        rebuild_strand_law(s);
    });
}

StrandMaterial strand_with_k(const StrandMaterial& strand, double k) {
    // Among the derived fields, only the law-1 slope depends on k.
    return modified_copy(strand, [&](StrandMaterial& s) {
        s.k = k;
        rebuild_strand_law(s);
    });
}

StrandMaterial strand_with_sls_stress_limit(const StrandMaterial& strand, double limit) {
    // The service limit feeds none of the laws, so no rebuild is needed.
    return modified_copy(strand, [&](StrandMaterial& s) { s.sls_stress_limit = limit; });
}

Result<StrandMaterial> strand_with_uls_perfect_stress(const StrandMaterial& strand, double sigma) {
    // The rebuild moves the law-0 plateau to the new cap when it lies below f_pd.
    return checked_copy(strand, "prestressing CONTRAINTE ELU PARFAIT", sigma, [&](StrandMaterial& s) {
        s.uls_perfect_stress = sigma;
        rebuild_strand_law(s);
    });
}

}  // namespace korval
