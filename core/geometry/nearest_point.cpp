/*
 * Answers nearest-neighbour distance queries over a fixed list of points with a 2-d tree that
 * lives inside one vector. The constructor copies each finite point together with its index and
 * orders the copies in place through build. distance_to_nearest_other then walks that tree with
 * search, shrinking one shared best distance as it goes. The span keeps a view of the caller's
 * points, not a copy, so those points must outlive this object.
 */
#include "geometry/nearest_point.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korval {

NearestPoints::NearestPoints(std::span<const Point> points) : points_(points) {
    tree_.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The stored index lets search skip the query point itself while still finding other
        // points that sit at the same place.
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) tree_.push_back({points[i], i});
    }
    build(0, tree_.size(), true);
}

void NearestPoints::build(std::size_t begin, std::size_t end, bool split_x) {
    if (end - begin < 2) return;
    const std::size_t middle = begin + (end - begin) / 2;
    // nth_element puts the median entry at middle, with no larger entry before it and no smaller
    // one after it; for 5 entries the root is entry 2 and the subranges [0,2) and [3,5) are split
    // at 1 and 4.
    std::nth_element(tree_.begin() + static_cast<std::ptrdiff_t>(begin),
                     tree_.begin() + static_cast<std::ptrdiff_t>(middle),
                     tree_.begin() + static_cast<std::ptrdiff_t>(end), [split_x](const Entry& a, const Entry& b) {
                         return split_x ? a.point.x < b.point.x : a.point.y < b.point.y;
                     });
    build(begin, middle, !split_x);
    build(middle + 1, end, !split_x);
}

void NearestPoints::search(std::size_t begin, std::size_t end, bool split_x, const Point& q, std::size_t skip,
                           double& best) const {
    // A best of zero cannot get any smaller, so the walk stops there.
    if (begin >= end || best == 0.0) return;
    const std::size_t middle = begin + (end - begin) / 2;
    const Entry& entry = tree_[middle];
    if (entry.index != skip) best = std::min(best, std::hypot(entry.point.x - q.x, entry.point.y - q.y));
    // across is the signed distance from q to the splitting line, and every point on the far side
    // lies at least |across| away from q.
    const double across = split_x ? q.x - entry.point.x : q.y - entry.point.y;
    // The query's side first; the other side only when it may hold a nearer point.
    if (across < 0.0) {
        search(begin, middle, !split_x, q, skip, best);
        if (-across < best) search(middle + 1, end, !split_x, q, skip, best);
    } else {
        search(middle + 1, end, !split_x, q, skip, best);
        if (across < best) search(begin, middle, !split_x, q, skip, best);
    }
}

double NearestPoints::distance_to_nearest_other(std::size_t i) const {
    double best = std::numeric_limits<double>::infinity();
    const Point& q = points_[i];
    // i must be below points.size(); a non-finite query skips the walk and returns infinity.
    if (std::isfinite(q.x) && std::isfinite(q.y)) search(0, tree_.size(), true, q, i, best);
    return best;
}

}  // namespace korval
