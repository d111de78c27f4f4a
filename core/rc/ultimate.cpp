#include "ultimate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "bisection.hpp"
#include "concrete_laws.hpp"
#include "pivots.hpp"
#include "ultimate_concrete.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

EngineError outside_capacity() {
    return engine_error(EngineErrorKind::SingularWarpingSystem,
                        "ultimate bending: axial force outside the section capacity");
}

// Pivot-C strain eps_c and pivot-B strain eps_cu of the base concrete (magnitudes);
// a box girder takes eps_c2 for both.
std::pair<double, double> strain_pair(const ConcreteSection& section) {
    const ConcreteMaterial& c = section.concrete;
    if (section.section_type.kind == SectionType::Kind::Caisson) return {c.eps_c2, c.eps_c2};
    const StrainPair pair = law_strain_pair(c);
    return {pair.eps_c, pair.eps_cu};
}

// The section's layout with every coordinate turned into the axes of the neutral
// axis (x' = c x + s y, y' = c y - s x); the materials stay referenced.
struct RotatedLayout {
    std::vector<Contour> rings;
    SectionLayout layout;
};

Point rotated(Point p, double c, double s) { return Point{c * p.x + s * p.y, c * p.y - s * p.x}; }

void rotate_into(RotatedLayout& rotated_layout, const ConcreteSection& section, double c, double s) {
    SectionLayout& layout = rotated_layout.layout;
    layout = section_layout(section);
    rotated_layout.rings.resize(layout.layers.size());
    for (std::size_t i = 0; i < layout.layers.size(); ++i) {
        Contour& ring = rotated_layout.rings[i];
        ring.clear();
        for (const Point& p : layout.layers[i].ring) ring.push_back(rotated(p, c, s));
        layout.layers[i].ring = ring;
    }
    layout.reference = rotated(layout.reference, c, s);
    for (SteelPoint& bar : layout.bars) bar.at = rotated(bar.at, c, s);
    for (TendonPoint& tendon : layout.tendons) tendon.at = rotated(tendon.at, c, s);
}

}  // namespace

Result<UltimateResult> solve_ultimate_bending(const ConcreteSection& section, double theta, double n_target,
                                              std::span<const TendonPrestrain> prestrains) {
    if (Status usable = require_ultimate_concrete(section); !usable.ok()) return std::move(usable.error());
    const auto [eps_c, eps_cu] = strain_pair(section);
    const double cos_theta = std::cos(theta), sin_theta = std::sin(theta);
    RotatedLayout rotated_layout;
    rotate_into(rotated_layout, section, cos_theta, sin_theta);
    const SectionLayout& layout = rotated_layout.layout;

    // Depths across the neutral axis: outline vertices, bars and tendons; holes
    // and regions do not count.
    double top = -kInf, bottom = kInf, lowest_steel = kInf;
    auto reach = [&](double level) {
        top = std::max(top, level);
        bottom = std::min(bottom, level);
    };
    for (const Point& p : layout.layers.front().ring) reach(p.y);
    for (const SteelPoint& bar : layout.bars) {
        reach(bar.at.y);
        lowest_steel = std::min(lowest_steel, bar.at.y);
    }
    for (const TendonPoint& tendon : layout.tendons) {
        reach(tendon.at.y);
        lowest_steel = std::min(lowest_steel, tendon.at.y);
    }
    const double d = top;
    const double h = d - bottom;
    if (!(h > 0.0)) return engine_error(EngineErrorKind::DegeneratePolygon, "zero-depth section");
    const double d_eff = layout.bars.empty() && layout.tendons.empty() ? h : d - lowest_steel;

    // No plane carries a NaN force; the bisections below would take any sign test
    // with it as passed and return a plane that matches nothing.
    if (std::isnan(n_target)) return outside_capacity();

    // Axial residual of the plane eps0' + chi' y' on the rotated section.
    auto axial = [&](double eps0, double chi) {
        return layout_forces(layout, StrainPlane{eps0, 0.0, chi}, prestrains).n - n_target;
    };
    double eps0 = 0.0, chi = 0.0, d_n = 0.0;
    Pivot pivot = Pivot::B;
    bool pivot_c = false;

    // Pivot B: -eps_cu at y' = d, zero strain at y' = d - x.
    auto pivot_b_residual = [&](double x) { return axial((d - x) * eps_cu / x, -eps_cu / x); };
    const double g_h = pivot_b_residual(h);
    double lower = 1e-6 * h;
    double g_lower = pivot_b_residual(lower);
    if (g_lower * g_h > 0.0) {
        lower = 1e-9 * h;
        g_lower = pivot_b_residual(lower);
        if (g_lower * g_h > 0.0) pivot_c = true;
    }
    if (!pivot_c) {
        const double x = bisect(lower, h, g_lower, 1e-12 * h, pivot_b_residual);
        eps0 = (d - x) * eps_cu / x;
        chi = -eps_cu / x;
        d_n = x;
        if (std::optional<PivotAElement> governing =
                pivot_a_element(section, sin_theta, cos_theta, prestrains, eps0, chi)) {
            // Pivot A: planes through (y'_s, e_s), or through another element that
            // such a plane takes past its limit.
            auto pivot_a_residual = [&](const PivotAElement& element, double c) {
                return axial(element.eps0(c), c);
            };
            if (const auto turned = pivot_a_plane(section, sin_theta, cos_theta, prestrains, *governing, d, h, eps_cu,
                                                  pivot_a_residual)) {
                chi = turned->second;
                eps0 = turned->first.eps0(chi);
                d_n = std::fabs(chi) < 1e-30 ? kInf : d + eps0 / chi;
                pivot = Pivot::A;
            } else {
                pivot_c = true;
            }
        }
    }
    if (pivot_c) {
        // Pivot C: from the pivot-B plane at x = h to the uniform plane -eps_c.
        const PivotPlanes planes = pivot_c_planes(d, h, eps_c, eps_cu);
        auto pivot_c_residual = [&](double c) { return axial(planes.eps0(c), c); };
        const double c_b = planes.chi_bottom;
        const double r_b = pivot_c_residual(c_b);
        const double r_zero = pivot_c_residual(0.0);
        if (r_b * r_zero > 0.0) return outside_capacity();
        chi = bisect(c_b, 0.0, r_b, 1e-18, pivot_c_residual);
        eps0 = planes.eps0(chi);
        d_n = std::fabs(chi) < 1e-30 ? kInf : std::max(d + eps0 / chi, h);
        pivot = Pivot::C;
    }

    // Back to the section's axes, evaluated on the section as given.
    const StrainPlane plane{eps0, -sin_theta * chi, cos_theta * chi};
    const SectionTangent t = section_forces_with_tendons(section, plane, prestrains);
    UltimateResult result;
    result.d_n = d_n;
    result.k_u = d_eff > 0.0 ? d_n / d_eff : std::numeric_limits<double>::quiet_NaN();
    result.n = t.n;
    result.m_x = t.s_y;
    result.m_y = t.s_x;
    result.eps0 = plane.eps0;
    result.chi_x = plane.chi_x;
    result.chi_y = plane.chi_y;
    result.pivot = pivot;
    return result;
}

}  // namespace korval
