// Axial force / bending moment interaction diagrams of a section for one
// orientation of the neutral axis, sampled as points (N, M) sorted by N, and the
// capacity and utilisation queries on them (linear interpolation in N).
//
// Forces in N, moments in N mm, tension positive.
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
// axial force, and the planes of theta + pi the smallest. At each axial force the
// section carries the moments in the theta sense between c-(n) and c+(n).
struct MomentInteraction {
    std::vector<double> n;      // strictly increasing after the merge
    std::vector<double> m;      // c+ at each n: the largest moment carried in the theta sense
    std::vector<double> m_min;  // c- at each n: the least; a record without it reads c- = -c+
};

// Each diagram sweeps two families of planes, those of theta and those of
// theta + pi, each a curve from the tension end to the compression end; at an
// axial force, c+ and c- are the largest and the least moment of the curves'
// crossings there. Both go on past the neutral axis at the bottom of the outline
// with the wholly compressed planes of the pivot-C rule (as ultimate bending turns
// them) up to the uniform plane -eps_c, the compression end, which carries its own
// moment about the diagram's reference point: max(n_points, 8) / 4 planes and at
// least 8, with the planes where a bar or tendon reaches a break strain of its
// law, and those where the axial force turns back (near the uniform plane, when
// the steel on the compressed side still gains stress, the planes reach a force
// past it, and a family crosses such a force twice). Over the whole sweep,
// wherever the moment turns by more than a right angle between neighbouring
// planes, the plane of least moment between them is added.

// The plastic surface: the concrete at its crushing strain at the top of the
// outline (the largest y' = cos theta y - sin theta x) and the neutral axis at
// max(n_points, 8) depths log-spaced from d/50 to d, and six more towards the
// tension end, d/50 10^(-j/2) for j = 1 .. 6; steel without strain cut-off,
// tendons through `prestrains`; moments about the origin. Where a bar or tendon
// passes its usable strain, the planes are bounded as ultimate bending bounds
// them (pivot A, the same test): each turns about the governing element at its
// limit, the neutral axis kept at its depth. The tension end is the uniform plane
// at the usable strain of the element that governs the shallowest plane, reached
// by the planes about it without concrete in compression, else at the largest
// yield strain of the bars (0 without bars: the diagram reaches n = 0), with its
// own moment (the yielded steel's, unless it is symmetric).
MomentInteraction moment_interaction_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points,
                                             std::span<const TendonPrestrain> prestrains);

// The bounded-strain diagram: max(n_points, 8) neutral-axis levels at equal steps
// from the bottom of the outline to a quarter of its depth above the top, each
// plane scaled so that the concrete stays within eps_cu and every bar within
// +-eps_ud; a step whose axial force jumps by more than twice the wider of its
// neighbours' is split into equal levels; no tendons, moments about the gross
// centroid. The tension end is the uniform plane at the smallest eps_ud of the
// bars, or of no strain without bars (n = 0).
MomentInteraction bounded_strain_diagram(const ConcreteSection& section, double theta, std::uint64_t n_points);

// At axial force n the section carries, in the theta sense, the moments between
// c-(n) and c+(n), each interpolated linearly in n. The queries read m, signed in
// the theta sense, against that range. Where c-(n) <= 0 <= c+(n) within rounding
// (1e-9 of the largest moment), zero moment is carried and m is measured from
// zero: against c+ when m >= 0 and against c- when m < 0. Where zero is not
// carried, m is measured from the middle of [c-, c+], the only start strictly
// inside what the section carries (as a biaxial diagram measures from inside).
// Either way a moment outside [c-, c+] gets a ratio above 1, one inside at most 1;
// where c- = -c+ (a section symmetric about the bending axis, drawn about its
// centre), m is a magnitude against c+.

// c+(n): 0 outside [n.front(), n.back()] and for fewer than two points.
double interaction_capacity_at(const MomentInteraction& diagram, double n);

// Whether n lies in [n.front(), n.back()]; never for an empty diagram or a NaN n.
// No state of the section carries an axial force outside that range, so the three
// queries below report such a point outside whatever its moment, 0 included.
bool interaction_covers(const MomentInteraction& diagram, double n);

// c-(n) <= m <= c+(n), widened by 1e-9 of the largest moment of the diagram.
bool interaction_point_inside(const MomentInteraction& diagram, double n, double m);
// Zero carried: m - c+ for m >= 0, c- - m for m < 0; where that edge is not beyond
// zero (c+ <= 0, or c- >= 0), 0 for m = 0 and +inf else. Not carried: the distance
// of m from the middle of [c-, c+] less that from the middle to the edge on m's side.
double interaction_delta_m(const MomentInteraction& diagram, double n, double m);
// Zero carried: m / c+ for m >= 0, m / c- for m < 0; 0 for m = 0 (the range not
// evaluated), +inf where the edge on m's side is not beyond zero. Not carried: the
// ratio of those two distances, at most 1 inside [c-, c+] and at least 1 outside;
// +inf where c- = c+, but 1 for m exactly there.
double interaction_utilization(const MomentInteraction& diagram, double n, double m);

}  // namespace korval
