/*
 * Turns a load given in one of three frames into components along the node axes at the centroid.
 * It then samples tau at evenly spaced stations on every wall: the unit-torque flow times the
 * torque, minus the bending flows weighted by the inverse inertia, all over the local thickness.
 * peak_wall_shear_stress chains the flow solve, the sampling and the peak.
 */
#include "shear_stress.hpp"

#include <cmath>
#include <utility>

#include "geometry/principal_axes.hpp"

namespace korval {

namespace {

// The load's components in the node axes at the centroid: (Vx, Vy, T).
struct NodeAxisLoad {
    double vx = 0.0;
    double vy = 0.0;
    double torque = 0.0;
};

NodeAxisLoad in_node_axes(const ThinWallShearFlows& flows, const WallShearLoad& load) {
    double theta = 0.0, x0 = 0.0, y0 = 0.0;
    switch (load.frame.kind) {
        // For brut, the components turn from the principal axes by the folded principal angle;
        // geometrique needs no turn and no offset.
        case EffortFrame::Kind::Brut: theta = folded_principal_angle(flows.ixx, flows.iyy, flows.ixy); break;
        case EffortFrame::Kind::Geometrique: break;
        case EffortFrame::Kind::Section:
            theta = load.frame.angle;
            x0 = load.frame.x0;
            y0 = load.frame.y0;
            break;
    }
    const double c = std::cos(theta), s = std::sin(theta);
    NodeAxisLoad axis;
    axis.vx = c * load.vx - s * load.vy;
    axis.vy = s * load.vx + c * load.vy;
    // Forces acting at (x0, y0) also twist the section about the centroid: x0 = 2 and vy = 5 add
    // 10 to mzz.
    axis.torque = load.mzz + x0 * axis.vy - y0 * axis.vx;
    return axis;
}

}  // namespace

std::vector<WallStress> sample_wall_shear_stress(const ThinWallShearFlows& flows, const WallShearLoad& load,
                                                 std::uint64_t n_samples) {
    const NodeAxisLoad axis = in_node_axes(flows, load);
    const double bx = flows.ixx * axis.vx - flows.ixy * axis.vy;
    const double by = flows.iyy * axis.vy - flows.ixy * axis.vx;
    return sample_walls(flows.wall_table, n_samples, [&](std::size_t w, double s) {
        const auto [q_y, q_x] = wall_shear_flow_at(flows, w, s);
        const double t = flows.wall_table[w].thickness_at(s);
        return (flows.phi[w] * axis.torque - (q_x * bx + q_y * by) / flows.det) / t;
    });
}

double peak_abs_stress(const std::vector<WallStress>& walls) {
    double peak = 0.0;
    for (const WallStress& wall : walls) {
        for (double tau : wall.tau) peak = std::fmax(peak, std::fabs(tau));
    }
    return peak;
}

Result<double> peak_wall_shear_stress(const WallGraph& graph, const WallShearLoad& load, std::uint64_t n_samples) {
    Result<ThinWallShearFlows> flows = solve_shear_flows(graph);
    if (!flows.ok()) return std::move(flows.error());
    return peak_abs_stress(sample_wall_shear_stress(*flows, load, n_samples));
}

}  // namespace korval
