/*
 * Solves the thin-wall problem for a wall graph, derives the sectorial properties from its torsion
 * and shear-area results, and copies or moves all three into one ThinWallResults. A solver error
 * is returned unchanged, and nothing after it runs.
 */
#include "analysis.hpp"

#include <utility>

namespace korval {

Result<ThinWallResults> analyze_thin_wall(const WallGraph& graph) {
    Result<ThinWallSolution> solution = solve_thin_wall(graph);
    if (!solution.ok()) return std::move(solution.error());
    UniformTorsion& torsion = solution->torsion;
    const ShearAreasAndCentre& areas = solution->areas;
    // This runs before phi, b_k and i_omega_k are moved out below, while torsion and sectorial are
    // still whole.
    SectorialProperties sectorial = sectorial_properties(graph, torsion, areas);
    ThinWallResults results;
    results.shear_centre = {areas.x_s, areas.y_s};
    results.k0 = torsion.k0;
    results.k1 = torsion.k1;
    results.k = torsion.k;
    results.a_red = {areas.a_sx, areas.a_sy};
    results.a_sxy = areas.a_sxy;
    results.i_omega = sectorial.i_omega;
    results.i_omega_k = std::move(sectorial.i_omega_k);
    results.s_omega = sectorial.s_omega;
    results.ic = sectorial.ic;
    results.phi = std::move(torsion.phi);
    results.b_k = std::move(torsion.b_k);
    results.omega = std::move(sectorial.omega);
    return results;
}

}  // namespace korval
