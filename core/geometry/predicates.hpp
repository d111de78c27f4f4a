// Exact geometric predicates on double coordinates.
//
// Callers ask classification questions and act on the sign only: the sign is exact
// for every finite input, the magnitude is an estimate (it can be a bare +-1 for
// inputs spread over an extreme exponent range).
#pragma once

#include <optional>

#include "point.hpp"

namespace korval {

// Twice the signed area of triangle a, b, c: positive when a, b, c run
// counter-clockwise, negative when clockwise, exactly 0 when they are collinear.
double orient2d(Point a, Point b, Point c);

// Positive when d lies strictly inside the circle through a, b, c (given
// counter-clockwise), negative when strictly outside, exactly 0 on the circle.
// For a, b, c clockwise the sign is reversed; for collinear a, b, c it is the
// orientation of d against the line.
double incircle(Point a, Point b, Point c, Point d);

// The exact stages behind the floating-point filter, exposed so that tests can
// compare them with each other and with integer arithmetic. Each returns -1, 0 or +1.
namespace predicate_stages {

// Floating-point expansion arithmetic; none when the inputs spread over too wide an
// exponent range for it (no power-of-two scaling keeps every product exact).
std::optional<int> orient2d_expansion_sign(Point a, Point b, Point c);
std::optional<int> incircle_expansion_sign(Point a, Point b, Point c, Point d);

// Arbitrary-precision binary integers: exact for every finite input, slow.
int orient2d_wide_sign(Point a, Point b, Point c);
int incircle_wide_sign(Point a, Point b, Point c, Point d);

}  // namespace predicate_stages

}  // namespace korval
