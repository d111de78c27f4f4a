// Section resultants of a strain plane and their derivatives (the section
// tangent), by a mesh-free integrator: each concrete ring is cut into strain
// bands on which its law is smooth, each band fanned into triangles and
// integrated with a six-point rule; bars and tendons are point areas.
//
// Every solver evaluates a section through `section_forces_with_tendons` (or the
// prepared `layout_forces`), so the tangent it returns is their Newton matrix.
#pragma once

#include <span>
#include <vector>

#include "concrete_section.hpp"
#include "prestress.hpp"

namespace korval {

// Strain at (x, y) is eps0 + chi_x x + chi_y y, section coordinates, tension positive.
struct StrainPlane {
    double eps0 = 0.0;
    double chi_x = 0.0;  // 1/mm
    double chi_y = 0.0;  // 1/mm
};

// The plane's strain at (x, y), tension positive.
inline double strain_at(const StrainPlane& plane, double x, double y) {
    return plane.eps0 + plane.chi_x * x + plane.chi_y * y;
}

// k_* = integrals of E_t {1, x, y, x^2, x y, y^2} dA; n = integral sigma dA,
// s_x = integral sigma x dA (m_y), s_y = integral sigma y dA (m_x).
struct SectionTangent {
    double k_00 = 0.0, k_0x = 0.0, k_0y = 0.0, k_xx = 0.0, k_xy = 0.0, k_yy = 0.0;
    double n = 0.0, s_x = 0.0, s_y = 0.0;
};

// One concrete ring with the law it adds (+1) or removes (-1).
struct ConcreteLayer {
    std::span<const Point> ring;
    double sign = 1.0;
    const ConcreteMaterial* law = nullptr;
};

struct SteelPoint {
    Point at;
    double area = 0.0;
    bool confined = false;
    const SteelMaterial* steel = nullptr;
};

struct TendonPoint {
    Point at;
    double area = 0.0;
    double direction = 1.0;  // sqrt(max(0, 1 - alpha_y^2 - alpha_z^2))
    const StrandMaterial* strand = nullptr;
};

// A section as the integrator reads it: rings and materials referenced from the
// section (or from a rotated copy of its coordinates), the law of each ring
// resolved once. `reference` is the point the sums are taken about before they
// are moved to the origin, so far-off sections keep their digits.
struct SectionLayout {
    Point reference;
    std::vector<ConcreteLayer> layers;
    std::vector<SteelPoint> bars;
    std::vector<TendonPoint> tendons;
};

// Layers in order: outline (+ base), holes (- the law of the smallest region
// holding the hole, else the base), then for each region (+ its law) and (- the
// law of its container, else the base). A point on a ring's boundary counts as
// inside it; of two regions holding each other the earlier contains the later.
SectionLayout section_layout(const ConcreteSection& section);
// The same into an existing layout, reusing its storage.
void fill_section_layout(const ConcreteSection& section, SectionLayout& layout);

// The centre of the box of the ring's finite points; the origin when it has none.
Point reference_point(std::span<const Point> ring);

SectionTangent layout_forces(const SectionLayout& layout, const StrainPlane& plane,
                             std::span<const TendonPrestrain> prestrains);
// The same sums about the layout's reference point, before the move to the origin:
// moments and tangent of a far-off section keep their digits there.
SectionTangent layout_forces_local(const SectionLayout& layout, const StrainPlane& plane,
                                   std::span<const TendonPrestrain> prestrains);
// Adds sums taken about `r` to `into`, moved to the origin.
void add_moved(const SectionTangent& local, Point r, SectionTangent& into);

// Concrete and bars; tendons take no part.
SectionTangent section_forces_tangent(const ConcreteSection& section, const StrainPlane& plane);
// Concrete, bars, and the tendons that have a prestrain (none for an empty list).
SectionTangent section_forces_with_tendons(const ConcreteSection& section, const StrainPlane& plane,
                                           std::span<const TendonPrestrain> prestrains);

// Adds sign times the ring's contribution under the material's law.
void integrate_concrete_polygon(std::span<const Point> ring, double sign, const StrainPlane& plane,
                                const ConcreteMaterial& material, SectionTangent& accumulator);

}  // namespace korval
