#include "composite/t_junctions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace korval {

namespace {

constexpr std::size_t kLeafSize = 8;

// Relative allowance for the rounding of the candidate test and of the pruning
// arithmetic itself; both err by a few units in the last place of the magnitudes
// involved, many orders of magnitude below this.
constexpr double kRoundingAllowance = 1e-9;

}  // namespace

std::optional<double> t_junction_parameter(Point d, Point e, Point v, double tol) {
    if (v == d || v == e) return std::nullopt;
    const double dx = e.x - d.x, dy = e.y - d.y;
    const double length2 = dx * dx + dy * dy;
    if (!(length2 > tol * tol)) return std::nullopt;
    if (!(std::hypot(v.x - d.x, v.y - d.y) > tol) || !(std::hypot(v.x - e.x, v.y - e.y) > tol)) {
        return std::nullopt;
    }
    const double wx = v.x - d.x, wy = v.y - d.y;
    const double t = (dx * wx + dy * wy) / length2;
    if (!(t > 0.0 && t < 1.0)) return std::nullopt;
    if (!(std::fabs(dx * wy - dy * wx) / std::sqrt(length2) <= tol)) return std::nullopt;
    return t;
}

PoolSegmentIndex::PoolSegmentIndex(std::span<const Point> pool) : pool_(pool) {
    // Non-finite vertices are never within a finite distance of an edge.
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (std::isfinite(pool[i].x) && std::isfinite(pool[i].y)) order_.push_back(i);
    }
    if (order_.empty()) return;
    nodes_.reserve(2 * (order_.size() / kLeafSize) + 1);
    nodes_.push_back({});
    build_node(0, 0, order_.size());
}

void PoolSegmentIndex::build_node(std::size_t slot, std::size_t begin, std::size_t end) {
    Node node{pool_[order_[begin]].x, pool_[order_[begin]].y, pool_[order_[begin]].x, pool_[order_[begin]].y,
              begin, end, 0};
    for (std::size_t k = begin; k < end; ++k) {
        const Point p = pool_[order_[k]];
        node.xmin = std::min(node.xmin, p.x);
        node.ymin = std::min(node.ymin, p.y);
        node.xmax = std::max(node.xmax, p.x);
        node.ymax = std::max(node.ymax, p.y);
    }
    if (end - begin > kLeafSize) {
        // Split at the median of the wider side.
        const bool along_x = node.xmax - node.xmin >= node.ymax - node.ymin;
        const std::size_t middle = begin + (end - begin) / 2;
        std::nth_element(order_.begin() + static_cast<std::ptrdiff_t>(begin),
                         order_.begin() + static_cast<std::ptrdiff_t>(middle),
                         order_.begin() + static_cast<std::ptrdiff_t>(end), [&](std::size_t a, std::size_t b) {
                             const double ka = along_x ? pool_[a].x : pool_[a].y;
                             const double kb = along_x ? pool_[b].x : pool_[b].y;
                             return ka < kb || (ka == kb && a < b);
                         });
        node.first_child = nodes_.size();
        nodes_.resize(nodes_.size() + 2);
        nodes_[slot] = node;
        build_node(node.first_child, begin, middle);
        build_node(node.first_child + 1, middle, end);
        return;
    }
    nodes_[slot] = node;
}

void PoolSegmentIndex::collect_near(Point d, Point e, double reach, std::vector<std::size_t>& out) const {
    out.clear();
    if (nodes_.empty()) return;
    // Everything relative to d, so that rounding scales with the distances involved
    // and not with the coordinates.
    const double ex = e.x - d.x, ey = e.y - d.y;
    const double length = std::hypot(ex, ey);
    if (!std::isfinite(length) || !std::isfinite(reach) || !std::isfinite(d.x) || !std::isfinite(d.y)) {
        out = order_;  // nothing can be ruled out
        return;
    }
    reach = std::max(reach, 0.0);
    const double ux = length > 0.0 ? ex / length : 0.0, uy = length > 0.0 ? ey / length : 0.0;

    // A box is skipped when an axis separates it from the segment widened by the
    // reach: x, y, the segment's normal and its direction. The widening is larger
    // than needed (the rectangle's corners stick out by reach * sqrt(2) at most).
    auto separated = [&](const Node& node) {
        const double x0 = node.xmin - d.x, x1 = node.xmax - d.x, y0 = node.ymin - d.y, y1 = node.ymax - d.y;
        const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1), hx = 0.5 * (x1 - x0), hy = 0.5 * (y1 - y0);
        const double r = 1.5 * reach +
                         kRoundingAllowance * (length + reach + std::fabs(cx) + std::fabs(cy) + hx + hy);
        if (x1 < std::min(0.0, ex) - r || x0 > std::max(0.0, ex) + r) return true;
        if (y1 < std::min(0.0, ey) - r || y0 > std::max(0.0, ey) + r) return true;
        if (length == 0.0) return false;
        const double across = std::fabs(cx * -uy + cy * ux) - (hx * std::fabs(uy) + hy * std::fabs(ux));
        if (across > r) return true;
        const double along = cx * ux + cy * uy, half = hx * std::fabs(ux) + hy * std::fabs(uy);
        return along + half < -r || along - half > length + r;
    };

    // Depth-first: the stack holds at most one node per level plus one, and median
    // splits keep the depth below 64.
    std::array<std::size_t, 128> stack;
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (separated(node)) continue;
        if (node.first_child == 0) {
            out.insert(out.end(), order_.begin() + static_cast<std::ptrdiff_t>(node.begin),
                       order_.begin() + static_cast<std::ptrdiff_t>(node.end));
        } else {
            stack[top++] = node.first_child;
            stack[top++] = node.first_child + 1;
        }
    }
}

Contour insert_ring_t_junctions(std::span<const Point> ring, const PoolSegmentIndex& pool, double tol) {
    if (ring.size() <= 2) return Contour(ring.begin(), ring.end());
    // No distance passes a negative or non-finite tolerance (an infinite one fails
    // the edge-length test).
    const bool may_match = tol >= 0.0 && std::isfinite(tol);
    Contour out;
    out.reserve(ring.size());
    std::vector<std::size_t> near;
    std::vector<std::pair<double, std::size_t>> on_edge;  // (t, pool index)
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point d = ring[i], e = ring[(i + 1) % ring.size()];
        out.push_back(d);
        if (!may_match) continue;
        const double dx = e.x - d.x, dy = e.y - d.y;
        const double length2 = dx * dx + dy * dy;
        // Too short, or so long that every t rounds to 0 or NaN: nothing to insert.
        if (!(length2 > tol * tol) || !std::isfinite(length2)) continue;
        pool.collect_near(d, e, tol, near);
        on_edge.clear();
        for (std::size_t j : near) {
            if (const std::optional<double> t = t_junction_parameter(d, e, pool.vertices()[j], tol)) {
                on_edge.emplace_back(*t, j);
            }
        }
        // By t, ties in pool order: what a stable sort of a pool-order scan gives.
        std::sort(on_edge.begin(), on_edge.end());
        for (const auto& [t, j] : on_edge) {
            const Point v = pool.vertices()[j];
            if (!(out.back() == v)) out.push_back(v);
        }
    }
    return out;
}

}  // namespace korval
