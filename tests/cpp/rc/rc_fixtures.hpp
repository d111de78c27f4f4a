// Small concrete sections shared by the engine tests of the concrete section.
#pragma once

#include <cmath>
#include <numbers>

#include "rc/concrete_grade.hpp"
#include "rc/concrete_modifiers.hpp"
#include "rc/concrete_section.hpp"

namespace rc_fixtures {

using korval::ConcreteMaterial;
using korval::ConcreteSection;
using korval::Contour;
using korval::Point;

inline Contour rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

using korval::ConcreteLaw;

inline ConcreteMaterial concrete(double f_ck, ConcreteLaw law = ConcreteLaw::ParabolaRectangle) {
    return korval::concrete_with_law(korval::eurocode_concrete(f_ck, 1.5, 1.0), law);
}

// B500 of ductility class B.
inline korval::SteelMaterial steel(bool hardening = false) {
    return korval::eurocode_steel(500.0, 1.15, korval::DuctilityClass::B, hardening);
}

inline korval::StrandMaterial strand(korval::TendonLaw law = korval::TendonLaw::HorizontalPlateau) {
    return korval::eurocode_strand(1640.0, 1860.0, 1.1, korval::StrandType::Strand, law);
}

// 300 x 500 rectangle of C30 with three bars of 100 pi mm^2 at y = 50.
inline ConcreteSection beam(ConcreteLaw law = ConcreteLaw::ParabolaRectangle, korval::SteelMaterial bars_steel = steel()) {
    ConcreteSection s = korval::make_concrete_section(rectangle(0, 0, 300, 500), concrete(30.0, law));
    const Point bars[] = {{50, 50}, {150, 50}, {250, 50}};
    korval::push_bar_array(s, bars, 100.0 * std::numbers::pi, bars_steel, false);
    return s;
}

// The section moved by (d, d): outline and bars.
inline ConcreteSection shifted(ConcreteSection s, double d) {
    for (Point& p : s.outer) p = {p.x + d, p.y + d};
    for (korval::Bar& bar : s.bars) {
        bar.x += d;
        bar.y += d;
    }
    return s;
}

inline double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace rc_fixtures
