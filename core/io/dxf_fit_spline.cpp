// The curve through the fit points of a spline that comes without control
// points: the C2 cubic interpolant, parametrised by chord length, as drawing
// programs construct it. An open curve takes the spline's end tangents where
// they are written and has no curvature at an end without one; a closed curve
// is periodic.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "io/dxf_sampling.hpp"

namespace korval {

namespace {

// Fit points whose last lies this close to the first, relative to how far they
// spread, close the curve: a drawing program computes the closing point anew.
constexpr double closing_fraction = 1e-9;

Point operator+(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double s, const Point& p) { return {s * p.x, s * p.y}; }

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The unit vector of a written tangent; nothing for one absent, null or not finite.
std::optional<Point> unit_tangent(const std::optional<Point>& tangent) {
    if (!tangent || !finite(*tangent)) return std::nullopt;
    const double length = std::hypot(tangent->x, tangent->y);
    if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
    return (1.0 / length) * *tangent;
}

// Solves the tridiagonal system sub[i] x[i-1] + diag[i] x[i] + super[i] x[i+1] = rhs[i]
// in place (rhs becomes x); sub[0] and super[n-1] are not used. The systems here
// are diagonally dominant, so no pivoting is needed.
void solve_tridiagonal(const std::vector<double>& sub, std::vector<double> diag, const std::vector<double>& super,
                       std::vector<Point>& rhs) {
    const std::size_t n = rhs.size();
    for (std::size_t i = 1; i < n; ++i) {
        const double factor = sub[i] / diag[i - 1];
        diag[i] -= factor * super[i - 1];
        rhs[i] = rhs[i] - factor * rhs[i - 1];
    }
    rhs[n - 1] = (1.0 / diag[n - 1]) * rhs[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) rhs[i] = (1.0 / diag[i]) * (rhs[i] - super[i] * rhs[i + 1]);
}

// The same with the corner terms of a periodic system, sub[0] x[n-1] in the first
// row and super[n-1] x[0] in the last (n >= 3), by the Sherman-Morrison formula.
void solve_cyclic_tridiagonal(const std::vector<double>& sub, std::vector<double> diag,
                              const std::vector<double>& super, std::vector<Point>& rhs) {
    const std::size_t n = rhs.size();
    const double gamma = -diag[0];
    const double corner_first = sub[0];
    const double corner_last = super[n - 1];
    diag[0] -= gamma;
    diag[n - 1] -= corner_first * corner_last / gamma;
    std::vector<Point> correction(n, Point{0.0, 0.0});  // x only: the same for both coordinates
    correction[0].x = gamma;
    correction[n - 1].x = corner_last;
    solve_tridiagonal(sub, diag, super, rhs);
    solve_tridiagonal(sub, diag, super, correction);
    const double ratio = corner_first / gamma;
    const double denominator = 1.0 + correction[0].x + ratio * correction[n - 1].x;
    const Point factor = (1.0 / denominator) * (rhs[0] + ratio * rhs[n - 1]);
    for (std::size_t i = 0; i < n; ++i) rhs[i] = rhs[i] - correction[i].x * factor;
}

}  // namespace

Result<std::optional<Contour>> dxf_fit_spline_points(const DxfSpline& spline, std::size_t arc_segments,
                                                     std::size_t max_points) {
    const std::vector<Point>& fit = spline.fit;
    const std::optional<Contour> as_drawn;  // the caller then takes the fit points as they are
    if (!std::all_of(fit.begin(), fit.end(), finite)) return as_drawn;

    // Nodes: the fit points without repeats; a closing point is the first one again.
    std::vector<Point> nodes;
    nodes.reserve(fit.size());
    for (const Point& p : fit) {
        if (nodes.empty() || !(p == nodes.back())) nodes.push_back(p);
    }
    double spread = 0.0;  // the largest coordinate difference from the first node
    for (const Point& p : nodes) {
        spread = std::max({spread, std::fabs(p.x - nodes[0].x), std::fabs(p.y - nodes[0].y)});
    }
    const Point closing = nodes.empty() ? Point{} : nodes.back() - nodes.front();
    const bool ends_meet = nodes.size() > 2 && std::hypot(closing.x, closing.y) <= closing_fraction * spread;
    if (ends_meet) nodes.pop_back();
    const bool periodic = (ends_meet || spline.closed) && nodes.size() >= 3;
    const std::optional<Point> start_tangent = periodic ? std::nullopt : unit_tangent(spline.start_tangent);
    const std::optional<Point> end_tangent = periodic ? std::nullopt : unit_tangent(spline.end_tangent);
    if (nodes.size() < 2 || (nodes.size() == 2 && !periodic && !start_tangent && !end_tangent)) return as_drawn;

    // Spans j from node j to node j + 1 (to node 0 after the last when periodic),
    // of chord length h[j], each a cubic in Hermite form with the derivatives d.
    const std::size_t n = nodes.size();
    const std::size_t spans = periodic ? n : n - 1;
    auto next = [&](std::size_t j) { return j + 1 < n ? j + 1 : 0; };
    std::vector<double> h(spans);
    std::vector<Point> slope(spans);
    for (std::size_t j = 0; j < spans; ++j) {
        const Point chord = nodes[next(j)] - nodes[j];
        h[j] = std::hypot(chord.x, chord.y);
        slope[j] = (1.0 / h[j]) * chord;
    }
    const double length = std::accumulate(h.begin(), h.end(), 0.0);
    if (!std::isfinite(length) || !std::all_of(slope.begin(), slope.end(), finite)) return as_drawn;

    // Continuity of the second derivative at every inner node:
    //   h[i] d[i-1] + 2 (h[i-1] + h[i]) d[i] + h[i-1] d[i+1] = 3 (h[i] slope[i-1] + h[i-1] slope[i]),
    // and at the ends of an open curve either the unit tangent or no curvature.
    std::vector<double> sub(n, 0.0), diag(n, 0.0), super(n, 0.0);
    std::vector<Point> d(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!periodic && (i == 0 || i == n - 1)) continue;
        const std::size_t before = i > 0 ? i - 1 : n - 1;
        sub[i] = h[i];
        diag[i] = 2.0 * (h[before] + h[i]);
        super[i] = h[before];
        d[i] = 3.0 * (h[i] * slope[before] + h[before] * slope[i]);
    }
    if (periodic) {
        solve_cyclic_tridiagonal(sub, std::move(diag), super, d);
    } else {
        diag[0] = start_tangent ? 1.0 : 2.0;
        super[0] = start_tangent ? 0.0 : 1.0;
        d[0] = start_tangent ? *start_tangent : 3.0 * slope[0];
        diag[n - 1] = end_tangent ? 1.0 : 2.0;
        sub[n - 1] = end_tangent ? 0.0 : 1.0;
        d[n - 1] = end_tangent ? *end_tangent : 3.0 * slope[n - 2];
        solve_tridiagonal(sub, std::move(diag), super, d);
    }
    if (!std::all_of(d.begin(), d.end(), finite)) return as_drawn;  // lengths near the double range

