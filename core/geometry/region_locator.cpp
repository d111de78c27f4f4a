#include "region_locator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "panic.hpp"
#include "planar.hpp"

namespace korval {

namespace {

// Grid cells per ring: most small rings then share a cell with few others.
constexpr double kCellsPerRing = 2.0;
// Grid entries allowed per ring before the grid is coarsened (large rings are
// filed in every cell they cover).
constexpr std::size_t kEntriesPerRing = 16;

bool box_holds(const Bounds& box, Point p) {
    return p.x >= box.xmin && p.x <= box.xmax && p.y >= box.ymin && p.y <= box.ymax;
}

// Position of a coordinate among `count` cells of the given size from `origin`;
// monotone in the coordinate, so a box's cells span those of every point in it.
std::size_t cell_index(double value, double origin, double size, std::size_t count) {
    const double position = std::floor((value - origin) / size);
    if (!(position > 0.0)) return 0;  // below the grid, or NaN
    if (position >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<std::size_t>(position);
}

}  // namespace

RegionLocator::RegionLocator(std::span<const Geometry> regions) {
    std::size_t polygon_serial = 0;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const Polygon& polygon : regions[r].polygons) {
            auto add = [&](const Ring& ring, bool hole) {
                const std::span<const Point> corners = ring_corners(ring);
                rings_.push_back({r, polygon_serial, hole, bounds_of(corners), RingLocator(corners, 0.0)});
            };
            add(polygon.exterior, false);
            for (const Ring& hole : polygon.holes) add(hole, true);
            ++polygon_serial;
        }
    }
    if (rings_.size() >= std::numeric_limits<std::uint32_t>::max()) panic("region locator: too many rings");

    // The grid covers the finite boxes; rings beyond it are filed in its edge cells.
    Bounds all = bounds_of({});
    for (const IndexedRing& ring : rings_) add_bounds(all, ring.box);
    const double width = all.xmax - all.xmin, height = all.ymax - all.ymin;
    if (width > 0.0 && height > 0.0 && std::isfinite(width) && std::isfinite(height)) {
        const double cells = kCellsPerRing * static_cast<double>(rings_.size());
        const double aspect = width / height;
        columns_ = static_cast<std::size_t>(std::clamp(std::ceil(std::sqrt(cells * aspect)), 1.0, 4096.0));
        rows_ = static_cast<std::size_t>(std::clamp(std::ceil(std::sqrt(cells / aspect)), 1.0, 4096.0));
        x0_ = all.xmin;
        y0_ = all.ymin;
    }
    auto ring_cells = [&](const IndexedRing& ring) {
        return std::array{column_of(ring.box.xmin), column_of(ring.box.xmax), row_of(ring.box.ymin),
                          row_of(ring.box.ymax)};
    };
    while (true) {
        cell_width_ = width / static_cast<double>(columns_);
        cell_height_ = height / static_cast<double>(rows_);
        std::size_t entries = 0;
        for (const IndexedRing& ring : rings_) {
            const auto [c0, c1, r0, r1] = ring_cells(ring);
            entries += (c1 - c0 + 1) * (r1 - r0 + 1);
        }
        if (entries <= kEntriesPerRing * rings_.size() || columns_ * rows_ == 1) break;
        columns_ = (columns_ + 1) / 2;
        rows_ = (rows_ + 1) / 2;
    }

    // Counting sort of the entries by cell; rings go in in ascending order.
    std::vector<std::uint32_t> start(columns_ * rows_ + 1, 0);
    for (const IndexedRing& ring : rings_) {
        const auto [c0, c1, r0, r1] = ring_cells(ring);
        for (std::size_t row = r0; row <= r1; ++row) {
            for (std::size_t column = c0; column <= c1; ++column) ++start[row * columns_ + column + 1];
        }
    }
    for (std::size_t c = 0; c + 1 < start.size(); ++c) start[c + 1] += start[c];
    cell_start_ = start;
    cell_rings_.resize(start.back());
    for (std::size_t i = 0; i < rings_.size(); ++i) {
        const auto [c0, c1, r0, r1] = ring_cells(rings_[i]);
        for (std::size_t row = r0; row <= r1; ++row) {
            for (std::size_t column = c0; column <= c1; ++column) {
                cell_rings_[start[row * columns_ + column]++] = static_cast<std::uint32_t>(i);
            }
        }
    }
}

std::size_t RegionLocator::column_of(double x) const { return cell_index(x, x0_, cell_width_, columns_); }

std::size_t RegionLocator::row_of(double y) const { return cell_index(y, y0_, cell_height_, rows_); }

std::optional<std::size_t> RegionLocator::region_of(Point p) const {
    const std::size_t cell = row_of(p.y) * columns_ + column_of(p.x);
    // A ring whose box does not hold p cannot hold it either, so the rings of the
    // cell are all that matter. Walking them in order, a polygon holds p once its
    // exterior does and until one of its holes does.
    std::size_t candidate = SIZE_MAX;  // polygon whose exterior holds p strictly
    std::size_t candidate_region = 0;
    for (std::uint32_t i = cell_start_[cell]; i < cell_start_[cell + 1]; ++i) {
        const IndexedRing& ring = rings_[cell_rings_[i]];
        if (ring.polygon != candidate && candidate != SIZE_MAX) return candidate_region;
        if (!box_holds(ring.box, p)) continue;
        if (!ring.hole) {
            if (ring.locator.locate(p, FillRule::NonZero) == RingSide::Inside) {
                candidate = ring.polygon;
                candidate_region = ring.region;
            }
        } else if (ring.polygon == candidate && ring.locator.locate(p, FillRule::NonZero) != RingSide::Outside) {
            candidate = SIZE_MAX;
        }
    }
    if (candidate != SIZE_MAX) return candidate_region;
    return std::nullopt;
}

}  // namespace korval
