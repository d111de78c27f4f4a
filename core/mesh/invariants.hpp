// Invariant checker of the constrained Delaunay triangulation, for tests and
// debugging: run after an operation, it names the first broken invariant.
#pragma once

#include <optional>
#include <string>

#include "delaunay.hpp"

namespace korval::cdt {

// Checks, with the exact predicates: every finite triangle counter-clockwise; at most
// one infinite corner per triangle; neighbours mutual and sharing their edge;
// constraint flags equal on both sides of an edge; every vertex's triangle contains
// it; triangle count = 2 (vertices + 1) - 4 (a closed triangulated sphere, the vertex
// at infinity included); and the Delaunay property across every edge that is not a
// constraint edge (the opposite vertex not strictly inside the circumcircle).
// Returns a description of the first violation, or none.
std::optional<std::string> find_invariant_violation(const ConstrainedDelaunay& triangulation);

}  // namespace korval::cdt
