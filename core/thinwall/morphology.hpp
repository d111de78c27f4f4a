// Mid-line builders: the wall graph of a thin-walled section drawn as a contour,
// from wall quadrilaterals or from junction clusters (noeuds) joined by branches.
//
// Both take a tolerance: `snap_tol` when it is greater than 0, otherwise
// max(1, larger extent of the contour's points) * 1e-6 mm. Neither attaches
// materials; both end in `build_wall_graph`, whose checks then apply as well.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "error.hpp"
#include "graph.hpp"

namespace korval {

// One wall per branch (p, q, r, s): faces p-q and s-r, caps s-p (start) and q-r
// (end). Ends within the tolerance share a node; nodes are numbered in order of
// first appearance.
Result<WallGraph> wall_graph_from_contour(const std::vector<Point>& contour,
                                          const std::vector<std::array<std::size_t, 4>>& branches,
                                          double snap_tol);

// One node per noeud (the least-squares meeting point of its walls' offset
// mid-lines), one wall per branch (a, b) of noeud indices, thicknesses from the
// spread of each noeud's points across the branch.
Result<WallGraph> wall_graph_from_morphologie(const std::vector<Point>& contour,
                                              const std::vector<std::vector<std::size_t>>& noeuds,
                                              const std::vector<std::array<std::size_t, 2>>& branches,
                                              double snap_tol);

}  // namespace korval
