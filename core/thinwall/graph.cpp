#include "graph.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/local_frame.hpp"
#include "geometry/measures.hpp"
#include "geometry/predicates.hpp"
#include "geometry/principal_axes.hpp"
#include "text.hpp"

namespace korval {

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52
// The least principal second moment, relative to the largest, at or below which the
// walls lie on one line to rounding: the bending flows divide by the product of the
// two, whose rounding is some 2^-52 of the square of the largest.
constexpr double kStraightMomentRatio = 1e-12;

// The least mid-line second moment of a section, relative to the walls' own second
// moment through their thickness about the same axis, at or below which the walls
// lie too nearly on one line for the mid-line model. The model drops each wall's own
// L t^3 / 12 across its thickness: at this margin that is a third of the true
// moment, and the flows of a shear force across the weak axis are half as large
// again as they should be; below it they grow without bound as the walls come into
// line. A plate of thickness t folded at its middle into a shallow V of depth h has
// a margin of (h / t)^2: it passes from a depth of 1.4 thicknesses.
constexpr double kOwnMomentMargin = 2.0;

// (-1)^(k+1) / (k (k+1) (k+2)) for k = 1 to 16: the series of `wall_ds_over_t_moment_to`.
constexpr std::array<double, 16> kLogMomentSeries = [] {
    std::array<double, 16> terms{};
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const double k = static_cast<double>(i + 1);
        terms[i] = (i % 2 == 0 ? 1.0 : -1.0) / (k * (k + 1.0) * (k + 2.0));
    }
    return terms;
}();

EngineError invalid(std::string detail) {
    return engine_error(EngineErrorKind::InvalidWallGraph, std::move(detail));
}

std::string wall_message(std::size_t w, const char* what) { return "wall " + std::to_string(w) + " " + what; }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool positive_finite(double t) { return std::isfinite(t) && t > 0.0; }

// Root of `k` with path halving: each visited node is re-pointed to its grandparent.
std::size_t find_root(std::vector<std::size_t>& parent, std::size_t k) {
    while (parent[k] != k) {
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

struct WallBox {
    double xmin, xmax, ymin, ymax;
};

// Whether walls a and b lie on one line and share a piece of positive length:
// exact, by the orientation predicate and a comparison of the coordinates along
// the walls.
bool walls_overlap(const WallGraph& graph, const Wall& a, const Wall& b) {
    const Point p0 = graph.nodes[a.i], p1 = graph.nodes[a.j];
    const Point q0 = graph.nodes[b.i], q1 = graph.nodes[b.j];
    if (orient2d(p0, p1, q0) != 0.0 || orient2d(p0, p1, q1) != 0.0) return false;
    // Collinear: each wall is an interval along the axis on which a spreads more.
    const bool along_x = std::fabs(p1.x - p0.x) >= std::fabs(p1.y - p0.y);
    auto at = [&](Point p) { return along_x ? p.x : p.y; };
    const double lo = std::fmax(std::fmin(at(p0), at(p1)), std::fmin(at(q0), at(q1)));
    const double hi = std::fmin(std::fmax(at(p0), at(p1)), std::fmax(at(q0), at(q1)));
    return lo < hi;
}

// The first pair of overlapping walls (lowest first index, then lowest second),
// found among the pairs whose boxes meet: walls sorted by the lower left corner of
// their boxes, each compared with those that start before it ends. Among those
// starting exactly where it ends, the first that starts above it ends the scan, so
// a web cut into many pieces costs one comparison a piece.
std::optional<std::pair<std::size_t, std::size_t>> overlapping_walls(const WallGraph& graph) {
    const std::size_t n = graph.walls.size();
    std::vector<WallBox> boxes;
    boxes.reserve(n);
    for (const Wall& wall : graph.walls) {
        const Point a = graph.nodes[wall.i], b = graph.nodes[wall.j];
        boxes.push_back({std::fmin(a.x, b.x), std::fmax(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.y, b.y)});
    }
    std::vector<std::size_t> by_left(n);
    for (std::size_t w = 0; w < n; ++w) by_left[w] = w;
    std::stable_sort(by_left.begin(), by_left.end(), [&](std::size_t a, std::size_t b) {
        return boxes[a].xmin < boxes[b].xmin || (boxes[a].xmin == boxes[b].xmin && boxes[a].ymin < boxes[b].ymin);
    });
    std::optional<std::pair<std::size_t, std::size_t>> first;
    for (std::size_t k = 0; k < n; ++k) {
        const WallBox& a = boxes[by_left[k]];
        for (std::size_t m = k + 1; m < n && boxes[by_left[m]].xmin <= a.xmax; ++m) {
            const WallBox& b = boxes[by_left[m]];
            if (b.xmin == a.xmax && b.ymin > a.ymax) break;
            if (b.ymin > a.ymax || b.ymax < a.ymin) continue;
            if (!walls_overlap(graph, graph.walls[by_left[k]], graph.walls[by_left[m]])) continue;
            const std::pair<std::size_t, std::size_t> pair = std::minmax(by_left[k], by_left[m]);
            if (!first || pair < *first) first = pair;
        }
    }
    return first;
}

// The section's weakest axis: the direction of least mid-line second moment, that
// moment, and the walls' own second moments through their thickness about it.
struct WeakestAxis {
    double midline = 0.0;  // mm^4
    double own = 0.0;      // mm^4
};

WeakestAxis weakest_axis(const WallGraph& graph, const WallGraphProperties& properties) {
    // Relative to their sum, whose square could overflow where the moments do not.
    const double sum = properties.ixx + properties.iyy;
    const double ixx = properties.ixx / sum, iyy = properties.iyy / sum, ixy = properties.ixy / sum;
    const double least = principal_axes(ixx, iyy, ixy).i22;
    // The moment about an axis of direction a is a_x^2 ixx + a_y^2 iyy - 2 a_x a_y ixy;
    // the least one's axis solves either row of that form less `least`, the longer
    // solution being the better conditioned.
    const Point first{ixy, ixx - least}, second{iyy - least, ixy};
    Point axis = std::hypot(first.x, first.y) >= std::hypot(second.x, second.y) ? first : second;
    const double norm = std::hypot(axis.x, axis.y);
    axis = norm > 0.0 ? Point{axis.x / norm, axis.y / norm} : Point{1.0, 0.0};
    // A wall's own moment L t^3 / 12 about an axis through it counts with the square of
    // the cosine between the wall and the axis: whole along the axis, nothing across.
    double own = 0.0;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        const Point a = graph.nodes[graph.walls[w].i], b = graph.nodes[graph.walls[w].j];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double along = axis.x * dx + axis.y * dy;
        own += wall_open_torsion_term(graph, w) / 4.0 * (along * along / (dx * dx + dy * dy));
    }
    return {least * sum, own};
}

}  // namespace

