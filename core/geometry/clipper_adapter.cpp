// The only user of Clipper 1. It owns the snap grid: every coordinate that enters
// the library is scaled onto one integer grid here, and every coordinate that
// leaves it is mapped back here.
#include "clipper_adapter.hpp"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace korval {

namespace {

using ClipperLib::cInt;

struct Box {
    double xmin = std::numeric_limits<double>::infinity();
    double ymin = std::numeric_limits<double>::infinity();
    double xmax = -std::numeric_limits<double>::infinity();
    double ymax = -std::numeric_limits<double>::infinity();

    bool empty() const { return !(xmin <= xmax); }

    void add(Point p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            panic("non-finite coordinate in a boolean operand");
        }
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }

    void add(std::span<const Polygon> polygons) {
        for (const Polygon& polygon : polygons) {
            for (Point p : polygon.exterior) add(p);
            for (const Ring& hole : polygon.holes) {
                for (Point p : hole) add(p);
            }
        }
    }
};

// Integer grid centred on a box: about 2^29 steps across its larger half-extent,
// so that coordinates fit 32 bits with room for the library's own arithmetic.
struct Grid {
    double cx = 0.0;
    double cy = 0.0;
    double scale = 1.0;

    explicit Grid(const Box& box) {
        // Halving before subtracting keeps the extent finite for any finite box.
        cx = 0.5 * box.xmin + 0.5 * box.xmax;
        cy = 0.5 * box.ymin + 0.5 * box.ymax;
        const double half = std::max(0.5 * box.xmax - 0.5 * box.xmin, 0.5 * box.ymax - 0.5 * box.ymin);
        if (half > 0.0) {
            const int e = static_cast<int>(std::round(std::log2(half)));  // halves away from zero
            // A box narrower than about 1e-300 would need a scale beyond the double range.
            scale = std::ldexp(1.0, std::min(29 - e, std::numeric_limits<double>::max_exponent - 1));
        }
    }

    static cInt snap(double offset_from_centre, double scale) {
        constexpr double lo = std::numeric_limits<std::int32_t>::min();
        constexpr double hi = std::numeric_limits<std::int32_t>::max();
        return static_cast<cInt>(std::clamp(std::round(offset_from_centre * scale), lo, hi));
    }

    ClipperLib::IntPoint to_grid(Point p) const {
        return ClipperLib::IntPoint(snap(p.x - cx, scale), snap(p.y - cy, scale));
    }

    // A box reaching the ends of the double range can map a grid point just past
    // them; such a point is pulled back within one grid step.
    static double unsnap(cInt i, double scale, double centre) {
        constexpr double big = std::numeric_limits<double>::max();
        return std::clamp(static_cast<double>(i) / scale + centre, -big, big);
    }

    Point from_grid(const ClipperLib::IntPoint& p) const {
        return Point{unsnap(p.X, scale, cx), unsnap(p.Y, scale, cy)};
    }
};

ClipperLib::Paths to_paths(std::span<const Polygon> polygons, const Grid& grid) {
    ClipperLib::Paths paths;
    auto add_ring = [&](const Ring& ring) {
        ClipperLib::Path path;
        path.reserve(ring.size());
        for (Point p : ring) path.push_back(grid.to_grid(p));
        paths.push_back(std::move(path));
    };
    for (const Polygon& polygon : polygons) {
        add_ring(polygon.exterior);
        for (const Ring& hole : polygon.holes) add_ring(hole);
    }
    return paths;
}

// A closed ring in the wanted orientation; the library's own orientation is not
// relied on. Positive area (Orientation true) is counter-clockwise with y up. Far
// from the origin the grid can be finer than the doubles there, so neighbouring
// grid points may come back as one point: repeats are dropped, and a ring left
// with fewer than three points comes back empty.
Ring to_ring(ClipperLib::Path path, const Grid& grid, bool counter_clockwise) {
    if (ClipperLib::Orientation(path) != counter_clockwise) ClipperLib::ReversePath(path);
    Ring ring;
    ring.reserve(path.size() + 1);
    for (const ClipperLib::IntPoint& p : path) {
        const Point point = grid.from_grid(p);
        if (ring.empty() || point != ring.back()) ring.push_back(point);
    }
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    if (ring.size() < 3) return {};
    ring.push_back(ring.front());
    return ring;
}

