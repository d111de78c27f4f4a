// The shared vertex pool that makes neighbouring material regions conform: every
// ring point is replaced by the first pool vertex within a tolerance, so points of
// different regions that nearly coincide become one exact point.
//
// "First" means first in pool order (the order of insertion). A hash grid finds it
// without scanning the pool and gives exactly the answer of the scan: every vertex
// that could be within the tolerance is looked at, and the smallest index wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geometry/point.hpp"
#include "seeded_index_map.hpp"

namespace korval {

// Snapping tolerance for rings spanning `extent` (mm, the larger side of their
// bounding box): max(extent, 1) * 1e-7; 1e-7 when the extent is not a number.
double snap_tolerance_for_extent(double extent);

class VertexPool {
public:
    // `tol` (mm) is the tolerance the pool will mostly be searched with; it sizes
    // the grid. Searches with any other tolerance give the same answers, if slower;
    // a `tol` that is not a positive finite number leaves every search to the scan.
    explicit VertexPool(double tol);

    std::span<const Point> vertices() const { return vertices_; }
    std::size_t size() const { return vertices_.size(); }

    // Index of the first vertex q, in pool order, with
    // hypot(q.x - p.x, q.y - p.y) <= tol; none when there is no such vertex.
    std::optional<std::size_t> first_within(Point p, double tol) const;

    // Appends p (no test) and returns its index.
    std::size_t append(Point p);

private:
    static constexpr std::size_t kNone = SIZE_MAX;

    std::optional<std::int64_t> cell_key_of(Point p) const;
    std::optional<std::size_t> scan(Point p, double tol) const;

    double cell_;
    bool gridded_;
    bool has_origin_ = false;
    Point origin_;  // the first finite vertex: grid coordinates stay small
    std::vector<Point> vertices_;
    std::vector<std::size_t> next_in_cell_;  // chain of each cell, newest first
    SeededIndexMap<std::int64_t> newest_in_cell_;  // by packed cell coordinates
    std::vector<std::size_t> off_grid_;  // non-finite or too far from the origin for the grid
};

// Snaps one ring (closed or not) to the pool: each point becomes the first pool
// vertex within `tol`, or is appended to the pool as its own vertex; a point equal
// to the previous output point is dropped, and a last point equal to the first
// removed. The result is open and every point of it is a pool vertex.
Contour snap_ring_to_vertex_pool(std::span<const Point> ring, VertexPool& pool, double tol);

}  // namespace korval
