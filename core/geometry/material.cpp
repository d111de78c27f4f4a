/*
 * Validates material inputs and builds the multi-material section geometry. make_material runs its
 * checks in order and returns only the first failure, with require_poissons_ratio supplying the
 * ratio check. make_compound_geometry refuses an empty list, and also refuses regions whose joint
 * box leaves the exact range. The compound sums add up per-region net areas. The perimeter first
 * unions all regions through the boolean engine, then measures the exterior rings.
 */
#include "material.hpp"

#include <cmath>

#include "clipper_adapter.hpp"
#include "exact_range.hpp"
#include "measures.hpp"
#include "text.hpp"
#include "value_checks.hpp"

namespace korval {

Status require_poissons_ratio(std::string_view what, double poissons_ratio) {
    // Finiteness is checked first, so NaN fails with its own message and never reaches the bounds
    // below.
    Status checked = require_finite(what, poissons_ratio);
    if (!checked.ok()) return checked;
    std::string_view bound;
    // -1 itself fails this test, while 0.5 itself passes the next one.
    if (!(poissons_ratio > -1.0)) {
        bound = " must be above -1 (a positive shear modulus E / (2 (1 + nu))), got ";
    } else if (!(poissons_ratio <= 0.5)) {
        bound = " must be at most 0.5 (no isotropic solid has more: its bulk modulus E / (3 (1 - 2 nu)) would be "
                "negative), got ";
    } else {
        return success();
    }
    std::string detail(what);
    detail += bound;
    detail += plain_decimal(poissons_ratio);
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

Result<Material> make_material(std::string name, double elastic_modulus, double poissons_ratio,
                               double yield_strength, double density) {
    const std::string prefix = "Material " + quoted(name) + ": ";
    // Each later check runs only while the earlier ones have passed. For example, a NaN modulus
    // hides a bad Poisson's ratio.
    Status checked = require_finite_positive(prefix + "elastic_modulus", elastic_modulus);
    if (checked.ok()) checked = require_poissons_ratio(prefix + "poissons_ratio", poissons_ratio);
    if (checked.ok()) checked = require_finite_non_negative(prefix + "yield_strength", yield_strength);
    if (checked.ok()) checked = require_finite_non_negative(prefix + "density", density);
    if (!checked.ok()) return std::move(checked).error();
    return Material{std::move(name), elastic_modulus, poissons_ratio, yield_strength, density};
}

double shear_modulus(const Material& material) {
    return material.elastic_modulus / ((material.poissons_ratio + 1.0) * 2.0);
}

std::string material_repr(const Material& material) {
    return "Material(name=" + quoted(material.name) + ", E=" + plain_decimal(material.elastic_modulus) +
           ", nu=" + plain_decimal(material.poissons_ratio) + ")";
}

Result<CompoundGeometry> make_compound_geometry(std::vector<MaterialRegion> regions) {
    if (regions.empty()) {
        return engine_error(EngineErrorKind::NonPositiveMaterialArea, "no material regions");
    }
    // The regions meet in boolean operations (the perimeter, a composite section's
    // overlaps), so together they must fit the exact range as one region does.
    Bounds box = bounds_of({});
    // The box joins every region, holes included. Two 100 mm squares 2e6 mm apart each pass on
    // their own, but together they fail on width.
    for (const MaterialRegion& region : regions) add_bounds(box, polygons_bounds(region.geometry.polygons));
    if (Status in_range = require_exact_range(box); !in_range) return std::move(in_range).error();
    return CompoundGeometry{std::move(regions)};
}

std::size_t compound_region_count(const CompoundGeometry& compound) {
    return compound.regions.size();
}

double compound_area(const CompoundGeometry& compound) {
    double total = 0.0;
    // Net areas are summed region by region without any union, so an area where two regions
    // overlap is counted for both.
    for (const MaterialRegion& region : compound.regions) total += geometry_area(region.geometry);
    return total;
}

double compound_ea(const CompoundGeometry& compound) {
    double total = 0.0;
    for (const MaterialRegion& region : compound.regions) {
        // Each region's area is weighted by its own modulus. With mm^2 and MPa, the sum comes out
        // in N.
        total += geometry_area(region.geometry) * region.material.elastic_modulus;
    }
    return total;
}

double compound_mass(const CompoundGeometry& compound) {
    double total = 0.0;
    for (const MaterialRegion& region : compound.regions) {
        total += geometry_area(region.geometry) * region.material.density;
    }
    return total;
}

double compound_perimeter(std::span<const MaterialRegion> regions) {
    // An empty list is refused here, before regions[0] is read.
    check_index(0, regions.size());
    std::vector<Polygon> united = regions[0].geometry.polygons;
    for (const MaterialRegion& region : regions.subspan(1)) {
        // The regions are folded into a running union one at a time, and each step is a full
        // boolean pass over the result so far. That pass snaps its output onto its own grid, so
        // the length is measured on snapped coordinates.
        united = polygon_boolean(united, region.geometry.polygons, BooleanOp::Union);
    }
    // Only exterior rings are counted, so holes of the union and edges shared by touching regions
    // add nothing.
    return polygons_perimeter(united);
}

double compound_perimeter(const CompoundGeometry& compound) {
    return compound_perimeter(compound.regions);
}

}  // namespace korval