Result<WallGraph> build_wall_graph(std::vector<Point> nodes, std::vector<Wall> walls) {
    if (walls.empty()) return invalid("no walls");
    for (std::size_t w = 0; w < walls.size(); ++w) {
        const Wall& wall = walls[w];
        if (wall.i >= nodes.size() || wall.j >= nodes.size()) {
            return invalid(wall_message(w, "references node index out of range"));
        }
        if (wall.i == wall.j) return invalid(wall_message(w, "is a self-loop (zero length)"));
        if (!positive_finite(wall.t_i) || !positive_finite(wall.t_j)) {
            return invalid(wall_message(w, "has non-positive or non-finite thickness"));
        }
        if (distance(nodes[wall.i], nodes[wall.j]) <= kEpsilon) {
            return invalid(wall_message(w, "has near-zero length"));
        }
    }
    WallGraph graph{std::move(nodes), std::move(walls), {}};
    if (!wall_graph_is_connected(graph)) {
        return invalid("wall graph is disconnected: the theory requires one connected network");
    }
    return graph;
}

Status require_walls_off_one_line(const WallGraph& graph) {
    const Point a = graph.nodes[graph.walls.front().i], b = graph.nodes[graph.walls.front().j];
    const bool on_the_line = std::all_of(graph.nodes.begin(), graph.nodes.end(),
                                         [&](const Point& node) { return orient2d(a, b, node) == 0.0; });
    if (on_the_line) {
        if (const auto pair = overlapping_walls(graph)) {
            const auto [first, second] = *pair;
            const Wall& wa = graph.walls[first];
            const Wall& wb = graph.walls[second];
            const bool same_nodes = std::minmax(wa.i, wa.j) == std::minmax(wb.i, wb.j);
            return invalid("walls " + std::to_string(first) + " and " + std::to_string(second) +
                           (same_nodes ? " join the same two nodes" : " overlap"));
        }
        return invalid("all walls lie on one line: the section has no second moment across it");
    }
    const WallGraphProperties properties = wall_graph_properties(graph);
    if (moments_on_one_line(properties.ixx, properties.iyy, properties.ixy)) {
        return invalid("the section has no second moment across one axis, to rounding: its walls lie on one line, "
                       "or those off it are too thin to count");
    }
    // Moments beyond the range of doubles (walls of 1e100 mm) are not weighed here.
    const WeakestAxis weakest = weakest_axis(graph, properties);
    if (!std::isfinite(weakest.midline) || !std::isfinite(weakest.own)) return success();
    if (weakest.midline > kOwnMomentMargin * weakest.own) return success();
    return invalid("the walls lie too nearly on one line for a thin-walled model: about the section's weakest axis "
                   "their mid-lines give a second moment of " +
                   plain_decimal(rounded_to_digits(weakest.midline, 4)) + " mm^4, not well above the " +
                   plain_decimal(rounded_to_digits(weakest.own, 4)) +
                   " mm^4 of the walls' own bending through their thickness, which the model neglects (it needs at "
                   "least " + plain_decimal(kOwnMomentMargin) +
                   " times that); analyse the section as a solid, by `Section` of its outline");
}

