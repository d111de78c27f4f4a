/*
 * Samples stresses at arbitrary section points. The sampler checks the mesh and builds an element
 * locator over the centred node coordinates. For each point it finds the containing element,
 * recomputes that element's nodal stresses, and interpolates them with the quadratic shape
 * functions at the hit's barycentric coordinates. stress_at_points wraps this for a single
 * material and stops at the first failing point.
 */
#include "point_stress.hpp"

#include <cmath>

#include "section_stress.hpp"
#include "stress_fields.hpp"
#include "text.hpp"

namespace korval {

PointStress interpolate_point_stress(const ElementStresses& stresses, const Barycentric& at) {
    namespace sc = stress_component;
    // tri6_shape recomputes l3 as 1 - l1 - l2, which is how `at.l3` was made.
    const fea::Tri6Shape shape = fea::tri6_shape(at.l1, at.l2);
    double zz = 0.0, zx = 0.0, zy = 0.0;
    for (int k = 0; k < fea::kTri6Nodes; ++k) {
        const NodeStresses& s = stresses[k];
        // Components are summed per node before interpolating, so only the three totals are
        // interpolated.
        const double node_zz = s[sc::n_zz] + s[sc::mxx_zz] + s[sc::myy_zz] + s[sc::m11_zz] + s[sc::m22_zz];
        const double node_zx = s[sc::mzz_zx] + s[sc::vx_zx] + s[sc::vy_zx];
        const double node_zy = s[sc::mzz_zy] + s[sc::vx_zy] + s[sc::vy_zy];
        zz += shape.n[k] * node_zz;
        zx += shape.n[k] * node_zx;
        zy += shape.n[k] * node_zy;
    }
    const CombinedStress combined = combine_stress(zz, zx, zy);
    // x and y stay 0.0 here; sample fills them in with the global point after the finiteness
    // check.
    return PointStress{0.0, 0.0, zz, zx, zy, combined.zxy, combined.s11, combined.s33, combined.vm};
}

EngineError point_outside_error(Point global) {
    return engine_error(EngineErrorKind::PointOutsideSectionDomain,
                        "point (" + plain_decimal(global.x) + ", " + plain_decimal(global.y) +
                            ") is outside the section mesh");
}

namespace {

bool is_finite(const PointStress& s) {
    for (double value : {s.sig_zz, s.sig_zx, s.sig_zy, s.sig_zxy, s.sig_11, s.sig_33, s.sig_vm}) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// Lets the mesh be checked in the initialiser list, before locator_ reads node indices through it.
const StressMeshView& checked(const StressMeshView& mesh) {
    check_stress_mesh(mesh);
    return mesh;
}

}  // namespace

PointStressSampler::PointStressSampler(const StressMeshView& mesh, Point centroid, std::span<const double> factors,
                                       std::span<const double> poissons_ratios, const StressConstants& constants,
                                       const LoadCase& load)
    : mesh_(checked(mesh)),
      locator_(mesh_.elements, mesh_.centred),
      centroid_(centroid),
      factors_(factors),
      poissons_ratios_(poissons_ratios),
      constants_(constants),
      load_(load) {
    // Members are initialised first, so this runs after locator_ is built.
    if (factors.size() < mesh.elements.size() || poissons_ratios.size() < mesh.elements.size()) {
        panic("point stresses: per-element factors or Poisson's ratios do not cover the mesh");
    }
}

Result<SampledPoint> PointStressSampler::sample(Point global) const {
    // The locator works in the centred frame, so the point is shifted by the centroid, while the
    // error still reports the global coordinates.
    const std::optional<ElementHit> hit = locator_.locate({global.x - centroid_.x, global.y - centroid_.y});
    if (!hit) return point_outside_error(global);
    const std::size_t e = hit->element;
    const ElementStresses stresses =
        element_stresses(gather_element(mesh_, e), constants_, load_, factors_[e], poissons_ratios_[e]);
    SampledPoint sampled{e, interpolate_point_stress(stresses, hit->at)};
    // Non-finite results, for example from a zero determinant in the constants, become an error
    // instead of a sample.
    if (!is_finite(sampled.stress)) return non_finite_stress_error(load_);
    sampled.stress.x = global.x;
    sampled.stress.y = global.y;
    return sampled;
}

Result<std::vector<PointStress>> stress_at_points(const SolvedSection& section, const LoadCase& load,
                                                  std::span<const Point> points) {
    const StressConstants constants = section_stress_constants(section);
    // Preconditions are checked before the empty-list shortcut, so an empty list still returns
    // their error.
    if (Status ready = check_stress_preconditions(constants, load); !ready.ok()) return std::move(ready).error();
    std::vector<PointStress> result;
    if (points.empty()) return result;
    const std::size_t count = section.mesh.elements.size();
    const std::vector<double> factors(count, 1.0);
    const std::vector<double> ratios(count, constants.nu);
    // The centroid passed here is the one every sampled point is shifted by.
    const PointStressSampler sampler(section_stress_mesh(section), {section.moments.cx, section.moments.cy},
                                     factors, ratios, constants, load);
    result.reserve(points.size());
    for (const Point& global : points) {
        Result<SampledPoint> sampled = sampler.sample(global);
        // The first failing point ends the call; no partial list is returned.
        if (!sampled.ok()) return std::move(sampled).error();
        result.push_back(sampled->stress);
    }
    return result;
}

}  // namespace korval
