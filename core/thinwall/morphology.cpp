/*
 * Turns a drawn contour into a wall graph in one of two ways. With quadrilaterals, each mid-line
 * joins its caps' mid-points and is measured across by those caps, and ends within the tolerance
 * of an earlier end share a node. With noeuds, each noeud's points give a centre and the branches'
 * thicknesses, and each node sits where its walls' offset mid-lines meet. Both stop at the first
 * failing check.
 */
#include "morphology.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "composite/vertex_pool.hpp"
#include "text.hpp"

namespace korval {

namespace {

EngineError invalid(std::string detail) {
    return engine_error(EngineErrorKind::InvalidWallGraph, std::move(detail));
}

const std::string kUndetermined = "ligne moyenne indeterminee: ";

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }
Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
// The unit normal to the direction from a to b, turned counter-clockwise.
Point unit_normal(Point a, Point b, double length) { return {-(b.y - a.y) / length, (b.x - a.x) / length}; }
double dot(Point n, Point a, Point b) { return n.x * (a.x - b.x) + n.y * (a.y - b.y); }

// A contour spanning 200 by 50 gives 2e-4, and one spanning 0.3 gives the floor 1e-6. An empty
// contour leaves the extents at minus infinity, so the floor applies.
double tolerance(const std::vector<Point>& contour, double snap_tol) {
    if (snap_tol > 0.0) return snap_tol;
    double x_min = std::numeric_limits<double>::infinity(), y_min = x_min;
    double x_max = -x_min, y_max = -x_min;
    for (Point p : contour) {
        x_min = std::fmin(x_min, p.x);
        x_max = std::fmax(x_max, p.x);
        y_min = std::fmin(y_min, p.y);
        y_max = std::fmax(y_max, p.y);
    }
    return std::fmax(1.0, std::fmax(x_max - x_min, y_max - y_min)) * 1e-6;
}

// "({:.3} vs {:.3})" of the faces-mismatched messages.
std::string mismatch(double a, double b) { return "(" + plain_decimal(a, 3) + " vs " + plain_decimal(b, 3) + ")"; }

// Two cap thicknesses of a branche: more than half the larger apart. A wall tapers,
// so caps of 10 and 5 still make one.
bool caps_mismatched(double a, double b) { return std::fabs(a - b) / std::fmax(a, b) > 0.5; }

// The two faces of a branch quadrilateral: the shorter half the longer or less. The
// mid-line runs between the caps' mid-points, so faces of 100 and 50 give a wall
// 75 long that matches neither face.
bool faces_mismatched(double a, double b) { return 2.0 * std::fmin(a, b) <= std::fmax(a, b); }

}  // namespace

Result<WallGraph> wall_graph_from_contour(const std::vector<Point>& contour,
                                          const std::vector<std::array<std::size_t, 4>>& branches,
                                          double snap_tol) {
    if (branches.empty()) return invalid("morphology has no branches");
    const double tol = tolerance(contour, snap_tol);
    // One pool serves every branch, so one wall's end snaps onto a node made by another.
    VertexPool pool(tol);
    std::vector<Wall> walls;
    walls.reserve(branches.size());
    for (std::size_t b = 0; b < branches.size(); ++b) {
        const std::string branch = "branch " + std::to_string(b);
        for (std::size_t index : branches[b]) {
            if (index >= contour.size()) {
                return invalid(branch + " references contour point " + std::to_string(index) + " out of range");
            }
        }
        const Point p = contour[branches[b][0]], q = contour[branches[b][1]];
        const Point r = contour[branches[b][2]], s = contour[branches[b][3]];
        const Point start = midpoint(s, p), end = midpoint(q, r);
        const double mid_length = distance(start, end), e = distance(p, q), f = distance(s, r);
        // This also keeps the division by mid_length in unit_normal away from zero.
        if (tol >= mid_length || tol >= e || tol >= f) return invalid(kUndetermined + branch + " is degenerate");
        if (faces_mismatched(e, f)) return invalid(kUndetermined + branch + " faces mismatched " + mismatch(e, f));
        const Point n = unit_normal(start, end, mid_length);
        // Each cap is projected onto the mid-line's normal, n · (p - s). On a mid-line along +x, n
        // = (0, 1), and p = (0, 5) with s = (0, -5) gives 10. A slanted cap counts only its part
        // across the wall.
        const double t_start = dot(n, p, s), t_end = dot(n, q, r);
        // Zero when a cap lies along the mid-line.
        if (t_start == 0.0 || t_end == 0.0) return invalid(kUndetermined + branch + " has zero thickness");
        // Caps measured across the mid-line in opposite senses: the faces cross (a bowtie).
        if ((t_start < 0.0) != (t_end < 0.0)) return invalid(kUndetermined + branch + " crosses itself (its faces cross)");
        auto node_at = [&](Point point) {
            std::optional<std::size_t> found = pool.first_within(point, tol);
            return found ? *found : pool.append(point);
        };
        const std::size_t i = node_at(start);
        const std::size_t j = node_at(end);
        // Both ends can snap to one earlier node while the mid-line is longer than the tolerance,
        // when each lies within it of that node.
        if (i == j) return invalid(kUndetermined + branch + " collapses to a point");
        // The sign only recorded the sense of measurement, already checked to agree at both ends.
        walls.push_back(Wall{i, j, std::fabs(t_start), std::fabs(t_end)});
    }
    std::span<const Point> nodes = pool.vertices();
    return build_wall_graph(std::vector<Point>(nodes.begin(), nodes.end()), std::move(walls));
}

