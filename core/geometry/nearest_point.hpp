// The nearest of a fixed set of points, found through a k-d tree built once.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "geometry/point.hpp"

namespace korval {

class NearestPoints {
public:
    // Points with a coordinate that is not finite take no part: they are never
    // found, and have no nearest point.
    explicit NearestPoints(std::span<const Point> points);

    // The Euclidean distance from points[i] to the nearest point of the set other
    // than itself (a coincident point included); infinity when there is none.
    double distance_to_nearest_other(std::size_t i) const;

private:
    struct Entry {
        Point point;
        std::size_t index;  // in the points given
    };

    void build(std::size_t begin, std::size_t end, bool split_x);
    void search(std::size_t begin, std::size_t end, bool split_x, const Point& q, std::size_t skip,
                double& best) const;

    std::span<const Point> points_;
    // The tree in place: the entry at the middle of a range splits it, across x
    // at even depths and across y at odd ones.
    std::vector<Entry> tree_;
};

}  // namespace korval
