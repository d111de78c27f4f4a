#include "ring_locator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>


namespace korval {

namespace {

// Rings smaller than this are scanned: an index would not pay for itself.
constexpr std::size_t smallest_indexed_ring = 64;
// An index whose slab entries exceed this multiple of the edge count (long edges
// crossing many slabs) is abandoned for plain scans.
constexpr std::size_t largest_entries_per_edge = 8;

}  // namespace

RingLocator::RingLocator(std::span<const Point> points, double near) : points_(points), near_(near) {
    const std::size_t m = points.size();
    if (m < smallest_indexed_ring || m >= std::numeric_limits<std::uint32_t>::max()) return;
    double ymin = points[0].y, ymax = points[0].y;
    for (Point p : points) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // Edges are filed with a margin beyond their y-range: twice the near distance
    // plus a few units of rounding of the coordinates, so that no edge whose
    // computed distance could be within `near` is missed.
    const double magnitude = std::max(std::fabs(ymin), std::fabs(ymax));
    const double margin = 2.0 * near + 8.0 * std::numeric_limits<double>::epsilon() * magnitude;
    if (!(ymax - ymin > 0.0) || !std::isfinite(margin)) return;

    slab_count_ = std::max<std::size_t>(1, m / 2);
    ymin_ = ymin;
    slab_height_ = (ymax - ymin) / static_cast<double>(slab_count_);
    std::vector<std::uint32_t> counts(slab_count_ + 1, 0);
    auto edge_slabs = [&](std::size_t k) {
        const Point a = points[k], b = points[k + 1 < m ? k + 1 : 0];
        return std::pair(slab_of(std::min(a.y, b.y) - margin), slab_of(std::max(a.y, b.y) + margin));
    };
    std::size_t entries = 0;
    for (std::size_t k = 0; k < m; ++k) {
        auto [first, last] = edge_slabs(k);
        entries += last - first + 1;
        if (entries > largest_entries_per_edge * m) {
            slab_count_ = 0;
            return;
        }
        for (std::size_t s = first; s <= last; ++s) ++counts[s + 1];
    }
    for (std::size_t s = 0; s < slab_count_; ++s) counts[s + 1] += counts[s];
    slab_start_ = counts;
    slab_edges_.resize(entries);
    for (std::size_t k = 0; k < m; ++k) {
        auto [first, last] = edge_slabs(k);
        for (std::size_t s = first; s <= last; ++s) slab_edges_[counts[s]++] = static_cast<std::uint32_t>(k);
    }
}

std::size_t RingLocator::slab_of(double y) const {
    const double position = std::floor((y - ymin_) / slab_height_);
    if (!(position > 0.0)) return 0;  // below the ring, or NaN
    if (position >= static_cast<double>(slab_count_ - 1)) return slab_count_ - 1;
    return static_cast<std::size_t>(position);
}

template <class Visit>
void RingLocator::for_edges_near(double y, Visit&& visit) const {
    const std::size_t m = points_.size();
    auto edge = [&](std::size_t k) { return std::pair(points_[k], points_[k + 1 < m ? k + 1 : 0]); };
    if (slab_count_ == 0) {
        for (std::size_t k = 0; k < m; ++k) {
            auto [a, b] = edge(k);
            if (!visit(a, b)) return;
        }
        return;
    }
    const std::size_t s = slab_of(y);
    for (std::uint32_t i = slab_start_[s]; i < slab_start_[s + 1]; ++i) {
        auto [a, b] = edge(slab_edges_[i]);
        if (!visit(a, b)) return;
    }
}

RingSide RingLocator::locate(Point p, FillRule rule) const {
    long long winding = 0;
    bool boundary = false;
    for_edges_near(p.y, [&](Point a, Point b) {
        const RingEdgeTest verdict = test_ring_edge(p, a, b);
        boundary = verdict.boundary;
        winding += verdict.crossing;
        return !boundary;
    });
    return boundary ? RingSide::Boundary : side_of_winding(winding, rule);
}

bool RingLocator::is_near(Point p) const {
    bool found = false;
    for_edges_near(p.y, [&](Point a, Point b) {
        found = distance_to_edge(p, a, b) <= near_;
        return !found;
    });
    return found;
}

}  // namespace korval
