// Point location against one ring, indexed for many queries.
//
// Gives exactly the answers of `locate_point_in_ring` (under either fill rule) and
// of the test `distance_to_ring(p, points) <= distance`, but visits only the edges
// whose y-range can matter for the query point: edges are kept in horizontal slabs.
// Used where every vertex of many contours is located against large rings.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "planar.hpp"

namespace korval {

class RingLocator {
public:
    // `points` is an open contour (the last point joins the first); it must outlive
    // the locator. `near` is the largest distance that `is_near` will be asked about.
    RingLocator(std::span<const Point> points, double near);

    RingSide locate(Point p, FillRule rule = FillRule::EvenOdd) const;
    // Whether the distance from p to the ring's edges is at most `near`.
    bool is_near(Point p) const;

private:
    std::span<const Point> points_;
    double near_;
    double ymin_ = 0.0;
    double slab_height_ = 1.0;
    std::size_t slab_count_ = 0;   // 0: no index, every query scans the ring
    std::vector<std::uint32_t> slab_start_;  // slab s holds edges [start[s], start[s+1])
    std::vector<std::uint32_t> slab_edges_;  // edge k joins point k to point k+1 (or 0)

    std::size_t slab_of(double y) const;
    template <class Visit>
    void for_edges_near(double y, Visit&& visit) const;
};

}  // namespace korval
