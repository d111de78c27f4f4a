// Materials and the multi-material section geometry.
//
// Units: MPa for the moduli and the yield strength; the density's unit is the
// caller's (it only scales `compound_mass`).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "polygon.hpp"

namespace korval {

// A named isotropic material. Made by make_material, its values can be analysed:
// a finite positive modulus, a Poisson's ratio in (-1, 0.5].
struct Material {
    std::string name;
    double elastic_modulus = 0.0;
    double poissons_ratio = 0.0;
    double yield_strength = 0.0;
    double density = 0.0;
};

// The Poisson's ratios of isotropic solids, -1 < nu <= 0.5: a finite positive
// shear modulus E / (2 (1 + nu)) and a bulk modulus E / (3 (1 - 2 nu)) that is not
// negative (infinite at 0.5, an incompressible solid, which the analyses take:
// they read G, never the bulk modulus). Fails naming `what`: "unsupported
// operation: <what> must be a finite value, got NaN", "... must be above -1 (...),
// got -1", "... must be at most 0.5 (...), got 0.7".
Status require_poissons_ratio(std::string_view what, double poissons_ratio);

// Refuses what no analysis could use, naming the material: "unsupported
// operation: Material "C": elastic_modulus must be a finite positive value, got
// NaN"; a Poisson's ratio refused by require_poissons_ratio; a yield strength or
// density that is not finite and non-negative.
Result<Material> make_material(std::string name, double elastic_modulus, double poissons_ratio,
                               double yield_strength, double density);

// E / ((nu + 1) * 2).
double shear_modulus(const Material& material);

// Material(name="S355", E=210000, nu=0.3): the name as a quoted value, numbers in
// their shortest plain decimal form.
std::string material_repr(const Material& material);

// One Geometry filled by one Material.
struct MaterialRegion {
    Geometry geometry;
    Material material;
};

// Material regions in the order given, never empty, all of them together within
// the exact range (exact_range.hpp). Overlaps are kept; a later region wins where a
// composite section is built.
struct CompoundGeometry {
    std::vector<MaterialRegion> regions;
};

// Fails with "non-positive material area: no material regions" for an empty list,
// and with the failure of require_exact_range for regions that lie too far apart.
Result<CompoundGeometry> make_compound_geometry(std::vector<MaterialRegion> regions);

std::size_t compound_region_count(const CompoundGeometry& compound);

// Sums over the regions of the net area, of area * E and of area * density.
// Overlaps count once per region.
double compound_area(const CompoundGeometry& compound);
double compound_ea(const CompoundGeometry& compound);
double compound_mass(const CompoundGeometry& compound);

// Length of the exterior rings of the union of all regions: shared edges and
// inner boundaries are not counted. An empty list is an internal failure.
double compound_perimeter(std::span<const MaterialRegion> regions);
double compound_perimeter(const CompoundGeometry& compound);

}  // namespace korval