bool moments_on_one_line(double ixx, double iyy, double ixy) {
    // Relative to their sum, whose square could overflow where the moments do not.
    const double sum = ixx + iyy;
    const PrincipalAxes axes = principal_axes(ixx / sum, iyy / sum, ixy / sum);
    return axes.i22 <= kStraightMomentRatio * axes.i11;
}

bool wall_graph_is_connected(const WallGraph& graph) {
    const std::size_t n = graph.nodes.size();
    if (n == 0) return false;
    std::vector<std::size_t> parent(n);
    for (std::size_t k = 0; k < n; ++k) parent[k] = k;
    for (const Wall& wall : graph.walls) {
        const std::size_t a = find_root(parent, wall.i);
        const std::size_t b = find_root(parent, wall.j);
        if (a != b) parent[a] = b;
    }
    const std::size_t root = find_root(parent, 0);
    for (std::size_t k = 0; k < n; ++k) {
        if (find_root(parent, k) != root) return false;
    }
    return true;
}

Result<WallGraph> attach_wall_materials(WallGraph graph, std::vector<std::optional<Material>> materials) {
    if (materials.size() != graph.walls.size()) {
        return invalid("wall_materials has " + std::to_string(materials.size()) + " entries but the graph has " +
                       std::to_string(graph.walls.size()) + " walls");
    }
    graph.wall_materials = std::move(materials);
    return graph;
}

bool has_constant_thickness(const Wall& wall) {
    return std::fabs(wall.t_j - wall.t_i) <= std::fmax(wall.t_i, wall.t_j) * kEpsilon;
}

double wall_length(const WallGraph& graph, std::size_t w) {
    check_index(w, graph.walls.size());
    const Wall& wall = graph.walls[w];
    return distance(graph.nodes[wall.i], graph.nodes[wall.j]);
}

double wall_ds_over_t_to(const Wall& wall, double length, double s) {
    if (has_constant_thickness(wall)) return s / wall.t_i;
    // (L / d) ln(1 + d s / (L t_i)) with d = t_j - t_i, as (s / t_i) log1p(x) / x with
    // x = (d / t_i)(s / L): no cancellation as d -> 0, and s = L gives x = d / t_i.
    const double x = ((wall.t_j - wall.t_i) / wall.t_i) * (s / length);
    if (x == 0.0) return s / wall.t_i;
    return (s / wall.t_i) * (std::log1p(x) / x);
}

double wall_ds_over_t_moment_to(const Wall& wall, double length, double s) {
    if (has_constant_thickness(wall)) return s * s / 2.0;
    // With x as above, (s / x)^2 times the integral of v ln v from 1 to 1 + x, which is
    // ((1 + x)^2 ln(1 + x) / 2 - x (2 + x) / 4) / x^2. Its two terms cancel to x^2 / 2 as
    // x -> 0, so small x takes the series 1/2 + sum of (-1)^(k+1) x^k / (k (k+1) (k+2)),
    // whose 16 terms leave less than 1e-19 at |x| = 1/8; the closed form loses about
    // 2^-52 / |x| beyond.
    const double x = ((wall.t_j - wall.t_i) / wall.t_i) * (s / length);
    double ratio = 0.0;
    if (std::fabs(x) < 0.125) {
        for (std::size_t k = kLogMomentSeries.size(); k-- > 0;) ratio = kLogMomentSeries[k] + x * ratio;
        ratio = 0.5 + x * ratio;
    } else {
        ratio = ((1.0 + x) * (1.0 + x) * std::log1p(x) / 2.0 - x * (2.0 + x) / 4.0) / (x * x);
    }
    return s * s * ratio;
}

double wall_ds_over_t(const WallGraph& graph, std::size_t w) {
    const double length = wall_length(graph, w);
    return wall_ds_over_t_to(graph.walls[w], length, length);
}

double wall_open_torsion_term(const WallGraph& graph, std::size_t w) {
    const double length = wall_length(graph, w);
    const Wall& wall = graph.walls[w];
    if (has_constant_thickness(wall)) return length * wall.t_i * wall.t_i * wall.t_i / 3.0;
    // L (t_j^4 - t_i^4) / (12 (t_j - t_i)) with the difference divided out: every term
    // positive, so no cancellation as t_j -> t_i.
    return length * (wall.t_i + wall.t_j) * (wall.t_i * wall.t_i + wall.t_j * wall.t_j) / 12.0;
}

