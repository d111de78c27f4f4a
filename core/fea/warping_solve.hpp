// The St-Venant warping function and the two shear functions of a cross-section,
// solved on a Tri6 mesh: one sparse symmetric matrix, assembled once, node 0
// pinned to fix the free constant, factorised once, solved for three right-hand
// sides.
//
// Coordinates enter relative to the centroid of the moments record. Per-element
// weights are elastic moduli in a composite section and 1.0 for a single material;
// they scale the matrix and the loads alike.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"
#include "geometry/properties.hpp"
#include "mesh/mesh.hpp"
#include "cholmod_adapter.hpp"
#include "sparse_lower.hpp"

namespace korval {

// One value per mesh node, in node order.
struct WarpingSolution {
    std::vector<double> omega;         // warping function (mm^2); 0 at node 0
    std::vector<double> psi;           // shear function driven by vx; 0 at node 0
    std::vector<double> phi;           // shear function driven by vy; 0 at node 0
    std::vector<double> torsion_load;  // assembled torsion load, before pinning
};

// The assembled system, as handed to the factorisation.
struct WarpingSystem {
    // Lower triangle; node 0 pinned: column 0 holds only its diagonal, 1.0.
    fea::LowerCscMatrix stiffness;
    // As assembled, entry 0 included; the solve zeroes entry 0 of copies.
    std::vector<double> torsion_load;
    std::vector<double> psi_load;
    std::vector<double> phi_load;
};

// Node coordinates minus (cx, cy).
std::vector<Point> centred_nodes(std::span<const Point> nodes, double cx, double cy);

// Element terms on the worker pool, gathered in element order: the result does not
// depend on the number of threads. `centred` holds the node coordinates relative
// to the centroid; only the second moments of `moments` are read. Node indices out
// of range or weight lists shorter than the element list are internal failures.
WarpingSystem assemble_warping_system(std::span<const Tri6> elements, std::span<const Point> centred,
                                      std::span<const double> modulus_weights,
                                      std::span<const double> poissons_ratios, const PolygonMoments& moments);

// Errors: "empty mesh: " (no nodes); "singular warping system: " for a mesh whose
// nodes form two or more connected components, or a matrix the factorisation
// refuses (not positive-definite, out of memory).
Result<WarpingSolution> solve_warping_system(const Mesh& mesh, const PolygonMoments& moments,
                                             std::span<const double> modulus_weights,
                                             std::span<const double> poissons_ratios);

// Solves of one mesh under several weightings (a composite section's modulus and
// shear-modulus weights): every solve is solve_warping_system's, with its errors,
// but the fill-reducing ordering is computed once, at the first solve that
// factorises, and later solves only refactorise. The mesh must outlive the solver.
class WarpingSolver {
public:
    explicit WarpingSolver(const Mesh& mesh);

    Result<WarpingSolution> solve(const PolygonMoments& moments, std::span<const double> modulus_weights,
                                  std::span<const double> poissons_ratios);

private:
    const Mesh& mesh_;
    std::optional<fea::CholeskyFactor> factor_;  // after the first factorisation
};

// A single material: every weight 1.0, every element's Poisson's ratio `nu`.
Result<WarpingSolution> solve_warping_system_homogeneous(const Mesh& mesh, const PolygonMoments& moments,
                                                         double nu);

}  // namespace korval
