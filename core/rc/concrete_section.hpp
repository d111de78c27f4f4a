// The reinforced and prestressed concrete cross-section: base concrete, outline,
// voids, nested regions of other grades, section type, bars, tendons and declared
// reinforcement zones. Coordinates in mm, areas in mm^2. Built by appending only,
// so bar, tendon and zone indices never change.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"
#include "options.hpp"
#include "section_materials.hpp"

namespace korval {

struct SectionType {
    enum class Kind : std::uint8_t { Normal, Pile, Caisson } kind = Kind::Normal;
    double k3 = 0.0;        // pile: casting-condition factor
    double fck_star = 0.0;  // pile: reduced pile strength (MPa)
};

// "normal", "pieu" or "caisson".
const char* section_type_name(const SectionType& type);

struct Bar {
    SteelMaterial steel;
    double x = 0.0;
    double y = 0.0;
    double area = 0.0;
    bool confined = false;  // false: no force and no stiffness at negative strain
};

struct Tendon {
    StrandMaterial strand;
    double x = 0.0;
    double y = 0.0;
    double area = 0.0;
    double alpha_y = 0.0;   // direction cosine with the section's x axis
    double alpha_z = 0.0;   // direction cosine with the section's y axis
    double duct_dia = 0.0;  // > 0: the net section deducts the duct disc
    BondState bond = BondState::Bonded;
};

// sqrt(max(0, 1 - alpha_y^2 - alpha_z^2)): the share of the tendon force normal
// to the section.
double tendon_direction_cosine(const Tendon& tendon);

// Direction cosines of a tendon that crosses the section: alpha_y^2 + alpha_z^2
// below 1. At 1 or above the tendon would lie in the section's plane and carry
// nothing along the member. Fails naming both.
Status require_tendon_direction(double alpha_y, double alpha_z);

struct ConcreteRegion {
    ConcreteMaterial material;
    Contour polygon;
};

struct ReinfZone {
    std::string name;
    std::vector<std::uint64_t> bars;
    std::vector<Point> control_points;
    bool dimensionable = true;
};

struct ConcreteSection {
    ConcreteMaterial concrete;
    SectionType section_type;
    Contour outer;  // stored as given, a repeated closing vertex included
    std::vector<Contour> holes;
    std::vector<ConcreteRegion> regions;
    std::vector<Bar> bars;
    std::vector<Tendon> tendons;
    std::vector<ReinfZone> zones;
};

ConcreteSection make_concrete_section(Contour outer, ConcreteMaterial concrete);

void push_bar_array(ConcreteSection& section, std::span<const Point> positions, double area,
                    const SteelMaterial& steel, bool confined);
void push_tendon_array(ConcreteSection& section, std::span<const Point> positions, double area,
                       const StrandMaterial& strand, BondState bond);
void push_zone(ConcreteSection& section, std::string name, std::vector<std::uint64_t> bars,
               bool dimensionable);
// axis 0 reads each bar's x, 1 its y; bars with lo <= c <= hi join the zone (a NaN
// bound or coordinate matches nothing).
void zone_from_band(ConcreteSection& section, std::string name, int axis, double lo, double hi);

// The nominal area pi d^2 / 4 of a round bar.
double rebar_area(double dia);

double steel_area(const ConcreteSection& section);
double tendon_area(const ConcreteSection& section);

}  // namespace korval
