/*
 * Builds the principal sectorial coordinate about the shear centre and integrates it over the
 * walls. sectorial_properties fills a SectorialContext with each wall's length and swept area
 * about the pole, plus pointers to the graph and the torsion flows. Each wall's increment then
 * feeds walk_nodal_omega, which fixes the node values from node 0, and sectorial_coordinate_at
 * evaluates the coordinate along a wall at the Gauss stations. The area mean is subtracted last.
 */
#include "sectorial.hpp"

#include <limits>

namespace korval {

std::vector<double> walk_nodal_omega(const WallGraph& graph, const std::vector<double>& increments) {
    const NodeAdjacency adjacency = node_adjacency(graph);
    // A node that no wall reaches keeps NaN.
    std::vector<double> omega(graph.nodes.size(), std::numeric_limits<double>::quiet_NaN());
    std::vector<bool> set(graph.nodes.size(), false);
    std::vector<std::size_t> queue{0};
    omega[0] = 0.0;
    set[0] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::size_t g = queue[head];
        for (std::size_t w : adjacency.of(g)) {
            const Wall& wall = graph.walls[w];
            const bool starts = wall.i == g;
            const std::size_t other = starts ? wall.j : wall.i;
            if (set[other]) continue;
            // Walking a wall against its sense subtracts: an increment of 5 on a wall from node 2
            // to node 0 gives node 2 the value -5.
            omega[other] = starts ? omega[g] + increments[w] : omega[g] - increments[w];
            set[other] = true;
            queue.push_back(other);
        }
    }
    return omega;
}

double sectorial_coordinate_at(const SectorialContext& context, std::size_t w, double s) {
    const WallGraph& graph = *context.graph;
    check_index(w, graph.walls.size());
    const Wall& wall = graph.walls[w];
    const double length = context.length[w];
    const double f = wall_ds_over_t_to(wall, length, s);
    // At s = L this is omega_i plus the wall's increment from sectorial_properties, the step
    // walk_nodal_omega takes to node j.
    return context.nodal_omega[wall.i] + (context.swept[w] / length) * s - context.k * (*context.phi)[w] * f;
}

SectorialProperties sectorial_properties(const WallGraph& graph, const UniformTorsion& torsion,
                                         const ShearAreasAndCentre& areas) {
    const WallGraphProperties properties = wall_graph_properties(graph);
    const Point pole{areas.x_s, areas.y_s};
    const std::size_t m = graph.walls.size();
    SectorialContext context;
    context.graph = &graph;
    context.k = torsion.k;
    context.phi = &torsion.phi;
    context.length.resize(m);
    context.swept.resize(m);
    std::vector<double> increments(m);
    for (std::size_t w = 0; w < m; ++w) {
        context.swept[w] = wall_swept_area(graph, properties, w, pole);
        const double ds_over_t = wall_ds_over_t(graph, w);
        context.length[w] = wall_length(graph, w);
        increments[w] = context.swept[w] - ds_over_t * torsion.k * torsion.phi[w];
    }
    context.nodal_omega = walk_nodal_omega(graph, increments);

    // Each wall integral by the five-point rule on [0, L]. Omega at the rule's stations
    // is evaluated once for the three integrals (a logarithm a station on tapered walls).
    constexpr std::size_t stations = kGaussStations.size();
    std::vector<double> omega_at(m * stations);
    for (std::size_t w = 0; w < m; ++w) {
        for (std::size_t k = 0; k < stations; ++k) {
            omega_at[w * stations + k] = sectorial_coordinate_at(context, w, kGaussStations[k] * context.length[w]);
        }
    }
    auto integrate = [&](std::size_t w, auto&& integrand) {
        const Wall& wall = graph.walls[w];
        const double length = context.length[w];
        double sum = 0.0;
        for (std::size_t k = 0; k < stations; ++k) {
            const double s = kGaussStations[k] * length;
            // Thickness interpolated linearly at the station, so each point is weighted by t.
            const double t = wall.t_i + (wall.t_j - wall.t_i) * s / length;
            // Stations are fractions of L, so each weight is scaled by the length.
            sum += kGaussWeights[k] * length * integrand(omega_at[w * stations + k]) * t;
        }
        return sum;
    };
    double first = 0.0;
    for (std::size_t w = 0; w < m; ++w) first += integrate(w, [](double omega) { return omega; });
    // Subtracting this mean makes s_omega vanish to rounding.
    const double mean = first / properties.area;

    SectorialProperties result;
    result.i_omega_k.resize(m);
    for (std::size_t w = 0; w < m; ++w) {
        result.i_omega_k[w] = integrate(w, [mean](double omega) { return (omega - mean) * (omega - mean); });
        result.s_omega += integrate(w, [mean](double omega) { return omega - mean; });
        // 2A / L is the signed distance from the pole to the wall's line. A wall from (-1, 2) to
        // (1, 2) relative to the pole sweeps -4 over length 2, an arm of -2 that squares to 4.
        const double arm = context.swept[w] / context.length[w];
        result.ic += wall_area(graph, w) * (arm * arm);
    }
    for (double value : result.i_omega_k) result.i_omega += value;
    result.omega.resize(graph.nodes.size());
    for (std::size_t k = 0; k < result.omega.size(); ++k) result.omega[k] = context.nodal_omega[k] - mean;
    return result;
}

Result<SectorialProperties> sectorial_properties(const WallGraph& graph) {
    Result<ThinWallSolution> solution = solve_thin_wall(graph);
    // The solve's error is passed on unchanged.
    if (!solution.ok()) return std::move(solution.error());
    return sectorial_properties(graph, solution->torsion, solution->areas);
}

}  // namespace korval
