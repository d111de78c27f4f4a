// Small concrete sections shared by the engine tests of the concrete section.
#pragma once

#include <cmath>
#include <numbers>

#include "rc/concrete_section.hpp"

namespace rc_fixtures {

using korval::ConcreteMaterial;
using korval::ConcreteSection;
using korval::Contour;
using korval::Point;

inline Contour rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline ConcreteMaterial concrete(double f_ck, std::uint8_t law = 0) {
    ConcreteMaterial m = korval::eurocode_concrete(f_ck, 1.5, 1.0);
    m.law = law;
    korval::rebuild_concrete_law(m);
    return m;
}

// 300 x 500 rectangle of C30 with three bars of 100 pi mm^2 at y = 50.
inline ConcreteSection beam(std::uint8_t law = 0, korval::SteelMaterial steel = korval::eurocode_steel(500.0, 1.15, false)) {
    ConcreteSection s = korval::make_concrete_section(rectangle(0, 0, 300, 500), concrete(30.0, law));
    const Point bars[] = {{50, 50}, {150, 50}, {250, 50}};
    korval::push_bar_array(s, bars, 100.0 * std::numbers::pi, steel, false);
    return s;
}

inline double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace rc_fixtures