double wall_area(const WallGraph& graph, std::size_t w) {
    const double length = wall_length(graph, w);
    const Wall& wall = graph.walls[w];
    return length * (wall.t_i + wall.t_j) / 2.0;
}

Point wall_graph_reference(const WallGraph& graph) { return box_reference(bounds_of(graph.nodes)); }

Point wall_area_centroid(const WallGraph& graph, Point reference) {
    double sx = 0.0, sy = 0.0, total = 0.0;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        const Wall& wall = graph.walls[w];
        const double area = wall_area(graph, w);
        const Point a = to_local(graph.nodes[wall.i], reference), b = to_local(graph.nodes[wall.j], reference);
        sx += area * ((a.x + b.x) / 2.0);
        sy += area * ((a.y + b.y) / 2.0);
        total += area;
    }
    return {sx / total, sy / total};
}

Point wall_area_centroid(const WallGraph& graph) {
    const Point reference = wall_graph_reference(graph);
    return to_global(wall_area_centroid(graph, reference), reference);
}

std::vector<double> node_wall_incidence(const WallGraph& graph) {
    const std::size_t m = graph.walls.size();
    std::vector<double> incidence(graph.nodes.size() * m, 0.0);
    for (std::size_t w = 0; w < m; ++w) {
        incidence[graph.walls[w].i * m + w] = 1.0;
        incidence[graph.walls[w].j * m + w] = -1.0;
    }
    return incidence;
}

WallGraphProperties wall_graph_properties(const WallGraph& graph) {
    const Point reference = wall_graph_reference(graph);
    double area = 0.0, qx = 0.0, qy = 0.0, ixx = 0.0, iyy = 0.0, ixy = 0.0;
    for (const Wall& wall : graph.walls) {
        const Point a = to_local(graph.nodes[wall.i], reference), b = to_local(graph.nodes[wall.j], reference);
        const double dx = b.x - a.x, dy = b.y - a.y, dt = wall.t_j - wall.t_i, ti = wall.t_i;
        const double length = std::sqrt(dx * dx + dy * dy);
        const double x = a.x, y = a.y;
        area += length * (wall.t_i + wall.t_j) / 2.0;
        qx += length * (ti * x + (x * dt + ti * dx) / 2.0 + dx * dt / 3.0);
        qy += length * (ti * y + (y * dt + ti * dy) / 2.0 + dy * dt / 3.0);
        iyy += length * (ti * x * x + (2.0 * ti * x * dx + x * x * dt) / 2.0 + (ti * dx * dx + 2.0 * x * dx * dt) / 3.0 +
                         dx * dx * dt / 4.0);
        ixx += length * (ti * y * y + (2.0 * ti * y * dy + y * y * dt) / 2.0 + (ti * dy * dy + 2.0 * y * dy * dt) / 3.0 +
                         dy * dy * dt / 4.0);
        const double c = x * dy + y * dx;
        ixy += length * (ti * x * y + (ti * c + dt * x * y) / 2.0 + (ti * dx * dy + dt * c) / 3.0 + dt * dx * dy / 4.0);
    }
    WallGraphProperties properties;
    properties.area = area;
    properties.reference = reference;
    properties.local_centroid = {qx / area, qy / area};
    const Point centroid = to_global(properties.local_centroid, reference);
    properties.cx = centroid.x;
    properties.cy = centroid.y;
    const Point c = properties.local_centroid;
    properties.ixx = ixx - area * c.y * c.y;
    properties.iyy = iyy - area * c.x * c.x;
    properties.ixy = ixy - area * c.x * c.y;
    return properties;
}

double wall_swept_area(const WallGraph& graph, const WallGraphProperties& properties, std::size_t w, Point pole) {
    check_index(w, graph.walls.size());
    const Point a = to_local(properties.from_centroid(graph.nodes[graph.walls[w].i]), pole);
    const Point b = to_local(properties.from_centroid(graph.nodes[graph.walls[w].j]), pole);
    return a.x * b.y - b.x * a.y;
}

NodeAdjacency node_adjacency(const WallGraph& graph) {
    const std::size_t n = graph.nodes.size();
    NodeAdjacency adjacency;
    adjacency.start.assign(n + 1, 0);
    for (const Wall& wall : graph.walls) {
        ++adjacency.start[wall.i + 1];
        ++adjacency.start[wall.j + 1];
    }
    for (std::size_t k = 0; k < n; ++k) adjacency.start[k + 1] += adjacency.start[k];
    adjacency.walls.resize(adjacency.start[n]);
    std::vector<std::size_t> next(adjacency.start.begin(), adjacency.start.end() - 1);
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        adjacency.walls[next[graph.walls[w].i]++] = w;
        adjacency.walls[next[graph.walls[w].j]++] = w;
    }
    return adjacency;
}

}  // namespace korval
