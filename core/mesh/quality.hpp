// Quality criteria of mesh refinement: which triangles are too large or too
// skinny, and how urgent they are.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/point.hpp"

namespace korval::cdt {

struct QualityCriteria {
    // A triangle of larger area (mm^2) is too large. A NaN bound never triggers.
    double max_area = std::numeric_limits<double>::infinity();
    // A triangle whose circumradius exceeds this many times its shortest edge is too
    // skinny: 0.5 / sin(minimum angle). +inf disables the angle condition.
    double max_radius_edge_ratio = std::numeric_limits<double>::infinity();
};

struct TriangleQuality {
    bool too_large = false;
    bool too_skinny = false;
    int shortest_edge = 0;       // edge k runs from corner k to corner k+1
    double ratio_squared = 0.0;  // (circumradius / shortest edge)^2; +inf when degenerate

    bool bad() const { return too_large || too_skinny; }
};

inline TriangleQuality assess_triangle(const QualityCriteria& criteria, Point p0, Point p1, Point p2) {
    const Point e0{p1.x - p0.x, p1.y - p0.y};
    const Point e1{p2.x - p1.x, p2.y - p1.y};
    const Point e2{p0.x - p2.x, p0.y - p2.y};
    const double l0 = e0.x * e0.x + e0.y * e0.y;
    const double l1 = e1.x * e1.x + e1.y * e1.y;
    const double l2 = e2.x * e2.x + e2.y * e2.y;
    const double twice_area = e0.x * (-e2.y) - e0.y * (-e2.x);  // (p1 - p0) x (p2 - p0)
    TriangleQuality quality;
    quality.too_large = 0.5 * std::fabs(twice_area) > criteria.max_area;
    double shortest = l0;
    if (l1 < shortest) {
        shortest = l1;
        quality.shortest_edge = 1;
    }
    if (l2 < shortest) {
        shortest = l2;
        quality.shortest_edge = 2;
    }
    // R = l0' l1' l2' / (4 area) with l' the edge lengths, so
    // (R / shortest)^2 = l0 l1 l2 / (4 (2 area)^2 shortest).
    const double denominator = 4.0 * twice_area * twice_area * shortest;
    quality.ratio_squared =
        denominator > 0.0 ? l0 * l1 * l2 / denominator : std::numeric_limits<double>::infinity();
    const double bound = criteria.max_radius_edge_ratio;
    // Compared squared; a negative bound (from a negative angle) is always exceeded.
    quality.too_skinny = bound < std::numeric_limits<double>::infinity() &&
                         (bound < 0.0 || quality.ratio_squared > bound * bound);
    return quality;
}

// Queue priority, 0 most urgent: skinny triangles by how far they miss the angle
// bound (a factor of two in the squared ratio per step), then triangles that are
// only too large.
inline constexpr int kQualityBuckets = 64;

inline int quality_bucket(const TriangleQuality& quality, const QualityCriteria& criteria) {
    if (!quality.too_skinny) return kQualityBuckets - 1;
    const double bound = criteria.max_radius_edge_ratio;
    const double excess = quality.ratio_squared / (bound * bound);
    if (!(excess < 0x1p60)) return 0;  // degenerate, or NaN
    const int steps = std::max(0, std::ilogb(excess));
    return std::max(0, kQualityBuckets - 2 - steps);
}

}  // namespace korval::cdt
