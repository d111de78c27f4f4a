#include "moment_curvature.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "equilibrium.hpp"
#include "resultants.hpp"
#include "section_properties.hpp"

namespace korval {

namespace {

// The largest signed ratio strain / eps_yd over the bars whose steel yields at a
// positive strain; -inf without such a bar. Tendons do not enter it.
double yield_ratio(const ConcreteSection& section, const StrainPlane& plane) {
    double ratio = -std::numeric_limits<double>::infinity();
    for (const Bar& bar : section.bars) {
        if (!(bar.steel.eps_yd > 0.0)) continue;
        const double strain = plane.eps0 + plane.chi_x * bar.x + plane.chi_y * bar.y;
        ratio = std::max(ratio, strain / bar.steel.eps_yd);
    }
    return ratio;
}

// The first step k >= 1 where the ratio crosses 1 from below; a ratio already at 1
// at zero curvature is not a crossing.
std::optional<std::pair<double, double>> first_yield_marker(const MomentCurvature& curve,
                                                            const std::vector<double>& ratios) {
    for (std::size_t k = 1; k < ratios.size(); ++k) {
        const double before = ratios[k - 1], after = ratios[k];
        if (!(after >= 1.0 && before < 1.0)) continue;
        const double rise = after - before;
        const double t = std::fabs(rise) > std::numeric_limits<double>::epsilon() ? (1.0 - before) / rise : 1.0;
        const double kappa = curve.kappa[k - 1] + t * (curve.kappa[k] - curve.kappa[k - 1]);
        return std::pair{kappa, moment_at_curvature(curve, kappa)};
    }
    return std::nullopt;
}

// The gross section's elastic moment about its centroid when its extreme tension
// fibre reaches f_ctm - N / A; bars do not enter it.
std::optional<std::pair<double, double>> cracking_marker(const ConcreteSection& section, double theta, double n) {
    const ConcreteMaterial& concrete = section.concrete;
    const ConcreteProperties gross = concrete_section_properties(section, false);
    if (!(concrete.e_cm > 0.0 && concrete.f_ctm > 0.0 && gross.area > 0.0)) return std::nullopt;
    const double available = concrete.f_ctm - n / gross.area;
    if (!(available > 0.0)) return std::nullopt;
    const double s = std::sin(theta), c = std::cos(theta);
    // Distance of the extreme tension fibre from the centroidal axis parallel to
    // the neutral axis (the compressed side is the largest c y - s x).
    double e = -std::numeric_limits<double>::infinity();
    for (const Point& p : section.outer) e = std::max(e, (p.x - gross.cx) * s - (p.y - gross.cy) * c);
    if (!(e > 0.0)) return std::nullopt;
    const double kappa = available / (e * concrete.e_cm);
    const double chi_x = kappa * s, chi_y = -kappa * c;
    const double moment = std::hypot(concrete.e_cm * (gross.i_yy * chi_x + gross.i_xy * chi_y),
                                     concrete.e_cm * (gross.i_xx * chi_y + gross.i_xy * chi_x));
    return std::pair{kappa, moment};
}

}  // namespace

Result<MomentCurvature> moment_curvature_curve(const ConcreteSection& section, double theta, double n,
                                               std::uint64_t steps, const UltimateResult& ultimate,
                                               std::optional<std::span<const TendonPrestrain>> prestrains) {
    const std::span<const TendonPrestrain> tendons = prestrains.value_or(std::span<const TendonPrestrain>());
    MomentCurvature curve;
    curve.n = n;
    curve.kappa_ult = std::hypot(ultimate.chi_x, ultimate.chi_y);
    curve.moment_ult = std::hypot(ultimate.m_x, ultimate.m_y);
    const double s = std::sin(theta), c = std::cos(theta);
    const std::uint64_t q = steps >= 3 ? steps : 2;

    // q + 1 points, reserved first so that a count past the address space fails
    // here; the largest q, whose q + 1 wraps to 0, asks for q (and fails too).
    const std::uint64_t points = q + 1 == 0 ? q : q + 1;
    std::vector<double> ratios;
    ratios.reserve(points);
    curve.kappa.reserve(points);
    curve.moment.reserve(points);
    for (std::uint64_t j = 0; j <= q; ++j) {
        const double kappa = static_cast<double>(j) * curve.kappa_ult / static_cast<double>(q);
        const double chi_x = kappa * s, chi_y = -kappa * c;
        Result<double> eps0 = solve_axial_strain(section, chi_x, chi_y, n, tendons);
        if (!eps0.ok()) return std::move(eps0.error());
        const StrainPlane plane{*eps0, chi_x, chi_y};
        const SectionTangent t = section_forces_with_tendons(section, plane, tendons);
        curve.kappa.push_back(kappa);
        curve.moment.push_back(std::hypot(t.s_x, t.s_y));
        ratios.push_back(yield_ratio(section, plane));
    }
    curve.first_yield = first_yield_marker(curve, ratios);
    if (!prestrains) curve.cracking = cracking_marker(section, theta, n);
    return curve;
}

double moment_at_curvature(const MomentCurvature& curve, double kappa) {
    const std::vector<double>& ks = curve.kappa;
    const std::vector<double>& ms = curve.moment;
    if (ks.empty()) return 0.0;
    if (kappa <= ks.front()) return ms.front();
    for (std::size_t i = 0; i + 1 < ks.size(); ++i) {
        if (kappa <= ks[i + 1]) return ms[i] + (ms[i + 1] - ms[i]) * (kappa - ks[i]) / (ks[i + 1] - ks[i]);
    }
    return ms.back();
}

}  // namespace korval
