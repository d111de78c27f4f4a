#include "composite_section.hpp"

#include <algorithm>
#include <cmath>

#include "composite/region_resolution.hpp"
#include "geometry/properties.hpp"

namespace korval {

Result<CompositeSection> build_composite_section(CompoundGeometry compound) {
    Result<std::vector<MaterialRegion>> regions = resolve_composite_regions(compound.regions);
    if (!regions.ok()) return std::move(regions).error();
    CompositeResults results = composite_properties(regions.value());
    return CompositeSection{std::move(regions).value(), results};
}

CompositeResults composite_properties(std::span<const MaterialRegion> regions) {
    CompositeResults r;
    double first_x = 0.0, first_y = 0.0;  // sum E_i A_i cx_i, sum E_i A_i cy_i
    for (const MaterialRegion& region : regions) {
        const PolygonMoments m = polygon_moments(region.geometry);
        const double e = region.material.elastic_modulus;
        r.area += m.area;
        r.ea += e * m.area;
        r.ga += shear_modulus(region.material) * m.area;
        r.mass += region.material.density * m.area;
        first_x += e * m.area * m.cx;
        first_y += e * m.area * m.cy;
        r.e_ixx_o += e * (m.ixx + m.area * m.cy * m.cy);
        r.e_iyy_o += e * (m.iyy + m.area * m.cx * m.cx);
        r.e_ixy_o += e * (m.ixy + m.area * m.cx * m.cy);
    }
    r.cx = first_x / r.ea;
    r.cy = first_y / r.ea;
    r.e_ixx_c = r.e_ixx_o - r.ea * r.cy * r.cy;
    r.e_iyy_c = r.e_iyy_o - r.ea * r.cx * r.cx;
    r.e_ixy_c = r.e_ixy_o - r.ea * r.cx * r.cy;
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
    r.nu_eff = r.ea / (2.0 * r.ga) - 1.0;
    r.perimeter = compound_perimeter(regions);
    return r;
}

Bounds composite_bounds(std::span<const MaterialRegion> regions) {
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
