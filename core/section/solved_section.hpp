// The analysis of a single-material section: mesh it once, solve the warping and
// shear problems once, integrate the property set, and keep everything later
// queries (stresses, mesh arrays) need.
#pragma once

#include <vector>

#include "error.hpp"
#include "fea/warping_solve.hpp"
#include "geometry/point.hpp"
#include "geometry/polygon.hpp"
#include "geometry/properties.hpp"
#include "mesh/mesh.hpp"
#include "section.hpp"
#include "warping_properties.hpp"

namespace korval {

// Never changed once built; shares nothing with the Section it came from. Node
// order of `centred_nodes` and of every list of `solution` is that of mesh.nodes.
struct SolvedSection {
    Geometry geometry;                // a copy of the section's geometry
    Mesh mesh;                        // node coordinates in the geometry's (global) frame
    std::vector<Point> centred_nodes; // mesh nodes minus the exact centroid
    WarpingSolution solution;
    PolygonMoments moments;           // exact, mesh-free area properties
    GeometricResults geometric;       // mesh-free elastic properties
    WarpingResults warping;
    double poissons_ratio = 0.0;      // the material's, 0.0 without a material
};

// The meshing options of an analysis: maximum element area `mesh_size` (mm^2),
// minimum angle 30 degrees, at least 200000 added vertices allowed (the mesher
// raises the cap to 4 area / mesh_size for fine meshes).
MeshOptions analysis_mesh_options(double mesh_size);

// Mesh, solve, centre, integrate. Errors of the mesher ("degenerate polygon: ",
// "mesh refinement did not converge: ", "empty mesh: "), of the solve ("empty
// mesh: ", "singular warping system: " for a disjoint section or a matrix that is
// not positive-definite) and of the properties ("singular warping system: ") are
// returned unchanged. The interpreter lock may be released around it.
Result<SolvedSection> analyze_section(const Section& section, const MeshOptions& options);

// The analysis on a mesh of the section already made (the steps after meshing), in
// the frame of `mesh.reference`; the mesh is kept in the global frame.
Result<SolvedSection> solve_meshed_section(const Section& section, LocalMesh mesh);

}  // namespace korval
