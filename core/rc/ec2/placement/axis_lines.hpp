// The bar axis of a run of faces, on which one layer of a diameter's groups is
// laid: a line parallel to the faces inside the concrete, bent where they meet.
#pragma once

#include <cstddef>
#include <optional>

#include "faces.hpp"
#include "layers.hpp"

namespace korval {

// The axis of the run's layer `shift` mm beyond the first: `offset + shift` inside
// the concrete from every face (mitred where two faces meet), shortened by `offset`
// at both ends. None for a run shorter than 2 offset: it offers no position. A run
// of one face gives the straight line a + offset (n + u), b + offset (n - u),
// moved `shift` along n.
std::optional<BarAxisLine> run_axis_line(const FaceRun& run, double offset, double shift);

// The point `distance` along the line from its middle (negative: towards its start).
Point point_from_middle(const BarAxisLine& line, double distance);

// The point at arc length s from the start, s within [0, usable].
Point point_at(const BarAxisLine& line, double s);

// The part of the line between arc lengths s0 <= s1 (same stretch).
BarAxisLine line_part(const BarAxisLine& line, double s0, double s1);

// Straight piece k of the line, k < points.size() - 1: its start, unit direction
// and length (a straight line is one piece of its usable length).
struct LinePiece {
    Point start;
    Point u;
    double length = 0.0;
};
LinePiece line_piece(const BarAxisLine& line, std::size_t k);

}  // namespace korval
