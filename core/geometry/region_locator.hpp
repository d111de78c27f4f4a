// Which of several regions holds a point, for many points.
//
// The rule is that of the multi-region mesher: the first region, in list order,
// with a polygon whose exterior holds the point strictly inside (non-zero winding)
// and none of whose holes holds it inside or on its boundary. Answers are exact and
// equal to testing every ring in turn; a grid of the rings' bounding boxes and each
// ring's edge index keep a query to the rings and edges near the point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "measures.hpp"
#include "polygon.hpp"
#include "ring_locator.hpp"

namespace korval {

class RegionLocator {
public:
    // The geometries must outlive the locator.
    explicit RegionLocator(std::span<const Geometry> regions);

    // Index of the region holding p; none when no region does.
    std::optional<std::size_t> region_of(Point p) const;

private:
    // Rings in region, polygon, ring order: each exterior directly before its holes.
    struct IndexedRing {
        std::size_t region;
        std::size_t polygon;  // numbered over all regions
        bool hole;
        Bounds box;
        RingLocator locator;
    };

    std::size_t column_of(double x) const;
    std::size_t row_of(double y) const;

    std::vector<IndexedRing> rings_;
    double x0_ = 0.0, y0_ = 0.0;
    double cell_width_ = 1.0, cell_height_ = 1.0;
    std::size_t columns_ = 1, rows_ = 1;
    std::vector<std::uint32_t> cell_start_;  // cell c holds rings [start[c], start[c+1])
    std::vector<std::uint32_t> cell_rings_;  // ascending within each cell
};

}  // namespace korval
