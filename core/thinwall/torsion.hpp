// Uniform (Saint-Venant) torsion of a wall graph, open walls and closed cells
// together: the torsion constant, its split, and the flows of a unit torque.
#pragma once

#include <span>
#include <vector>

#include "cells.hpp"
#include "error.hpp"
#include "graph.hpp"

namespace korval {

struct UniformTorsion {
    std::vector<double> phi;  // per wall: flow under a unit torque, 1/mm^2, positive from i to j
    std::vector<double> b_k;  // per wall: doubled swept area about the wall-area centroid, mm^2
    double k0 = 0.0;          // J_open, the sum of the walls' t^3/3 terms, mm^4
    double k1 = 0.0;          // J_closed = K - J_open, mm^4
    double k = 0.0;           // the torsion constant K, mm^4
};

// The torsion problem on a copy of the graph centred on its wall-area centroid and
// scaled to unit radius, as every form of the solve poses it. With `shear_ratio`
// (per wall, its shear modulus over the reference's) each wall's open term counts
// times its ratio and its compliance ds / t over it: the constant and flows of walls
// of different shear moduli, relative to the reference modulus. Empty: one modulus.
struct ScaledTorsionProblem {
    WallGraph scaled;
    double c = 1.0;                  // the scale, 1 / R (1 when R = 0)
    double j_open = 0.0;             // scaled
    std::vector<double> swept;       // per wall: 2A about the copy's wall-area centroid
    std::vector<double> ds_over_t;   // per wall, over its shear ratio
};
ScaledTorsionProblem scaled_torsion_problem(const WallGraph& graph, std::span<const double> shear_ratio = {});

// The solution back in the graph's units from the scaled unit-torque flows and the
// scaled K; fails with "uniform torsion: degenerate twist (eta ~ 0)" when the twist
// variable eta = -1 / K is zero or not finite.
Result<UniformTorsion> unscaled_torsion(const ScaledTorsionProblem& problem, std::vector<double> flows,
                                        double k_scaled);

// Least complementary energy of the wall flows and the open walls' twist under a
// unit torque, solved over the cells of `basis` on a copy of the graph centred on
// its wall-area centroid and scaled to unit radius (the dense solver's threshold is
// absolute below 1). Fails with "singular warping system: " and the solver's
// detail, or "uniform torsion: degenerate twist (eta ~ 0)" when K is zero or not
// finite. `shear_ratio` as for `scaled_torsion_problem`.
Result<UniformTorsion> solve_uniform_torsion(const WallGraph& graph, const CellBasis& basis,
                                             std::span<const double> shear_ratio = {});
Result<UniformTorsion> solve_uniform_torsion(const WallGraph& graph);

}  // namespace korval
