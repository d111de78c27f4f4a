// Layouts round the inset outline that step over what blocks it: the bars and
// ducts already in the section, and groups across a leg too narrow for two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "clearance.hpp"

namespace korval {

// The corners of a closed ring: the vertices where it turns by more than pi/8. The
// facets of its rounded corners (under 2 degrees each) and of polygonal arcs of 16
// sides or more turn by less.
std::vector<std::size_t> ring_corner_indices(std::span<const Point> ring);

struct OutlineLayout {
    std::vector<Point> positions;  // ring after ring, in order along each
    double least_gap = 0.0;        // the least arc length of two neighbours on a ring
};

// n groups along the rings (each closed, in its order), two neighbours on a ring
// at least `least_gap` apart along it, every group clear of the edges, the bars and
// tendons of the section and the other groups. Each ring is walked from a start,
// every group taking the first point past its neighbour by the gap that keeps
// clear, so a station that is blocked is passed over and the steps on either side
// of it differ. The starts tried, in order: steps within the first equal step from
// the first ring's start, the rings' corners, the far side of each bar and tendon
// along the rings; of the first few that hold n, the one whose gap widens most is
// taken. When none holds n: m equal stations, m from n up, from a few starts, those
// that are blocked left out. None when no such layout holds n; the search is
// bounded and takes no random choice.
std::optional<OutlineLayout> walk_round_outline(std::span<const std::vector<Point>> rings,
                                                const BarClearance& clearance, std::uint64_t n, double least_gap);

}  // namespace korval
