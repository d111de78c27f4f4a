// The finite-element analysis of a composite section: one conforming mesh of all
// regions, one warping solve with every element weighted by its own material,
// and the modulus-weighted warping property set, kept for any number of stress
// load cases.
//
// Units: mm, N, N mm, MPa; a modulus-weighted value has the unit of its plain
// counterpart times MPa.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "composite_section.hpp"
#include "error.hpp"
#include "fea/warping_solve.hpp"
#include "geometry/point.hpp"
#include "geometry/properties.hpp"
#include "mesh/mesh.hpp"
#include "section/warping_properties.hpp"
#include "stress/element_stresses.hpp"
#include "stress/stress_constants.hpp"

namespace korval {

// The single-material property set computed with modulus weights (j is the
// E-weighted torsion constant ej, cw the warping constant egamma, the a_* shear
// areas E-weighted; the shear centres do not depend on the moduli), then gj. When
// the Poisson's ratios differ, everything but ej is that of the actual shear
// moduli (ShearModulusSolve).
struct CompositeWarpingResults {
    WarpingResults weighted;
    double gj = 0.0;  // torsional rigidity of the actual shear-modulus distribution, N mm^2
};

// Never changed once built; shares nothing with the CompositeSection. Node order
// of `centred_nodes` and of every list of `solution` is that of mesh.nodes; the
// per-element lists follow mesh.elements.
struct CompositeSolvedSection {
    Mesh mesh;                                  // global frame; regions index region_names
    std::vector<Point> centred_nodes;           // nodes minus the modulus-weighted centroid
    WarpingSolution solution;                   // the modulus-weighted solve
    std::vector<double> element_moduli;         // E of each element's region
    std::vector<double> element_poissons_ratios;
    std::vector<std::string> region_names;      // material names, in region order
    StressConstants constants;                  // modulus-weighted, j = ej, nu = nu_eff
    CompositeResults composite;                 // copy of the section's properties
    CompositeWarpingResults warping;
    // Set when the regions' Poisson's ratios differ: the shear stresses come from
    // the shear-modulus-weighted solve (see ShearModulusWeighting).
    std::optional<ShearModulusWeighting> shear_modulus;
};

// The moments a modulus-weighted solve divides by: area ea, the modulus-weighted
// centroid and centroidal second moments.
PolygonMoments modulus_weighted_moments(const CompositeResults& results);

// Maximum element areas of a composite mesh: max_area 1.0 (unused, each region has
// its own), minimum angle 30 degrees, at least 200000 added vertices.
MeshOptions composite_mesh_options();

// One maximum element area per region, else "unsupported operation:
// region_mesh_sizes has <n> values for <m> regions".
Status check_region_mesh_sizes(const CompositeSection& section, std::span<const double> region_mesh_sizes);

// Mesh, solve, centre, integrate; then gj: ga ej / ea when every region's
// Poisson's ratio is within 1e-12 of region 0's, otherwise a second solve weighted
// by the shear moduli, which also gives the shear functions, the warping function
// of every property but ej, and the shear stresses. Errors of the mesher, of
// either solve ("singular warping system: " for regions in separate pieces or a
// matrix that is not positive-definite) and of the properties are returned
// unchanged. The sizes must match the regions (check_region_mesh_sizes). The
// interpreter lock may be released around it.
Result<CompositeSolvedSection> analyze_composite_section(const CompositeSection& section,
                                                         std::span<const double> region_mesh_sizes,
                                                         const MeshOptions& options);

}  // namespace korval
