// A composite (multi-material) section: its material regions resolved into
// disjoint, conforming regions, and their transformed-section properties.
//
// Units: mm, mm^2, N, N mm, MPa. Every e_* value is a raw modulus-weighted
// rigidity, the sum over the regions of E_i times the plain quantity (ea in N,
// second moments in N mm^2, section moduli in N mm); dividing it by a reference
// modulus gives the equivalent single-material value.
#pragma once

#include <span>
#include <vector>

#include "error.hpp"
#include "geometry/material.hpp"
#include "geometry/measures.hpp"

namespace korval {

// The transformed-section properties, in this order (25 values). No denominator
// is guarded: a zero ea, ga, area or distance to the box gives inf or NaN.
struct CompositeResults {
    double area = 0.0;          // sum A_i, mm^2
    double ea = 0.0;            // sum E_i A_i, N
    double ga = 0.0;            // sum G_i A_i, G_i = E_i / (2 (1 + nu_i))
    double mass = 0.0;          // sum rho_i A_i, mass per unit length
    double cx = 0.0;            // modulus-weighted centroid, mm
    double cy = 0.0;
    double e_ixx_o = 0.0;       // about the coordinate origin
    double e_iyy_o = 0.0;
    double e_ixy_o = 0.0;
    double e_ixx_c = 0.0;       // about (cx, cy)
    double e_iyy_c = 0.0;
    double e_ixy_c = 0.0;
    double e_i11 = 0.0;         // principal values
    double e_i22 = 0.0;
    double phi_deg = 0.0;       // 0.5 atan2(-2 e_ixy_c, e_ixx_c - e_iyy_c), degrees
    double e_zxx_plus = 0.0;    // e_ixx_c / (y_max - cy), box of composite_bounds
    double e_zxx_minus = 0.0;   // e_ixx_c / (cy - y_min)
    double e_zyy_plus = 0.0;    // e_iyy_c / (x_max - cx)
    double e_zyy_minus = 0.0;   // e_iyy_c / (cx - x_min)
    double rx = 0.0;            // sqrt(e_ixx_c / ea), mm
    double ry = 0.0;            // sqrt(e_iyy_c / ea)
    double e_eff = 0.0;         // ea / area, MPa
    double g_eff = 0.0;         // ga / area
    double nu_eff = 0.0;        // ea / (2 ga) - 1
    double perimeter = 0.0;     // outline of the union of the regions, mm
};

// Immutable once built. A region's position in `regions` is its region index in
// every composite analysis (mesh sizes, element regions, per-region stresses).
struct CompositeSection {
    std::vector<MaterialRegion> regions;  // resolved: disjoint, conforming, never empty
    CompositeResults results;
};

// Resolves the regions (later regions win where they overlap; see
// resolve_composite_regions, whose errors are returned unchanged), then
// integrates their properties.
Result<CompositeSection> build_composite_section(CompoundGeometry compound);

// Sums region by region in list order, about composite_reference; `regions` must
// not be empty.
CompositeResults composite_properties(std::span<const MaterialRegion> regions);

// The regions' common reference point of sums: box_reference of composite_bounds
// (geometry/local_frame.hpp).
Point composite_reference(std::span<const MaterialRegion> regions);

// The modulus-weighted centroid relative to `reference`, from the same sums.
Point composite_centroid_about(std::span<const MaterialRegion> regions, Point reference);

// Box of every exterior ring point of every region. An empty list, or a region
// without exterior points, is an internal failure.
Bounds composite_bounds(std::span<const MaterialRegion> regions);

}  // namespace korval
