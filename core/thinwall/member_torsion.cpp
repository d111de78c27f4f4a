/*
 * Finds the member's Saint-Venant torsion constant relative to a reference shear modulus. Each
 * wall gets its ratio G_w / G. One common ratio scales the section's K and K1 and keeps its flows.
 * Differing ratios re-solve the uniform torsion with the ratios as weights. A ratio that is not
 * finite and positive, or a failed solve, leaves k and k1 NaN.
 */
#include "member_torsion.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "torsion.hpp"

namespace korval {

double wall_shear_ratio(const WallGraph& graph, std::size_t w, const Material& reference) {
    if (graph.wall_materials.empty()) return 1.0;
    const std::optional<Material>& own = graph.wall_materials.at(w);
    return own ? shear_modulus(*own) / shear_modulus(reference) : 1.0;
}

MemberTorsion member_torsion(const WallGraph& graph, const ThinWallResults& results, const Material& reference) {
    const std::size_t m = graph.walls.size();
    MemberTorsion torsion;
    torsion.shear_ratio.resize(m);
    bool usable = true;
    for (std::size_t w = 0; w < m; ++w) {
        const double ratio = wall_shear_ratio(graph, w, reference);
        torsion.shear_ratio[w] = ratio;
        usable = usable && std::isfinite(ratio) && ratio > 0.0;
        // Compared with the first ratio exactly, so ratios 1, 1, 0.5 set it at wall 2. A NaN ratio
        // also sets it, which is why the early return below clears it.
        torsion.mixed = torsion.mixed || ratio != torsion.shear_ratio[0];
    }
    torsion.phi = results.phi;
    // No stiffness to speak of: the member refuses a K* without a value.
    auto without_stiffness = [&torsion] {
        torsion.k = torsion.k1 = std::numeric_limits<double>::quiet_NaN();
        return torsion;
    };
    if (!usable) {
        torsion.mixed = false;  // nothing to weight
        return without_stiffness();
    }
    if (!torsion.mixed) {
        torsion.k = torsion.shear_ratio[0] * results.k;
        torsion.k1 = torsion.shear_ratio[0] * results.k1;
        return torsion;
    }
    Result<UniformTorsion> solved = solve_uniform_torsion(graph, cell_basis(graph), torsion.shear_ratio);
    if (!solved.ok()) return without_stiffness();
    torsion.phi = std::move(solved->phi);
    torsion.k = solved->k;
    torsion.k1 = solved->k1;
    return torsion;
}

}  // namespace korval
