// Where to start locating the next of many points given in no spatial order: the
// vertex inserted last in the smallest cell around the point that has one, in a
// hierarchy of grids over the points' box (level l has 2^l x 2^l cells). A walk
// from there is short once the finest cells fill up, instead of crossing the
// triangulation from wherever the previous point was.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "geometry/point.hpp"
#include "triangulation.hpp"

namespace korval::cdt {

class InsertionHints {
public:
    explicit InsertionHints(std::span<const Point> points) {
        constexpr double inf = std::numeric_limits<double>::infinity();
        double xmin = inf, ymin = inf, xmax = -inf, ymax = -inf;
        for (Point p : points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            xmin = std::min(xmin, p.x);
            ymin = std::min(ymin, p.y);
            xmax = std::max(xmax, p.x);
            ymax = std::max(ymax, p.y);
        }
        const double side = std::max(xmax - xmin, ymax - ymin);
        if (!(side > 0.0) || !std::isfinite(side)) return;  // nothing to tell points apart
        // About one point per finest cell.
        while (levels_ < kMaxLevels && (std::size_t{1} << (2 * levels_)) < points.size()) ++levels_;
        x0_ = xmin;
        y0_ = ymin;
        scale_ = static_cast<double>(std::size_t{1} << levels_) / side;
        std::size_t cells = 0;
        for (int level = 0; level <= levels_; ++level) {
            offset_[level] = cells;
            cells += std::size_t{1} << (2 * level);
        }
        last_.assign(cells, kNoVertex);
    }

    // The vertex recorded nearest to p, or kNoVertex.
    VertexId near(Point p) const {
        if (last_.empty()) return kNoVertex;
        std::size_t x = 0, y = 0;
        if (!finest_cell(p, x, y)) return kNoVertex;
        for (int level = levels_; level >= 0; --level) {
            const int shift = levels_ - level;
            const VertexId v = last_[offset_[level] + ((y >> shift) << level) + (x >> shift)];
            if (v != kNoVertex) return v;
        }
        return kNoVertex;
    }

    void record(Point p, VertexId v) {
        if (last_.empty()) return;
        std::size_t x = 0, y = 0;
        if (!finest_cell(p, x, y)) return;
        for (int level = levels_; level >= 0; --level) {
            const int shift = levels_ - level;
            last_[offset_[level] + ((y >> shift) << level) + (x >> shift)] = v;
        }
    }

private:
    static constexpr int kMaxLevels = 12;  // 16M finest cells

    bool finest_cell(Point p, std::size_t& x, std::size_t& y) const {
        const double gx = (p.x - x0_) * scale_, gy = (p.y - y0_) * scale_;
        if (!(gx >= 0.0 && gy >= 0.0)) return false;  // outside the box, or NaN
        const auto last = static_cast<double>((std::size_t{1} << levels_) - 1);
        x = static_cast<std::size_t>(std::min(gx, last));
        y = static_cast<std::size_t>(std::min(gy, last));
        return true;
    }

    int levels_ = 0;
    double x0_ = 0.0, y0_ = 0.0, scale_ = 0.0;
    std::size_t offset_[kMaxLevels + 1] = {};
    std::vector<VertexId> last_;
};

}  // namespace korval::cdt
