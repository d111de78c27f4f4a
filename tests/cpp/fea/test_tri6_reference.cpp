// The reference six-node triangle, the four-point rule and the element map.
#include <cmath>

#include "fea/element_map.hpp"
#include "fea/quadrature.hpp"
#include "fea/tri6.hpp"
#include "ktest.hpp"

using namespace korval::fea;
using korval::Point;

namespace {

// A quadratic in area coordinates and its derivatives with respect to L1 and L2.
double quadratic(double l1, double l2) { return 3.0 - 2.0 * l1 + 5.0 * l2 + 7.0 * l1 * l1 - 4.0 * l1 * l2 + 1.5 * l2 * l2; }
double quadratic_dl1(double l1, double l2) { return -2.0 + 14.0 * l1 - 4.0 * l2; }
double quadratic_dl2(double l1, double l2) { return 5.0 - 4.0 * l1 + 3.0 * l2; }

// Sample points in area coordinates: interior points, the centroid, (0, 0.9) on the side where L1
// is zero and (0.45, 0.55) on the side where L3 = 1 - L1 - L2 is zero, so sides are exercised as
// well as the interior.
constexpr double kSamples[][2] = {{0.1, 0.2}, {0.7, 0.05}, {1.0 / 3.0, 1.0 / 3.0}, {0.0, 0.9}, {0.45, 0.55}};

}  // namespace

KTEST(tri6_shape_functions_are_one_at_their_node_and_zero_at_the_others) {
    for (int node = 0; node < kTri6Nodes; ++node) {
        const Tri6Shape s = tri6_shape(kTri6NodeCoordinates[node][0], kTri6NodeCoordinates[node][1]);
        // Exact comparison: at a node the shape functions must give exactly 1 and 0, not merely
        // values within rounding.
        for (int k = 0; k < kTri6Nodes; ++k) CHECK_EQ(s.n[k], k == node ? 1.0 : 0.0);
    }
}

KTEST(tri6_interpolation_reproduces_quadratics_and_their_derivatives) {
    double nodal[kTri6Nodes];
    // Nodal values are the quadratic sampled at the nodes; because the six quadratic shape
    // functions span every quadratic in L1 and L2, the interpolant and both derivatives must match
    // the closed forms at any sample to rounding.
    for (int k = 0; k < kTri6Nodes; ++k) nodal[k] = quadratic(kTri6NodeCoordinates[k][0], kTri6NodeCoordinates[k][1]);
    for (const auto& p : kSamples) {
        const Tri6Shape s = tri6_shape(p[0], p[1]);
        double value = 0.0, d1 = 0.0, d2 = 0.0, unity = 0.0;
        for (int k = 0; k < kTri6Nodes; ++k) {
            value += s.n[k] * nodal[k];
            d1 += s.dn_dl1[k] * nodal[k];
            d2 += s.dn_dl2[k] * nodal[k];
            unity += s.n[k];
        }
        // Partition of unity gets the tightest tolerance, since it involves only the shape
        // functions and no nodal data.
        CHECK_NEAR(unity, 1.0, 1e-15);
        CHECK_NEAR(value, quadratic(p[0], p[1]), 1e-13);
        CHECK_NEAR(d1, quadratic_dl1(p[0], p[1]), 1e-13);
        CHECK_NEAR(d2, quadratic_dl2(p[0], p[1]), 1e-13);
    }
}

KTEST(four_point_rule_is_exact_to_degree_three_only) {
    // Mean of L1^a L2^b over the triangle: 2 a! b! / (a + b + 2)!.
    struct Monomial {
        int a, b;
        double mean;
        bool exact;
    };
    const Monomial cases[] = {
        {0, 0, 1.0, true},          {1, 0, 1.0 / 3.0, true},   {0, 1, 1.0 / 3.0, true},
        {2, 0, 1.0 / 6.0, true},    {1, 1, 1.0 / 12.0, true},  {3, 0, 1.0 / 10.0, true},
        {2, 1, 1.0 / 30.0, true},   {1, 2, 1.0 / 30.0, true},  {0, 3, 1.0 / 10.0, true},
        {4, 0, 1.0 / 15.0, false},  {2, 2, 1.0 / 90.0, false},
    };
    for (const Monomial& m : cases) {
        double mean = 0.0;
        // The weights act as fractions of the area, so the sum is a mean: the (0, 0) case needs
        // them to total 1, and for (2, 2) the formula gives 2 * 2 * 2 / 6! = 1/90.
        for (const QuadraturePoint& q : kTri6Rule) mean += q.weight * std::pow(q.l1, m.a) * std::pow(q.l2, m.b);
        if (m.exact) {
            CHECK_NEAR(mean, m.mean, 1e-15);
        } else {
            // Degree four must miss by more than 1e-6, which shows the rule is not exact beyond
            // degree three.
            CHECK(std::fabs(mean - m.mean) > 1e-6);
        }
    }
}

KTEST(element_map_of_a_straight_triangle) {
    // Corners (1, 1), (5, 2), (2, 4): area 5.5; mid-side nodes at the midpoints.
    const Point a{1, 1}, b{5, 2}, c{2, 4};
    auto mid = [](Point p, Point q) { return Point{(p.x + q.x) / 2, (p.y + q.y) / 2}; };
    const Tri6Nodes ccw = {a, b, c, mid(a, b), mid(b, c), mid(c, a)};
    const Tri6Nodes cw = {a, c, b, mid(a, c), mid(c, b), mid(b, a)};
    for (const auto& q : kTri6Rule) {
        const Tri6Shape shape = tri6_shape(q.l1, q.l2);
        const Tri6PointMap m = map_tri6_point(shape, ccw);
        // With L3 eliminated, det = (a.x - c.x)(b.y - c.y) - (a.y - c.y)(b.x - c.x) = (-1)(-2) -
        // (-3)(3) = 11, twice the area; swapping b and c in cw flips its sign.
        CHECK_NEAR(m.det, 11.0, 1e-12);
        CHECK_NEAR(map_tri6_point(shape, cw).det, -11.0, 1e-12);
        // Mapped point: the affine image of the area coordinates.
        const double l3 = 1.0 - q.l1 - q.l2;
        CHECK_NEAR(m.x, q.l1 * a.x + q.l2 * b.x + l3 * c.x, 1e-12);
        CHECK_NEAR(m.y, q.l1 * a.y + q.l2 * b.y + l3 * c.y, 1e-12);
        // Cartesian derivatives reproduce the gradient of f = 2 x - 3 y + x y.
        double fx = 0.0, fy = 0.0;
        for (int k = 0; k < kTri6Nodes; ++k) {
            // f is quadratic in x and y, hence in the area coordinates under this affine map, so
            // the six nodal values reproduce its gradient (2 + y, -3 + x) exactly at the mapped
            // point.
            const double f = 2 * ccw[k].x - 3 * ccw[k].y + ccw[k].x * ccw[k].y;
            fx += m.dn_dx[k] * f;
            fy += m.dn_dy[k] * f;
        }
        CHECK_NEAR(fx, 2.0 + m.y, 1e-12);
        CHECK_NEAR(fy, -3.0 + m.x, 1e-12);
    }
}
