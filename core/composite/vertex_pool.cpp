#include "composite/vertex_pool.hpp"

#include <algorithm>
#include <cmath>

namespace korval {

namespace {

// Grid coordinates beyond this many cells from the origin lose the precision that
// the window arithmetic relies on; such vertices are kept aside and always scanned.
constexpr double kGridReach = 1073741824.0;  // 2^30 cells

// Cell coordinates are computed with a relative error far below this fraction of a
// cell (about 2^-22 at the grid's reach); widening every window by it keeps every
// vertex within the tolerance inside the window.
constexpr double kWindowSlack = 1.0 / 16.0;

// Windows wider than this many cells per side are left to the scan.
constexpr double kMaxWindowCells = 64.0;

// Cell side over the tolerance: a window of tol around a point then spans one or
// two cells per side, and a cell still holds few vertices, since vertices snapped
// with tol are more than tol apart.
constexpr double kCellsPerTolerance = 4.0;

std::int64_t pack(std::int64_t ix, std::int64_t iy) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
                                     static_cast<std::uint32_t>(iy));
}

}  // namespace

double snap_tolerance_for_extent(double extent) {
    if (std::isnan(extent)) return 1e-7;
    return std::max(extent, 1.0) * 1e-7;
}

VertexPool::VertexPool(double tol) : cell_(kCellsPerTolerance * tol), gridded_(std::isfinite(cell_) && cell_ > 0.0) {}

std::optional<std::int64_t> VertexPool::cell_key_of(Point p) const {
    const double gx = (p.x - origin_.x) / cell_, gy = (p.y - origin_.y) / cell_;
    if (!(std::fabs(gx) <= kGridReach && std::fabs(gy) <= kGridReach)) return std::nullopt;
    return pack(static_cast<std::int64_t>(std::floor(gx)), static_cast<std::int64_t>(std::floor(gy)));
}

std::size_t VertexPool::append(Point p) {
    const std::size_t index = vertices_.size();
    vertices_.push_back(p);
    next_in_cell_.push_back(kNone);
    if (!gridded_) return index;
    if (!has_origin_ && std::isfinite(p.x) && std::isfinite(p.y)) {
        origin_ = p;
        has_origin_ = true;
    }
    const std::optional<std::int64_t> key = has_origin_ ? cell_key_of(p) : std::nullopt;
    if (!key) {
        off_grid_.push_back(index);
        return index;
    }
    const std::uint64_t newest = newest_in_cell_.find_or_insert(*key, index);
    if (newest != index) {
        next_in_cell_[index] = static_cast<std::size_t>(newest);
        newest_in_cell_.assign(*key, index);
    }
    return index;
}

std::optional<std::size_t> VertexPool::scan(Point p, double tol) const {
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        if (std::hypot(vertices_[i].x - p.x, vertices_[i].y - p.y) <= tol) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> VertexPool::first_within(Point p, double tol) const {
    if (!gridded_ || !has_origin_ || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(tol)) {
        return scan(p, tol);
    }
    if (tol < 0.0) return std::nullopt;  // no distance is negative
    const double gx = (p.x - origin_.x) / cell_, gy = (p.y - origin_.y) / cell_, reach = tol / cell_;
    if (!(std::fabs(gx) + reach <= kGridReach && std::fabs(gy) + reach <= kGridReach) ||
        reach > kMaxWindowCells) {
        return scan(p, tol);
    }
    std::size_t best = kNone;
    auto consider = [&](std::size_t i) {
        if (i < best && std::hypot(vertices_[i].x - p.x, vertices_[i].y - p.y) <= tol) best = i;
    };
    const auto x0 = static_cast<std::int64_t>(std::floor(gx - reach - kWindowSlack));
    const auto x1 = static_cast<std::int64_t>(std::floor(gx + reach + kWindowSlack));
    const auto y0 = static_cast<std::int64_t>(std::floor(gy - reach - kWindowSlack));
    const auto y1 = static_cast<std::int64_t>(std::floor(gy + reach + kWindowSlack));
    for (std::int64_t ix = x0; ix <= x1; ++ix) {
        for (std::int64_t iy = y0; iy <= y1; ++iy) {
            const std::uint64_t newest = newest_in_cell_.find(pack(ix, iy));
            if (newest == SeededIndexMap<std::int64_t>::none) continue;
            for (auto i = static_cast<std::size_t>(newest); i != kNone; i = next_in_cell_[i]) consider(i);
        }
    }
    for (std::size_t i : off_grid_) consider(i);
    if (best == kNone) return std::nullopt;
    return best;
}

Contour snap_ring_to_vertex_pool(std::span<const Point> ring, VertexPool& pool, double tol) {
    Contour out;
    out.reserve(ring.size());
    for (Point p : ring) {
        const std::optional<std::size_t> found = pool.first_within(p, tol);
        const std::size_t index = found ? *found : pool.append(p);
        const Point snapped = pool.vertices()[index];
        if (out.empty() || !(out.back() == snapped)) out.push_back(snapped);
    }
    if (out.size() >= 2 && out.back() == out.front()) out.pop_back();
    return out;
}

}  // namespace korval
