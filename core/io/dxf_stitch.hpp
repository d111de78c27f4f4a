// Joining the open pieces of a drawing (lines, arcs, open polylines, splines)
// end to end into closed loops.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.hpp"

namespace korval {

// Pieces of fewer than 2 points are dropped. Then, until none remain, the last
// remaining piece starts a chain, which grows by the first remaining piece (in
// list order) with an end within `merge_tol` mm (Euclidean distance; a NaN
// distance is never within) of the chain's end: taken unchanged when its first
// point is within, else reversed; its first point is not repeated. When no piece
// fits, the chain is reversed once and grown at its other end; when that end
// fits none either, the chain is dropped. A chain of more than 2 points whose
// ends are within `merge_tol` is a loop (its last point dropped). Loops come in
// the order they closed, with whatever orientation the joining gave them.
//
// The pieces are found through a grid of their end points, so the cost grows
// with the number of pieces, not its square; the picks are those of a plain scan.
//
// With `dropped` given, each chain that could not close is added to it, in the
// order dropped.
struct DxfOpenChain {
    Point start;  // the chain's free ends
    Point end;
    std::vector<std::size_t> pieces;  // the indices in `pieces` of the pieces it joins, in joining order
    // The smallest distance (mm) from either of its ends to another free end:
    // an end of another chain that could not close, or its own other end;
    // infinity when no such pair of ends has finite coordinates.
    double gap = 0.0;
};

std::vector<Contour> stitch_dxf_loops(std::vector<Contour> pieces, double merge_tol,
                                      std::vector<DxfOpenChain>* dropped = nullptr);

}  // namespace korval
