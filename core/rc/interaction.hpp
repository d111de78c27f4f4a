// Axial force / bending moment interaction diagrams of a section for one
// orientation of the neutral axis, sampled as points (N, M) sorted by N, and the
// capacity and utilisation queries on them (linear interpolation in N).
//
// Forces in N, moments in N mm, tension positive; M is a moment magnitude.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "concrete_section.hpp"
#include "prestress.hpp"

namespace korval {

struct MomentInteraction {
    std::vector<double> n;  // strictly increasing after the merge
    std::vector<double> m;  // moment magnitude at each n
};

// Both diagrams go on past the neutral axis at the bottom of the outline with the
// wholly compressed planes of the pivot-C rule (as ultimate bending turns them) up
// to the uniform plane -eps_c, the compression end, which carries its own moment
// about the diagram's reference point: max(n_points, 8) / 4 planes and at least 8,
// with the planes where a bar or tendon reaches a break strain of its law.
// Over the whole sweep, wherever the moment turns by more than a right angle
// between neighbouring planes, the plane of least moment between them is added.

// The plastic surface: the concrete at its crushing strain at the top of the
// outline (the largest y' = cos theta y - sin theta x) and the neutral axis at
// max(n_points, 8) depths log-spaced from d/50 to d, steel without strain cut-off,
// tendons through `prestrains`; moments about the origin. The tension end is the
// uniform plane at the governing usable (or yield) strain with a moment of 0.
MomentInteraction moment_interaction_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points,
                                             std::span<const TendonPrestrain> prestrains);

// The bounded-strain diagram: max(n_points, 8) neutral-axis levels at equal steps
// from the bottom of the outline to a quarter of its depth above the top, each
// plane scaled so that the concrete stays within eps_cu and every bar within
// +-eps_ud; a step whose axial force jumps by more than twice the wider of its
// neighbours' is split into equal levels; no tendons, moments about the gross
// centroid.
MomentInteraction bounded_strain_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points);

// The moment capacity at axial force n: 0 outside [n.front(), n.back()] and for
// fewer than two points.
double interaction_capacity_at(const MomentInteraction& diagram, double n);

// Whether n lies in [n.front(), n.back()]; never for an empty diagram or a NaN n.
// No state of the section carries an axial force outside that range, so the three
// queries below report such a point outside whatever its moment, 0 included.
bool interaction_covers(const MomentInteraction& diagram, double n);

// |m| <= capacity(n), widened by 1e-9 of the largest moment of the diagram.
bool interaction_point_inside(const MomentInteraction& diagram, double n, double m);
// |m| - capacity(n); where the capacity is not positive, 0 for m = 0 and +inf else.
double interaction_delta_m(const MomentInteraction& diagram, double n, double m);
// |m| / capacity(n); 0 for m = 0 (capacity not evaluated), +inf where the capacity
// is not positive.
double interaction_utilization(const MomentInteraction& diagram, double n, double m);

}  // namespace korval
