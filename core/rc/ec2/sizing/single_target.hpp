// Single-target reinforcement sizing: one common factor s scales every bar of the
// section, searched (doubling, then bisection from 0) until the ultimate moment
// capacity at the given neutral-axis angle and axial force meets the target
// moment, both about the gross centroid; then scaled further until the section's
// biaxial diagram at that force holds the target. Areas in mm^2, moments in N mm,
// the angle in radians.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "error.hpp"
#include "rc/prestress.hpp"

namespace korval {

struct SizingResult {
    std::vector<double> areas;  // one per bar, in bar order
    double total = 0.0;         // their sum in bar order
    std::uint64_t bisection_steps = 0;  // index of the last bisection step
};

// The moment magnitude about `reference` of the ultimate bending of `work` with
// every bar i set to max(w_i s, 0); 0 when that solve fails. Rewrites the bar
// areas of `work`.
double scaled_moment_capacity(ConcreteSection& work, std::span<const double> weights, double scale, double theta,
                              double n, Point reference, std::span<const TendonPrestrain> prestrains);

// `target` in analysis order [n, m_y, m_x], moments about the origin: the sizing
// takes the axial force and the moment's magnitude about the gross centroid at the
// angle `theta`, the check the target itself. Tendons carry no
// force.
Result<SizingResult> size_reinforcement_plain(const ConcreteSection& section, std::array<double, 3> target,
                                              double theta);
// The same with the tendons and their prestrains under the state.
Result<SizingResult> size_reinforcement_prestressed(const ConcreteSection& section, std::array<double, 3> target,
                                                    double theta, const PrestressState& prestress);

}  // namespace korval
