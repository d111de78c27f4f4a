/*
 * Builds the bar axis of a face run and walks it by arc length. run_axis_line makes the line, and
 * point_at, point_from_middle and line_part read points and sub-lines from it through line_piece,
 * which splits it into straight pieces. A two-point line counts its usable value as its length
 * rather than its chord, so every walk along it agrees with that value.
 */
#include "axis_lines.hpp"

#include <algorithm>
#include <cmath>

#include "panic.hpp"

namespace korval {

namespace {

Point along(Point p, double distance, Point direction) {
    return {p.x + distance * direction.x, p.y + distance * direction.y};
}

std::optional<BarAxisLine> straight_axis_line(const PlacementFace& face, double offset, double shift) {
    // The floor keeps a face of zero length from dividing by zero in the unit direction below.
    const double length = std::fmax(std::hypot(face.b.x - face.a.x, face.b.y - face.a.y), 1e-12);
    const double usable = length - 2.0 * offset;
    // A face narrower than two bar-axis distances leaves no room between its ends
    // (the margin keeps a face of exactly that width up to rounding).
    if (!(usable >= -1e-9 * offset)) return std::nullopt;
    const Point u{(face.b.x - face.a.x) / length, (face.b.y - face.a.y) / length};
    // Example: face (0,0)-(100,0) with n (0,1) and offset 30 gives a = (30,30), b = (70,30) and
    // usable 40.
    Point a{face.a.x + offset * face.n.x + offset * u.x, face.a.y + offset * face.n.y + offset * u.y};
    Point b{face.b.x + offset * face.n.x - offset * u.x, face.b.y + offset * face.n.y - offset * u.y};
    if (shift != 0.0) {
        a = along(a, shift, face.n);
        b = along(b, shift, face.n);
    }
    // Usable is clamped at zero for a face that passed only through the rounding margin.
    return BarAxisLine{{a, b}, std::fmax(usable, 0.0), 1.0};
}

}  // namespace

std::optional<BarAxisLine> run_axis_line(const FaceRun& run, double offset, double shift) {
    if (run.size() == 1) return straight_axis_line(run.front(), offset, shift);
    const double depth = offset + shift;
    BarAxisLine full;
    full.points.reserve(run.size() + 1);
    // A bent line is first built at full length at the depth, and is trimmed by offset at both
    // ends only by the closing line_part.
    full.points.push_back(along(run.front().a, depth, run.front().n));
    double turned = 0.0;
    for (std::size_t i = 1; i < run.size(); ++i) {
        // The point at `depth` from both faces' lines.
        const Point n0 = run[i - 1].n, n1 = run[i].n;
        // This is 1 + cos of the angle between the normals. At a right angle it is 1, giving a +
        // depth (n0 + n1), which lies depth from both lines because (n0 + n1)·n0 / joint = 1.
        const double joint = 1.0 + n0.x * n1.x + n0.y * n1.y;
        full.points.push_back(along(run[i].a, depth / joint, {n0.x + n1.x, n0.y + n1.y}));
        turned += std::fabs(face_turn(run[i - 1], run[i]));
    }
    full.points.push_back(along(run.back().b, depth, run.back().n));
    double total = 0.0;
    for (std::size_t k = 0; k + 1 < full.points.size(); ++k) {
        total += std::hypot(full.points[k + 1].x - full.points[k].x, full.points[k + 1].y - full.points[k].y);
    }
    full.usable = total;
    if (!(total - 2.0 * offset >= -1e-9 * offset)) return std::nullopt;
    // Groups s apart along a line whose direction turns by T in all stand at least
    // s cos(T / 2) apart: the pitch along it is raised by the inverse.
    full.stretch = 1.0 / std::cos(turned / 2.0);
    // The fmax keeps s1 >= s0 when the total sits at 2 offset within rounding.
    return line_part(full, offset, std::fmax(total - offset, offset));
}

LinePiece line_piece(const BarAxisLine& line, std::size_t k) {
    if (k + 1 >= line.points.size()) panic("a bar axis line piece out of range");
    const Point a = line.points[k], b = line.points[k + 1];
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    const double scale = std::fmax(chord, 1e-12);
    // A straight line's single piece takes its usable value, so arc lengths match line_part's
    // recorded length.
    return {a, {(b.x - a.x) / scale, (b.y - a.y) / scale}, line.points.size() == 2 ? line.usable : chord};
}

Point point_at(const BarAxisLine& line, double s) {
    const std::size_t pieces = line.points.size() - 1;
    double arc = 0.0;
    for (std::size_t k = 0;; ++k) {
        const LinePiece piece = line_piece(line, k);
        // The last piece takes any s past the end, and the clamp pulls s outside [0, usable] onto
        // an end point.
        if (s <= arc + piece.length || k + 1 == pieces) {
            return along(piece.start, std::clamp(s - arc, 0.0, piece.length), piece.u);
        }
        arc += piece.length;
    }
}

Point point_from_middle(const BarAxisLine& line, double distance) {
    // A bent line is walked from its middle arc length. A straight line's midpoint comes directly
    // from its two points.
    if (line.points.size() != 2) return point_at(line, line.usable / 2.0 + distance);
    const Point a = line.points[0], b = line.points[1];
    const Point mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    if (distance == 0.0) return mid;
    const double length = std::fmax(std::hypot(b.x - a.x, b.y - a.y), 1e-12);
    return along(mid, distance, {(b.x - a.x) / length, (b.y - a.y) / length});
}

BarAxisLine line_part(const BarAxisLine& line, double s0, double s1) {
    BarAxisLine part{{}, s1 - s0, line.stretch};
    part.points.push_back(point_at(line, s0));
    double arc = 0.0;
    for (std::size_t k = 1; k + 1 < line.points.size(); ++k) {
        arc += std::hypot(line.points[k].x - line.points[k - 1].x, line.points[k].y - line.points[k - 1].y);
        // Only corners strictly inside (s0, s1) are kept. The ends come from point_at, so a corner
        // at s0 or s1 is not repeated.
        if (arc > s0 && arc < s1) part.points.push_back(line.points[k]);
    }
    part.points.push_back(point_at(line, s1));
    return part;
}

}  // namespace korval
