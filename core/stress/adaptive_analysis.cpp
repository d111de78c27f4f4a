/*
 * Runs rounds of meshing, solving and refining for one section, keeping each round's solved
 * section and torsion constant J for comparison with the next round. The warping-error indicators
 * of a round add vertices to extra_points, which is passed to every later meshing call, so the
 * vertex set only grows.
 */
#include "adaptive_analysis.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "warping_error.hpp"

namespace korval {

Result<SolvedSection> analyze_section_adaptive(const Section& section, double initial_mesh_size,
                                               double target_rel, std::uint64_t max_iters) {
    const MeshOptions options = analysis_mesh_options(initial_mesh_size);
    std::vector<Point> extra_points;
    std::optional<SolvedSection> best;
    double j_previous = std::numeric_limits<double>::quiet_NaN();
    // A request for zero rounds still runs one round.
    const std::uint64_t rounds = max_iters == 0 ? 1 : max_iters;
    for (std::uint64_t round = 0; round < rounds; ++round) {
        Result<LocalMesh> mesh = mesh_geometry_local(section.geometry, options, extra_points);
        if (!mesh.ok()) return std::move(mesh).error();
        Result<SolvedSection> candidate = solve_meshed_section(section, std::move(mesh).value());
        if (!candidate.ok()) return std::move(candidate).error();
        const double j = candidate->warping.j;
        // Example: with target_rel 1e-3, J = 100.0 after 99.95 converges, since 0.05 <= 0.1. In
        // the first round j_previous is NaN, so the test fails.
        if (std::isfinite(j_previous) && std::fabs(j) * target_rel >= std::fabs(j - j_previous)) {
            return candidate;
        }
        // The estimate is only needed when another round follows.
        if (round + 1 < rounds) {
            const SolvedSection& s = candidate.value();
            const std::vector<double> indicators =
                warping_error_indicators(s.mesh.elements, s.centred_nodes, s.solution.omega);
            append_refinement_points(s.mesh.elements, s.mesh.nodes, indicators, extra_points);
        }
        best = std::move(candidate).value();
        j_previous = j;
    }
    if (!best) return engine_error(EngineErrorKind::EmptyMesh, "adaptive: no mesh produced");
    return std::move(*best);
}

}  // namespace korval