// Each outer node with its hole children makes one polygon; islands inside holes
// follow as polygons of their own, depth first.
std::vector<Polygon> to_polygons(const ClipperLib::PolyTree& tree, const Grid& grid) {
    std::vector<Polygon> polygons;
    std::vector<const ClipperLib::PolyNode*> pending(tree.Childs.rbegin(), tree.Childs.rend());
    while (!pending.empty()) {
        const ClipperLib::PolyNode* outer = pending.back();
        pending.pop_back();
        Polygon polygon;
        polygon.exterior = to_ring(outer->Contour, grid, true);
        std::vector<const ClipperLib::PolyNode*> islands;
        for (const ClipperLib::PolyNode* hole : outer->Childs) {
            Ring ring = to_ring(hole->Contour, grid, false);
            if (!ring.empty()) polygon.holes.push_back(std::move(ring));
            islands.insert(islands.end(), hole->Childs.begin(), hole->Childs.end());
        }
        // A collapsed exterior leaves nothing: its holes lie within it.
        if (!polygon.exterior.empty()) polygons.push_back(std::move(polygon));
        pending.insert(pending.end(), islands.rbegin(), islands.rend());
    }
    return polygons;
}

ClipperLib::ClipType clip_type(BooleanOp op) {
    switch (op) {
        case BooleanOp::Intersection: return ClipperLib::ctIntersection;
        case BooleanOp::Union: return ClipperLib::ctUnion;
        case BooleanOp::Difference: return ClipperLib::ctDifference;
        case BooleanOp::SymmetricDifference: return ClipperLib::ctXor;
    }
    panic("unknown boolean operation");
}

}  // namespace

std::vector<Polygon> polygon_boolean(std::span<const Polygon> subject,
                                     std::span<const Polygon> clip, BooleanOp op) {
    Box box;
    box.add(subject);
    box.add(clip);
    if (box.empty()) return {};
    const Grid grid(box);

    ClipperLib::PolyTree tree;
    try {
        ClipperLib::Clipper clipper;
        // The library refuses paths without area and then reports failure for
        // having nothing to do: that is an empty result, not an error.
        bool any_path = false;
        for (const ClipperLib::Path& path : to_paths(subject, grid)) {
            any_path = clipper.AddPath(path, ClipperLib::ptSubject, true) || any_path;
        }
        for (const ClipperLib::Path& path : to_paths(clip, grid)) {
            any_path = clipper.AddPath(path, ClipperLib::ptClip, true) || any_path;
        }
        if (!any_path) return {};
        if (!clipper.Execute(clip_type(op), tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
            panic("polygon boolean operation failed");
        }
    } catch (const ClipperLib::clipperException& failure) {
        panic(std::string("polygon boolean operation failed: ") + failure.what());
    }
    return to_polygons(tree, grid);
}

Result<std::vector<Polygon>> polygon_outline_offset(std::span<const Polygon> polygons,
                                                    double amount,
                                                    std::uint64_t steps_per_turn) {
    if (!std::isfinite(amount)) {
        return engine_error(EngineErrorKind::DegeneratePolygon, "non-finite coordinate");
    }
    Box box;
    box.add(polygons);
    if (box.empty()) return std::vector<Polygon>{};
    const double margin = 2.2 * std::fabs(amount);
    box.xmin -= margin;
    box.ymin -= margin;
    box.xmax += margin;
    box.ymax += margin;
    if (!std::isfinite(box.xmin) || !std::isfinite(box.ymin) || !std::isfinite(box.xmax) ||
        !std::isfinite(box.ymax)) {
        return engine_error(EngineErrorKind::DegeneratePolygon, "non-finite coordinate");
    }
    const Grid grid(box);
    const double delta = amount * grid.scale;

    // The library places round(k * a) points on a join of angle a, k being its
    // steps per radian, so the last chord of a join may reach 1.5 steps. Asking for
    // 1.5 n steps per turn keeps every chord within 2 pi / n. The library derives
    // the step count from the arc tolerance: steps per turn = pi / acos(1 - tol / |delta|),
    // capped at pi |delta|, so an amount of fewer than about 100 grid steps is
    // traced more coarsely: there the grid, not the joins, limits the outline.
    const double n = static_cast<double>(
        std::clamp(steps_per_turn, min_offset_steps_per_turn, max_offset_steps_per_turn));
    const double library_steps = 1.5 * n * (1.0 + 1e-9);  // margin for acos rounding
    const double arc_tolerance = std::fabs(delta) * (1.0 - std::cos(std::numbers::pi / library_steps));

    ClipperLib::PolyTree tree;
    try {
        ClipperLib::ClipperOffset offset;
        offset.ArcTolerance = arc_tolerance;
        offset.AddPaths(to_paths(polygons, grid), ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        offset.Execute(tree, delta);
    } catch (const ClipperLib::clipperException& failure) {
        panic(std::string("outline offset failed: ") + failure.what());
    }
    return to_polygons(tree, grid);
}

}  // namespace korval
