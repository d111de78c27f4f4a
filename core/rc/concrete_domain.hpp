// Where steel may sit in a concrete section: in the concrete, that is inside the
// outline and outside every void. A nested region changes the grade of concrete
// already inside the outline, so it neither adds nor takes away room for steel. A
// tendon's duct is a void of its own around the strand: the whole disc must lie in
// the concrete, clear of every other duct, and no other bar or strand may have its
// centre inside the bore.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "concrete_section.hpp"
#include "error.hpp"

namespace korval {

// How far a point may sit beyond an edge of the concrete and still count as on it
// (mm): round-off of the section's size and of its distance from the origin.
double concrete_edge_tolerance(const ConcreteSection& section);

// Whether p lies in the concrete or on its edges, to `tolerance`.
bool in_concrete(const ConcreteSection& section, Point p, double tolerance);

// Fails with "point outside section domain: " for the first position that lies
// outside the concrete, naming it as `kind` (e.g. "bar") with the index it would
// take, first_index + k, its position and the contour it misses. A centre on an
// edge, or off it by no more than round-off of the section's size, is inside: bars
// at cover and mirror images snapped by a symmetry completion stay accepted.
Status require_in_concrete(const ConcreteSection& section, std::span<const Point> positions,
                           std::string_view kind, std::size_t first_index);

// Bars about to be appended at `positions` (indices from the current bar count): in
// the concrete as require_in_concrete asks, and each centre outside every duct's
// bore (on its edge, or off it by round-off, is outside). Fails for the first that is
// not, naming the bar, the tendon whose duct holds it, the distance between their
// centres against the bore's radius, and what to change.
Status require_bars_in_concrete(const ConcreteSection& section, std::span<const Point> positions);

// The ducts of tendons first .. last - 1 (those with a bore above 0): each disc must
// lie in the concrete and clear of every other tendon's duct, touching an edge or
// another duct at most, and hold no bar's or bare strand's centre strictly inside
// its bore; a tendon of the range without a bore must not have its centre inside
// another tendon's bore. Fails naming the tendon, or both tendons, or the bar or
// strand and the duct, and what to change: "point outside section domain: " for a
// duct that leaves the concrete or steel inside a bore, "unsupported operation: " for
// two ducts that overlap.
Status require_ducts_in_concrete(const ConcreteSection& section, std::size_t first, std::size_t last);

// The same for the bars, tendons and ducts already in the section against a void
// about to be added ("the new hole").
Status require_void_clear_of_steel(const ConcreteSection& section, std::span<const Point> hole);

}  // namespace korval