Result<WallGraph> wall_graph_from_morphologie(const std::vector<Point>& contour,
                                              const std::vector<std::vector<std::size_t>>& noeuds,
                                              const std::vector<std::array<std::size_t, 2>>& branches,
                                              double snap_tol) {
    if (noeuds.empty()) return invalid("morphology has no noeuds");
    if (branches.empty()) return invalid("morphology has no branches");
    const double tol = tolerance(contour, snap_tol);

    std::vector<Point> centres;
    centres.reserve(noeuds.size());
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
        const std::string noeud = "noeud " + std::to_string(k);
        // A single point has no spread across a branch, so it gives no thickness.
        if (noeuds[k].size() < 2) {
            return invalid(noeud + " lists fewer than two contour points (need >=2 to span a wall cap)");
        }
        Point sum;
        for (std::size_t index : noeuds[k]) {
            if (index >= contour.size()) {
                return invalid(noeud + " references contour point " + std::to_string(index) + " out of range");
            }
            sum.x += contour[index].x;
            sum.y += contour[index].y;
        }
        const double share = 1.0 / static_cast<double>(noeuds[k].size());
        centres.push_back({sum.x * share, sum.y * share});
    }

    // The cap of a branch at one noeud: its thickness across the branch and the
    // point of the offset mid-line there.
    struct Cap {
        double thickness;
        Point point;
    };
    // Projects the noeud's points onto the branch normal relative to the centre. Points at y = 0,
    // 0, 9 with n = (0, 1) give centre 3, projections -3, -3, 6, thickness 9 and a cap point at y
    // = 4.5. A shared noeud gets one cap per branch, each along that branch's normal.
    auto cap_at = [&](std::size_t k, Point n) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (std::size_t index : noeuds[k]) {
            const double projection = dot(n, contour[index], centres[k]);
            lo = std::fmin(lo, projection);
            hi = std::fmax(hi, projection);
        }
        const double offset = (lo + hi) / 2.0;
        return Cap{hi - lo, {centres[k].x + offset * n.x, centres[k].y + offset * n.y}};
    };
    // Per noeud, the points and unit normals of the offset mid-lines meeting there.
    std::vector<std::vector<std::pair<Point, Point>>> meeting(noeuds.size());
    std::vector<Wall> walls;
    walls.reserve(branches.size());
    for (std::size_t b = 0; b < branches.size(); ++b) {
        const std::string branche = "branche " + std::to_string(b);
        const auto [a, e] = branches[b];
        if (a >= noeuds.size() || e >= noeuds.size()) {
            return invalid(branche + " references noeud " + std::to_string(std::max(a, e)) + " out of range");
        }
        if (a == e) return invalid(branche + " is a self-loop (noeud " + std::to_string(a) + " to itself)");
        const double span = distance(centres[a], centres[e]);
        // This also keeps the division by span in unit_normal away from zero.
        if (tol >= span) return invalid(kUndetermined + branche + " has coincident noeuds");
        const Point n = unit_normal(centres[a], centres[e], span);
        const Cap start = cap_at(a, n), end = cap_at(e, n);
        if (tol >= start.thickness || tol >= end.thickness) {
            return invalid(kUndetermined + branche + " has zero thickness");
        }
        if (caps_mismatched(start.thickness, end.thickness)) {
            return invalid(kUndetermined + branche + " faces mismatched " + mismatch(start.thickness, end.thickness));
        }
        const double offset_length = distance(start.point, end.point);
        if (tol >= offset_length) return invalid(kUndetermined + branche + " collapses to a point");
        // This can turn away from n when the caps sit off the centres by different amounts at the
        // two ends.
        const Point m = unit_normal(start.point, end.point, offset_length);
        meeting[a].emplace_back(start.point, m);
        meeting[e].emplace_back(end.point, m);
        walls.push_back(Wall{a, e, start.thickness, end.thickness});
    }

    std::vector<Point> nodes;
    nodes.reserve(noeuds.size());
    // Each node is the least-squares nearest point to the lines through its cap points with
    // normals m, solving [sxx sxy; sxy syy] x = (hx, hy). Lines y = 2 and x = 3 give sxx = syy =
    // 1, sxy = 0 and h = (3, 2), so the node is (3, 2).
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
        // A noeud that no branch names fails only after every branch has passed its checks.
        if (meeting[k].empty()) return invalid("noeud " + std::to_string(k) + " has no incident branche");
        double sxx = 0.0, syy = 0.0, sxy = 0.0, hx = 0.0, hy = 0.0, px = 0.0, py = 0.0;
        for (const auto& [p, m] : meeting[k]) {
            sxx += m.x * m.x;
            syy += m.y * m.y;
            sxy += m.x * m.y;
            const double along = m.x * p.x + m.y * p.y;
            hx += m.x * along;
            hy += m.y * along;
            px += p.x;
            py += p.y;
        }
        const double det = sxx * syy - sxy * sxy;
        // Parallel normals, as from one branch or a straight run, make the system singular. The
        // threshold scales with sxx + syy, which is the line count, and the node then falls back
        // to the mean of the cap points.
        if (std::fabs(det) > std::fmax(sxx + syy, 1.0) * 1e-12) {
            nodes.push_back({(syy * hx - sxy * hy) / det, (sxx * hy - sxy * hx) / det});
        } else {
            const double share = 1.0 / static_cast<double>(meeting[k].size());
            nodes.push_back({px * share, py * share});
        }
    }
    // Walls keep their noeud indices, so node k is noeud k.
    return build_wall_graph(std::move(nodes), std::move(walls));
}

}  // namespace korval
