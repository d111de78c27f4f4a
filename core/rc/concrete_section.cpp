/*
 * Builds and queries a ConcreteSection by appending. The push helpers add one bar or tendon per
 * position with a shared area and material, zones record bar indices, and the totals sum the
 * stored areas. Tendons enter with zero direction cosines and no duct, so they run normal to the
 * section until those fields are set; require_tendon_direction is the check the cosines must pass.
 */
#include "concrete_section.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <utility>

#include "panic.hpp"
#include "text.hpp"

namespace korval {

const char* section_type_name(const SectionType& type) {
    switch (type.kind) {
        case SectionType::Kind::Normal: return "normal";
        case SectionType::Kind::Pile: return "pieu";
        case SectionType::Kind::Caisson: return "caisson";
    }
    panic("section type out of range");
}

double tendon_direction_cosine(const Tendon& tendon) {
    // The clamp at 0 keeps the root real when the squares reach or pass 1. alpha_y 0.6 with
    // alpha_z 0 gives 0.8.
    return std::sqrt(std::max(0.0, 1.0 - tendon.alpha_y * tendon.alpha_y - tendon.alpha_z * tendon.alpha_z));
}

Status require_tendon_direction(double alpha_y, double alpha_z) {
    const double squares = alpha_y * alpha_y + alpha_z * alpha_z;
    // A NaN cosine makes the sum NaN, which fails this test and reaches the error.
    if (squares < 1.0) return success();
    return engine_error(EngineErrorKind::UnsupportedOperation,
                        "alpha_y^2 + alpha_z^2 must be below 1, got " + plain_decimal(squares) + " (alpha_y " +
                            plain_decimal(alpha_y) + ", alpha_z " + plain_decimal(alpha_z) + ")");
}

ConcreteSection make_concrete_section(Contour outer, ConcreteMaterial concrete) {
    // The section starts as type normal, with no voids, regions, bars, tendons or zones.
    ConcreteSection section;
    section.concrete = std::move(concrete);
    section.outer = std::move(outer);
    return section;
}

void push_bar_array(ConcreteSection& section, std::span<const Point> positions, double area,
                    const SteelMaterial& steel, bool confined) {
    // Each position becomes one bar holding its own copy of steel. The new bars take indices
    // counting up from the current bar count.
    for (Point p : positions) section.bars.push_back(Bar{steel, p.x, p.y, area, confined});
}

void push_tendon_array(ConcreteSection& section, std::span<const Point> positions, double area,
                       const StrandMaterial& strand, BondState bond) {
    for (Point p : positions) {
        // Zero cosines mean the tendon runs normal to the section, and a duct diameter of 0 means
        // there is no duct to deduct.
        section.tendons.push_back(Tendon{strand, p.x, p.y, area, 0.0, 0.0, 0.0, bond});
    }
}

void push_zone(ConcreteSection& section, std::string name, std::vector<std::uint64_t> bars,
               bool dimensionable) {
    // The zone starts with no control points.
    section.zones.push_back(ReinfZone{std::move(name), std::move(bars), {}, dimensionable});
}

void zone_from_band(ConcreteSection& section, std::string name, int axis, double lo, double hi) {
    std::vector<std::uint64_t> members;
    // Only bars already present are scanned, so bars appended later never join this zone. The
    // stored indices are positions in section.bars.
    for (std::size_t i = 0; i < section.bars.size(); ++i) {
        // Any axis value other than 0 reads y.
        const double c = axis == 0 ? section.bars[i].x : section.bars[i].y;
        if (lo <= c && c <= hi) members.push_back(i);
    }
    push_zone(section, std::move(name), std::move(members), true);
}

// For d 16: pi * 256 / 4 ≈ 201.1 mm^2.
double rebar_area(double dia) { return std::numbers::pi * dia * dia * 0.25; }

double steel_area(const ConcreteSection& section) {
    double total = 0.0;
    for (const Bar& bar : section.bars) total += bar.area;
    return total;
}

double tendon_area(const ConcreteSection& section) {
    double total = 0.0;
    for (const Tendon& tendon : section.tendons) total += tendon.area;
    return total;
}

}  // namespace korval
