/*
 * Derives the section's Poisson's ratio and modulus-weighted stiffnesses from its single optional
 * material and the geometric properties of its outline; without a material the stiffnesses are
 * absent and the ratio reads 0.0.
 */
#include "section.hpp"

#include "geometry/properties.hpp"

namespace korval {

double section_poissons_ratio(const Section& section) {
    return section.material ? section.material->poissons_ratio : 0.0;
}

std::optional<double> section_ea(const Section& section) {
    if (!section.material) return std::nullopt;
    return section.material->elastic_modulus * geometric_properties(section.geometry).area;
}

std::optional<ModulusWeightedMoments> section_eic(const Section& section) {
    if (!section.material) return std::nullopt;
    const double e = section.material->elastic_modulus;
    // One modulus scales every centroidal moment, the product moment ixy_c keeping its sign.
    const GeometricResults g = geometric_properties(section.geometry);
    return ModulusWeightedMoments{e * g.ixx_c, e * g.iyy_c, e * g.ixy_c};
}

}  // namespace korval
