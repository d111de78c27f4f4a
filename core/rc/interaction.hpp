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

// A moment "in the theta sense" is its component along (m_x, m_y) = (-cos theta,
// sin theta), the way compression at the top of the theta planes (the largest y')
// turns: those planes give the largest such component the section carries at their
// axial force, and the planes of theta + pi the smallest.
struct MomentInteraction {
    std::vector<double> n;  // strictly increasing after the merge
    std::vector<double> m;  // moment magnitude at each n
    // The same planes' moments in the theta sense, one per n (the tension end of the
    // plastic surface has its plane's own here, though its magnitude is kept at 0).
    std::vector<double> m_theta;
    // The planes of theta + pi, swept and merged alike: their axial forces, strictly
    // increasing, and their moments in the theta sense. A record without them (made
    // by hand) is read as carrying zero moment wherever it covers n.
    std::vector<double> opposite_n;
    std::vector<double> opposite_m;
};

// Both diagrams go on past the neutral axis at the bottom of the outline with the
// wholly compressed planes of the pivot-C rule (as ultimate bending turns them) up
// to the uniform plane -eps_c, the compression end, which carries its own moment
// about the diagram's reference point: max(n_points, 8) / 4 planes and at least 8,
// with the planes where a bar or tendon reaches a break strain of its law.
// Over the whole sweep, wherever the moment turns by more than a right angle
// between neighbouring planes, the plane of least moment between them is added.
// Each diagram sweeps the planes of theta + pi the same way, for the least moment
// the section carries in the theta sense.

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

// At axial force n the section carries, in the theta sense, the moments between
// c-(n) (the theta + pi planes) and c+(n) (the theta planes), each interpolated
// linearly in n; beyond the range of the theta + pi planes (a sliver at the
// compression end that the theta planes reach further) c- is that of their nearest
// end. Where c-(n) <= 0 <= c+(n) within rounding (1e-9 of the largest moment), zero
// moment is carried, and the queries below treat m as a magnitude measured against
// the magnitude capacity, the interpolated `m`. Where zero is not carried, m is
// signed in the theta sense and measured from the middle of [c-, c+], the only
// start strictly inside what the section carries (as a biaxial diagram measures
// from inside): a moment outside [c-, c+] gets a ratio above 1, one inside at most 1.

// The moment capacity at axial force n: 0 outside [n.front(), n.back()] and for
// fewer than two points; where zero moment is not carried, c+(n) in the theta sense
// (negative where the theta planes turn against it).
double interaction_capacity_at(const MomentInteraction& diagram, double n);

// Whether n lies in [n.front(), n.back()]; never for an empty diagram or a NaN n.
// No state of the section carries an axial force outside that range, so the three
// queries below report such a point outside whatever its moment, 0 included.
bool interaction_covers(const MomentInteraction& diagram, double n);

// Zero carried: |m| <= capacity(n). Not carried: c-(n) <= m <= c+(n). Both widened
// by 1e-9 of the largest moment of the diagram.
bool interaction_point_inside(const MomentInteraction& diagram, double n, double m);
// Zero carried: |m| - capacity(n); where the capacity is not positive, 0 for m = 0
// and +inf else. Not carried: the distance of m from the middle of [c-, c+] less
// that from the middle to the edge on m's side.
double interaction_delta_m(const MomentInteraction& diagram, double n, double m);
// Zero carried: |m| / capacity(n); 0 for m = 0 (capacity not evaluated), +inf where
// the capacity is not positive. Not carried: the ratio of those two distances, at
// most 1 inside [c-, c+] and at least 1 outside; +inf where c- = c+, but 1 for m
// exactly there.
double interaction_utilization(const MomentInteraction& diagram, double n, double m);

}  // namespace korval
