/*
 * Builds a composite section and its transformed-section properties. Every value comes from one
 * set of sums per region, taken about a shared reference point. composite_properties turns those
 * sums into centroidal moments, returns the centroid and the moments about the origin to the
 * global frame, and derives the remaining properties. composite_centroid_about uses the same sums,
 * so for the same reference it gives the same centroid as composite_properties.
 */
#include "composite_section.hpp"

#include <algorithm>
#include <cmath>

#include "composite/region_resolution.hpp"
#include "geometry/local_frame.hpp"
#include "geometry/properties.hpp"

namespace korval {

Result<CompositeSection> build_composite_section(CompoundGeometry compound) {
    Result<std::vector<MaterialRegion>> regions = resolve_composite_regions(compound.regions);
    if (!regions.ok()) return std::move(regions).error();
    // The properties are integrated over the resolved regions, not the compound's input, so an
    // overlap is counted once, for the later region.
    CompositeResults results = composite_properties(regions.value());
    return CompositeSection{std::move(regions).value(), results};
}

namespace {

// Modulus-weighted sums of every region, taken about `reference` (local_frame.hpp).
struct WeightedSums {
    double area = 0.0, ea = 0.0, ga = 0.0, mass = 0.0;
    double first_x = 0.0, first_y = 0.0;  // sum E_i A_i cx_i, sum E_i A_i cy_i
    double e_ixx = 0.0, e_iyy = 0.0, e_ixy = 0.0;

    Point centroid() const { return {first_x / ea, first_y / ea}; }
};

WeightedSums weighted_sums(std::span<const MaterialRegion> regions, Point reference) {
    WeightedSums w;
    for (const MaterialRegion& region : regions) {
        // The additions below treat m.ixx, m.iyy and m.ixy as centroidal and m.cx, m.cy as offsets
        // from reference, and shift each region to reference with the parallel-axis term.
        const PolygonMoments m = polygon_moments_about(region.geometry, reference);
        const double e = region.material.elastic_modulus;
        w.area += m.area;
        w.ea += e * m.area;
        w.ga += shear_modulus(region.material) * m.area;
        w.mass += region.material.density * m.area;
        w.first_x += e * m.area * m.cx;
        w.first_y += e * m.area * m.cy;
        // With E = 200000, A = 100, cy = 5 and ixx = 0, a region adds 200000 * 100 * 25 = 5e8 to
        // e_ixx.
        w.e_ixx += e * (m.ixx + m.area * m.cy * m.cy);
        w.e_iyy += e * (m.iyy + m.area * m.cx * m.cx);
        w.e_ixy += e * (m.ixy + m.area * m.cx * m.cy);
    }
    return w;
}

}  // namespace

Point composite_reference(std::span<const MaterialRegion> regions) {
    return box_reference(composite_bounds(regions));
}

Point composite_centroid_about(std::span<const MaterialRegion> regions, Point reference) {
    return weighted_sums(regions, reference).centroid();
}

CompositeResults composite_properties(std::span<const MaterialRegion> regions) {
    // Summed about the regions' common reference point; the centroid and the
    // moments about the origin are moved back to the global frame at the end.
    const Point reference = composite_reference(regions);
    const WeightedSums w = weighted_sums(regions, reference);
    const Point local = w.centroid();
    CompositeResults r;
    r.area = w.area;
    r.ea = w.ea;
    r.ga = w.ga;
    r.mass = w.mass;
    // Parallel-axis shift from reference to the centroid. Because both terms are measured from a
    // point inside the section's box, they stay at the section's own scale even when its
    // coordinates are far from the origin.
    r.e_ixx_c = w.e_ixx - w.ea * local.y * local.y;
    r.e_iyy_c = w.e_iyy - w.ea * local.x * local.x;
    r.e_ixy_c = w.e_ixy - w.ea * local.x * local.y;
    const Point centroid = to_global(local, reference);
    r.cx = centroid.x;
    r.cy = centroid.y;
    r.e_ixx_o = r.e_ixx_c + r.ea * r.cy * r.cy;
    r.e_iyy_o = r.e_iyy_c + r.ea * r.cx * r.cx;
    r.e_ixy_o = r.e_ixy_c + r.ea * r.cx * r.cy;
    const BendingProperties b =
        bending_properties(r.e_ixx_c, r.e_iyy_c, r.e_ixy_c, r.cx, r.cy, composite_bounds(regions));
    r.e_i11 = b.i11;
    r.e_i22 = b.i22;
    r.phi_deg = b.phi_deg;
    r.e_zxx_plus = b.zxx_plus;
    r.e_zxx_minus = b.zxx_minus;
    r.e_zyy_plus = b.zyy_plus;
    r.e_zyy_minus = b.zyy_minus;
    r.rx = std::sqrt(r.e_ixx_c / r.ea);
    r.ry = std::sqrt(r.e_iyy_c / r.ea);
    r.e_eff = r.ea / r.area;
    r.g_eff = r.ga / r.area;
    // When every region shares one Poisson's ratio nu, ea / (2 ga) = 1 + nu, so nu_eff = nu. For
    // example, nu = 0.3 gives 1.3 - 1 = 0.3.
    r.nu_eff = r.ea / (2.0 * r.ga) - 1.0;
    r.perimeter = compound_perimeter(regions);
    return r;
}

Bounds composite_bounds(std::span<const MaterialRegion> regions) {
    // composite_reference calls this, so composite_properties and composite_centroid_about also
    // panic on an empty list.
    if (regions.empty()) panic("non-empty regions");
    Bounds box = exterior_bounds(regions[0].geometry.polygons);
    for (const MaterialRegion& region : regions.subspan(1)) {
        const Bounds b = exterior_bounds(region.geometry.polygons);
        box = Bounds{std::min(box.xmin, b.xmin), std::min(box.ymin, b.ymin), std::max(box.xmax, b.xmax),
                     std::max(box.ymax, b.ymax)};
    }
    return box;
}

}  // namespace korval
