// Element terms of the warping and shear problems on single elements, against
// integrals known in closed form for straight-sided triangles.
#include <cmath>

#include "fea/warping_kernels.hpp"
#include "ktest.hpp"

using namespace korval::fea;
using korval::Point;
using korval::PolygonMoments;

namespace {

Point mid(Point p, Point q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

// Corners (-2, -1), (3, 0), (0, 4): area 11.5, centroid (1/3, 1).
const Point kA{-2, -1}, kB{3, 0}, kC{0, 4};
const Tri6Nodes kElement = {kA, kB, kC, mid(kA, kB), mid(kB, kC), mid(kC, kA)};
constexpr double kArea = 11.5, kXc = 1.0 / 3.0, kYc = 1.0;

const PolygonMoments kMoments{0.0, 0.0, 0.0, 120.0, 80.0, -15.0};

double element_sum(const ElementVector& v) { return v[0] + v[1] + v[2] + v[3] + v[4] + v[5]; }

double stiffness(const WarpingElementTerms& t, int j, int k) { return t.stiffness[lower_index(j, k)]; }

// u^T K u for the nodal values u of a field.
template <class F>
double energy(const WarpingElementTerms& t, F&& field) {
    double u[kTri6Nodes], sum = 0.0;
    for (int k = 0; k < kTri6Nodes; ++k) u[k] = field(kElement[k]);
    for (int j = 0; j < kTri6Nodes; ++j) {
        for (int k = 0; k < kTri6Nodes; ++k) sum += u[j] * stiffness(t, j, k) * u[k];
    }
    return sum;
}

}  // namespace

KTEST(stiffness_has_constants_in_its_null_space_and_the_energy_of_a_linear_field) {
    WarpingElementTerms t;
    warping_element_terms(kElement, 1.0, 0.3, kMoments, t);
    for (int j = 0; j < kTri6Nodes; ++j) {
        double row = 0.0;
        for (int k = 0; k < kTri6Nodes; ++k) row += stiffness(t, j, k);
        CHECK_NEAR(row, 0.0, 1e-13);
        CHECK(stiffness(t, j, j) > 0.0);
    }
    // |grad u|^2 integrated exactly: 13 A for u = 2x - 3y; for u = x^2 the integral
    // of 4 x^2, with the integral of x^2 = A/6 (sum of xi^2 + sum of xi xj) = 7 A / 6.
    CHECK_NEAR(energy(t, [](Point p) { return 2 * p.x - 3 * p.y; }), 13.0 * kArea, 1e-11);
    CHECK_NEAR(energy(t, [](Point p) { return p.x * p.x; }), 4.0 * 7.0 * kArea / 6.0, 1e-11);
}

KTEST(torsion_load_sums_to_zero_and_has_the_moment_of_the_area) {
    WarpingElementTerms t;
    warping_element_terms(kElement, 1.0, 0.0, kMoments, t);
    CHECK_NEAR(element_sum(t.torsion_load), 0.0, 1e-12);
    // f . u with u = x is the integral of y (dx/dx) - x (dx/dy) = integral of y.
    double fx = 0.0, fy = 0.0;
    for (int k = 0; k < kTri6Nodes; ++k) {
        fx += t.torsion_load[k] * kElement[k].x;
        fy += t.torsion_load[k] * kElement[k].y;
    }
    CHECK_NEAR(fx, kArea * kYc, 1e-12);
    CHECK_NEAR(fy, -kArea * kXc, 1e-12);
}

KTEST(shear_loads_carry_the_first_moments_of_their_sources) {
    // The Poisson terms are divergences of nodal gradients and sum to zero, so the
    // element sums are 2 (1 + nu) times the integrals of ixx x - ixy y and of
    // iyy y - ixy x, for any nu.
    for (double nu : {0.0, 0.3, -0.5}) {
        WarpingElementTerms t;
        warping_element_terms(kElement, 1.0, nu, kMoments, t);
        const double body = 2.0 * (1.0 + nu) * kArea;
        CHECK_NEAR(element_sum(t.psi_load), body * (kMoments.ixx * kXc - kMoments.ixy * kYc), 1e-10);
        CHECK_NEAR(element_sum(t.phi_load), body * (kMoments.iyy * kYc - kMoments.ixy * kXc), 1e-10);
    }
}

KTEST(weight_scales_every_term_alike_and_clockwise_corners_flip_the_sign) {
    WarpingElementTerms one, two, reversed;
    warping_element_terms(kElement, 1.0, 0.25, kMoments, one);
    warping_element_terms(kElement, 2.0, 0.25, kMoments, two);
    const Tri6Nodes cw = {kA, kC, kB, kElement[5], kElement[4], kElement[3]};
    warping_element_terms(cw, 1.0, 0.25, kMoments, reversed);
    for (int i = 0; i < kTri6LowerEntries; ++i) CHECK_EQ(two.stiffness[i], 2.0 * one.stiffness[i]);
    for (int j = 0; j < kTri6Nodes; ++j) {
        CHECK_EQ(two.torsion_load[j], 2.0 * one.torsion_load[j]);
        CHECK_EQ(two.psi_load[j], 2.0 * one.psi_load[j]);
        CHECK_EQ(two.phi_load[j], 2.0 * one.phi_load[j]);
    }
    // Signed determinant: the stiffness of a clockwise element is negative.
    CHECK_NEAR(stiffness(reversed, 0, 0), -stiffness(one, 0, 0), 1e-12);
    CHECK(stiffness(reversed, 1, 1) < 0.0);
}
