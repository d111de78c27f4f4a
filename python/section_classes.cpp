#include "section_classes.hpp"

#include "geometry_classes.hpp"

namespace korval::py {

namespace {

Section make_section(Geometry geometry, std::optional<Material> material) {
    return Section{std::move(geometry), std::move(material)};
}

GeometricResults geometric(const Section& self) { return geometric_properties(self.geometry); }

PlasticResults plastic(const Section& self) {
    return plastic_properties(self.geometry, geometric_properties(self.geometry));
}

PyResult<double> ea(const Section& self) {
    std::optional<double> value = section_ea(self);
    if (!value) return korval_error(std::string(kModulusWeightedNeedsMaterial));
    return *value;
}

PyResult<std::array<double, 3>> eic(const Section& self) {
    std::optional<ModulusWeightedMoments> value = section_eic(self);
    if (!value) return korval_error(std::string(kModulusWeightedNeedsMaterial));
    return std::array<double, 3>{value->eixx_c, value->eiyy_c, value->eixy_c};
}

}  // namespace

const ClassDef section_class(
    "Section", "A cross-section to analyse: geometry plus an optional single material.",
    class_layout<Section>(),
    {
        method<"geometric($self)", geometric>("Exact geometric properties (mesh-free)."),
        method<"plastic($self)", plastic>("Plastic properties (mesh-free)."),
        method<"ea($self)", ea>(
            "Modulus-weighted axial rigidity `EA`.\n\n"
            "The modulus-weighted getters need an assigned material; multi-material weighting\n"
            "belongs to `CompositeSection`."),
        method<"eic($self)", eic>("Modulus-weighted second moments `(EIxx_c, EIyy_c, EIxy_c)`."),
        constructor<Section, "Section(geometry, material=None)", make_section>(),
    });

}  // namespace korval::py
