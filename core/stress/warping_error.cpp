/*
 * Estimates the error of the warping solution element by element and picks refinement points. Each
 * element's centroid gradient is averaged onto its nodes, weighted by area, and each element is
 * scored by how far its gradient lies from the mean of its nodes' averages. Elements scoring at
 * least half the worst score get a point at their corner centroid.
 */
#include "warping_error.hpp"

#include <cmath>

#include "fea/element_map.hpp"

namespace korval {

namespace {

struct Vector2 {
    double x = 0.0;
    double y = 0.0;
};

}  // namespace

std::vector<double> warping_error_indicators(std::span<const Tri6> elements, std::span<const Point> centred,
                                             std::span<const double> omega) {
    using fea::kTri6Nodes;
    const std::size_t count = elements.size();
    // Shape functions at the reference centroid (1/3, 1/3), shared by every element.
    const fea::Tri6Shape centroid = fea::tri6_shape(1.0 / 3.0, 1.0 / 3.0);
    std::vector<Vector2> gradients(count);
    std::vector<double> areas(count);
    std::vector<Vector2> recovered(centred.size());
    std::vector<double> weights(centred.size(), 0.0);
    for (std::size_t e = 0; e < count; ++e) {
        fea::Tri6Nodes nodes;
        for (int k = 0; k < kTri6Nodes; ++k) nodes[k] = centred[elements[e][k]];
        const fea::Tri6PointMap map = fea::map_tri6_point(centroid, nodes);
        Vector2 g;
        for (int k = 0; k < kTri6Nodes; ++k) {
            g.x += map.dn_dx[k] * omega[elements[e][k]];
            g.y += map.dn_dy[k] * omega[elements[e][k]];
        }
        // |det| is twice the mapped area measure at the centroid, since the reference triangle has
        // area one half.
        const double area = std::fabs(map.det) / 2.0;
        gradients[e] = g;
        areas[e] = area;
        for (std::uint64_t node : elements[e]) {
            recovered[node].x += area * g.x;
            recovered[node].y += area * g.y;
            weights[node] += area;
        }
    }
    for (std::size_t node = 0; node < recovered.size(); ++node) {
        // A node in no element keeps weight 0 and a zero gradient, which avoids a 0/0.
        if (weights[node] > 0.0) {
            recovered[node].x /= weights[node];
            recovered[node].y /= weights[node];
        }
    }
    std::vector<double> indicators(count);
    for (std::size_t e = 0; e < count; ++e) {
        Vector2 mean;
        for (std::uint64_t node : elements[e]) {
            mean.x += recovered[node].x;
            mean.y += recovered[node].y;
        }
        mean.x /= kTri6Nodes;
        mean.y /= kTri6Nodes;
        // Scaled by sqrt(area): a difference of (0.2, 0) in an element of area 4 gives 0.4.
        indicators[e] = std::hypot(gradients[e].x - mean.x, gradients[e].y - mean.y) * std::sqrt(areas[e]);
    }
    return indicators;
}

void append_refinement_points(std::span<const Tri6> elements, std::span<const Point> nodes,
                              std::span<const double> indicators, std::vector<Point>& points) {
    double largest = 0.0;
    for (double indicator : indicators) {
        if (indicator > largest) largest = indicator;  // a NaN never compares greater
    }
    // Because the search starts from 0, negative and NaN indicators are ignored; nothing is
    // appended when no indicator is positive.
    if (!(largest > 0.0)) return;
    const double threshold = 0.5 * largest;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        // The test is negated so that a NaN indicator is skipped. For indicators 0.4, 0.1 and 0.25
        // the threshold is 0.2, and elements 0 and 2 get points.
        if (!(indicators[e] >= threshold)) continue;
        const Point p0 = nodes[elements[e][0]], p1 = nodes[elements[e][1]], p2 = nodes[elements[e][2]];
        points.push_back({(p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0});
    }
}

}  // namespace korval
