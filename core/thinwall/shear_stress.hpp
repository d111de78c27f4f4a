// Mid-fibre shear stress along the walls under shear forces and a torque:
// tau(s) = q(s) / t(s), the flows of the unit solutions scaled by the loads.
//
// Units: vx, vy in N, mzz in N mm, s in mm, tau in MPa, positive from the wall's
// start node i to its end node j. The through-thickness Saint-Venant stress of open
// walls is not part of these stresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "error.hpp"
#include "graph.hpp"
#include "options.hpp"
#include "shear.hpp"
#include "stations.hpp"

namespace korval {

// One wall's sampled stresses.
struct WallStress {
    std::size_t wall = 0;     // index in the graph
    std::vector<double> s;    // arc-length stations from node i, mm
    std::vector<double> tau;  // stress at each station, MPa
};

// The torsor, in the frame that `frame` names: brut gives (vx, vy) along the gross
// principal axes, geometrique and section along the node axes.
struct WallShearLoad {
    EffortFrame frame;
    double vx = 0.0;
    double vy = 0.0;
    double mzz = 0.0;  // twisting moment about the shear centre
};

// max(n_samples, 2) evenly spaced stations on every wall of `table`, walls in graph
// order, with the stress `stress_at(w, s)` at each. A station count past what memory
// can hold throws std::bad_alloc.
template <class StressAt>
std::vector<WallStress> sample_walls(const std::vector<ShearWallRow>& table, std::uint64_t n_samples,
                                     StressAt&& stress_at) {
    const std::size_t n = allocated_station_count(n_samples);
    std::vector<WallStress> walls(table.size());
    for (std::size_t w = 0; w < walls.size(); ++w) {
        WallStress& record = walls[w];
        record.wall = w;
        record.s.resize(n);
        record.tau.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const double s = station_at(table[w].length, k, n);
            record.s[k] = s;
            record.tau[k] = stress_at(w, s);
        }
    }
    return walls;
}

// max(n_samples, 2) stations per wall, walls in graph order. On a section with
// det = 0 the bending part is infinite or NaN. A station count past what memory can
// hold throws std::bad_alloc.
std::vector<WallStress> sample_wall_shear_stress(const ThinWallShearFlows& flows, const WallShearLoad& load,
                                                 std::uint64_t n_samples);

// The largest |tau| over every wall and station by the NaN-skipping maximum: 0.0
// when no stress is a number, infinity when one is infinite.
double peak_abs_stress(const std::vector<WallStress>& walls);

// The flows solved and sampled, then their peak as above.
Result<double> peak_wall_shear_stress(const WallGraph& graph, const WallShearLoad& load, std::uint64_t n_samples);

}  // namespace korval
