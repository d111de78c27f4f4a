// A cross-section to analyse: an outline and an optional single material.
#pragma once

#include <optional>
#include <string_view>

#include "geometry/material.hpp"
#include "geometry/polygon.hpp"

namespace korval {

// An immutable value: it owns copies of the geometry and the material it was
// built from. No value is checked (a zero modulus is accepted).
struct Section {
    Geometry geometry;
    std::optional<Material> material;
};

// The Poisson's ratio of the section's material, 0.0 without a material.
double section_poissons_ratio(const Section& section);

// Raised as it stands (no kind prefix) when a modulus-weighted property is asked
// of a section without a material.
inline constexpr std::string_view kModulusWeightedNeedsMaterial =
    "modulus-weighted (e*) property requires a material; assign one via Section(geometry, material=...)";

// E * area (N for MPa and mm^2); nothing without a material.
std::optional<double> section_ea(const Section& section);

struct ModulusWeightedMoments {
    double eixx_c = 0.0;  // E * ixx about the centroid, N mm^2
    double eiyy_c = 0.0;
    double eixy_c = 0.0;
};

// E times the centroidal second moments; nothing without a material.
std::optional<ModulusWeightedMoments> section_eic(const Section& section);

}  // namespace korval
