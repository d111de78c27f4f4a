#include "material.hpp"

#include <charconv>
#include <cmath>

#include "clipper_adapter.hpp"
#include "measures.hpp"
#include "text.hpp"

namespace korval {

namespace {

// Shortest decimal digits that read back as the same double, written without an
// exponent and without a fractional part when integral: 210000, 0.3, 0.0000001.
std::string plain_decimal(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') digits += c;
    }
    std::string_view exponent_text = text.substr(e + 1);
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    // The decimal point falls after `point` digits.
    const long point = exponent + 1L;
    const long count = static_cast<long>(digits.size());
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace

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
    return CompoundGeometry{std::move(regions)};
}

std::size_t compound_region_count(const CompoundGeometry& compound) {
    return compound.regions.size();
}

double compound_area(const CompoundGeometry& compound) {
    double total = 0.0;
    for (const MaterialRegion& region : compound.regions) total += geometry_area(region.geometry);
    return total;
}

double compound_ea(const CompoundGeometry& compound) {
    double total = 0.0;
    for (const MaterialRegion& region : compound.regions) {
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
    check_index(0, regions.size());
    std::vector<Polygon> united = regions[0].geometry.polygons;
    for (const MaterialRegion& region : regions.subspan(1)) {
        united = polygon_boolean(united, region.geometry.polygons, BooleanOp::Union);
    }
    return polygons_perimeter(united);
}

double compound_perimeter(const CompoundGeometry& compound) {
    return compound_perimeter(compound.regions);
}

}  // namespace korval