    // Samples: max(arc_segments, 4 per node) segments over the whole curve,
    // shared among the spans by length, at least one each; every node is one.
    const double segments = std::max(static_cast<double>(arc_segments), 4.0 * static_cast<double>(n));
    std::vector<double> counts(spans);
    double total = 1.0;
    for (std::size_t j = 0; j < spans; ++j) {
        counts[j] = std::max(1.0, std::ceil(segments * (h[j] / length)));
        total += counts[j];
    }
    if (total > static_cast<double>(max_points)) return dxf_too_many_points("SPLINE", total, max_points);
    Contour points;
    points.reserve(static_cast<std::size_t>(total));
    for (std::size_t j = 0; j < spans; ++j) {
        const Point& p0 = nodes[j];
        const Point& p1 = nodes[next(j)];
        const Point m0 = h[j] * d[j];
        const Point m1 = h[j] * d[next(j)];
        const auto k = static_cast<std::size_t>(counts[j]);
        for (std::size_t i = 0; i < k; ++i) {
            const double s = static_cast<double>(i) / static_cast<double>(k);
            const double s2 = s * s, s3 = s2 * s;
            points.push_back((2.0 * s3 - 3.0 * s2 + 1.0) * p0 + (s3 - 2.0 * s2 + s) * m0 +
                             (3.0 * s2 - 2.0 * s3) * p1 + (s3 - s2) * m1);
        }
    }
    points.push_back(periodic ? nodes.front() : nodes.back());
    if (!std::all_of(points.begin(), points.end(), finite)) return as_drawn;
    return std::optional<Contour>(std::move(points));
}

}  // namespace korval
