// Sectorial properties about the shear centre: the principal sectorial coordinate
// (single-valued on closed cells through the unit-torque flows, zero-mean), the
// warping constant and the polar moment of the wall areas about the pole.
//
// Units: sectorial coordinates mm^2, I_omega mm^6, S_omega and Ic mm^4.
#pragma once

#include <vector>

#include "error.hpp"
#include "graph.hpp"
#include "shear.hpp"
#include "torsion.hpp"

namespace korval {

struct SectorialProperties {
    std::vector<double> i_omega_k;  // per wall: integral of (omega - mean)^2 t ds
    std::vector<double> omega;      // per node: principal sectorial coordinate
    double i_omega = 0.0;           // the sum of i_omega_k in wall order
    double s_omega = 0.0;           // integral of (omega - mean) t ds: zero to rounding
    double ic = 0.0;                // wall areas times squared distances from the pole to their lines
};

// What the sectorial coordinate along a wall is made of, before the mean is taken.
struct SectorialContext {
    const WallGraph* graph = nullptr;
    std::vector<double> length;       // per wall
    std::vector<double> swept;        // per wall: 2A about the pole
    std::vector<double> nodal_omega;  // per node, before the mean is subtracted
    double k = 0.0;                   // torsion constant
    const std::vector<double>* phi = nullptr;  // unit-torque flows
};

// omega_i + (2A / L) s - K phi F(s), F the integral of ds / t from the start:
// logarithmic in s on a tapered wall.
double sectorial_coordinate_at(const SectorialContext& context, std::size_t w, double s);

// Nodal sectorial coordinates from 0 at node 0, each wall adding its increment from
// its start to its end: breadth-first, each node's walls in wall order, a node taking
// its value from the first wall that reaches it. The increments close on every cell,
// so the order does not change the values.
std::vector<double> walk_nodal_omega(const WallGraph& graph, const std::vector<double>& increments);

// About the shear centre (x_s, y_s) of `areas`, relative to the mid-line centroid.
SectorialProperties sectorial_properties(const WallGraph& graph, const UniformTorsion& torsion,
                                         const ShearAreasAndCentre& areas);
// Solving the torsion and the flows first; their first error is returned.
Result<SectorialProperties> sectorial_properties(const WallGraph& graph);

}  // namespace korval
