// The cross-section analysis of a wall graph: uniform torsion, shear flows with
// shear areas and shear centre, sectorial properties. Purely geometric: wall
// materials are not read.
#pragma once

#include <array>
#include <vector>

#include "error.hpp"
#include "graph.hpp"
#include "sectorial.hpp"
#include "shear.hpp"
#include "torsion.hpp"

namespace korval {

// Units: mm, mm^2, mm^4, mm^6.
struct ThinWallResults {
    std::array<double, 2> shear_centre{};  // (x_s, y_s) relative to the mid-line centroid
    double k0 = 0.0;
    double k1 = 0.0;
    double k = 0.0;
    std::array<double, 2> a_red{};  // (a_sx, a_sy)
    double a_sxy = 0.0;
    double i_omega = 0.0;
    std::vector<double> i_omega_k;  // per wall
    double s_omega = 0.0;
    double ic = 0.0;
    std::vector<double> phi;    // per wall, 1/mm^2
    std::vector<double> b_k;    // per wall, mm^2
    std::vector<double> omega;  // per node, mm^2
};

Result<ThinWallResults> analyze_thin_wall(const WallGraph& graph);

}  // namespace korval
