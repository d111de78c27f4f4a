/*
 * Turns DXF circles, arcs, polyline bulges and splines into point contours in drawing units.
 * Circles and arcs are sampled at even angle steps, bulges add the interior points of their arcs
 * to a polyline's contour, and splines go through de Boor's algorithm, with rational ones blended
 * in homogeneous coordinates and divided by the weight at the end. Every sampler checks its point
 * count against `max_points` before it reserves or pushes, turning floating-point counts into
 * integers only through bounded_count. An excess becomes an error from dxf_too_many_points.
 */
#include "io/dxf_sampling.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "text.hpp"

namespace korval {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double radians_per_degree = 0.017453292519943295;

// De Boor's algorithm costs about (degree + 1)^2 blends per sample; beyond this
// many a hostile spline would only keep the caller waiting.
constexpr double max_spline_work = 1e9;

// A count computed in floating point, checked before it becomes an integer:
// NaN and negative values count as 0; nothing when it exceeds `limit`.
std::optional<std::size_t> bounded_count(double count, std::size_t limit) {
    // The negated comparison also catches NaN, which fails every comparison: NaN and -3.0 both
    // give 0.
    if (!(count > 0.0)) return std::size_t{0};
    // The 2^63 bound keeps the cast to a 64-bit size_t in range even when `limit` is the largest
    // size_t.
    if (count > static_cast<double>(limit) || count >= 0x1p63) return std::nullopt;
    return static_cast<std::size_t>(count);
}

// A count as an integer, every digit exact below 2^64 (plain_decimal beyond).
std::string count_text(double count) {
    constexpr double kTwoTo64 = 18446744073709551616.0;
    // Below 2^64 the cast to uint64_t is defined and exact for a whole-number count; larger or
    // negative values fall through to plain_decimal.
    if (count >= 0.0 && count < kTwoTo64) return std::to_string(static_cast<std::uint64_t>(count));
    return plain_decimal(count);
}


// A control point multiplied by its weight, with the weight kept as w. Blending these and dividing
// x and y by w gives the rational curve.
struct Homogeneous {
    double x, y, w;
};

// Weight alpha goes to `a` and 1 - alpha to `b`, so alpha 0 returns `b`.
Point blend(double alpha, const Point& a, const Point& b) {
    return {alpha * a.x + (1.0 - alpha) * b.x, alpha * a.y + (1.0 - alpha) * b.y};
}

Homogeneous blend(double alpha, const Homogeneous& a, const Homogeneous& b) {
    return {alpha * a.x + (1.0 - alpha) * b.x, alpha * a.y + (1.0 - alpha) * b.y,
            alpha * a.w + (1.0 - alpha) * b.w};
}

// De Boor's algorithm with a caller-owned work buffer of p + 1 entries. The knot
// span search starts at `span_start` (at least p + 1), which it updates: the
// caller passes the last value back when u has not decreased, which finds the
// same span as a search from p + 1.
template <class P>
P de_boor(double u, std::size_t p, std::span<const double> t, std::span<const P> control, std::vector<P>& d,
          std::size_t& span_start) {
    const std::size_t nc = control.size();
    std::size_t i = span_start;
    while (i < nc && u >= t[i]) ++i;
    span_start = i;
    const std::size_t k = i - 1;
    for (std::size_t j = 0; j <= p; ++j) d[j] = control[j + k - p];
    for (std::size_t r = 1; r <= p; ++r) {
        // j runs downward so that d[j - 1] still holds the previous level's value when d[j] is
        // blended.
        for (std::size_t j = p; j >= r; --j) {
            const double q = t[j + 1 + k - r] - t[j + k - p];
            // A zero-length knot interval gives alpha 0, which takes d[j - 1] instead of dividing
            // by zero.
            const double alpha = std::fabs(q) < 1e-12 ? 0.0 : (u - t[j + k - p]) / q;
            d[j] = blend(alpha, d[j], d[j - 1]);
        }
    }
    return d[p];
}

// Samples u0 .. u1 in m steps, u_i = (i (u1 - u0)) / m + u0 capped at u1.
template <class P, class Emit>
void sample_spline(std::size_t p, std::size_t m, std::span<const double> knots, std::span<const P> control,
                   Emit&& emit) {
    const std::size_t nc = control.size();
    const double u0 = knots[p];
    const double u1 = knots[nc];
    std::vector<P> work(p + 1);
    std::size_t span_start = p + 1;
    double previous_u = 0.0;
    for (std::size_t i = 0; i <= m; ++i) {
        double u = (static_cast<double>(i) * (u1 - u0)) / static_cast<double>(m) + u0;
        // The division can round past u1, so the cap keeps the last sample inside the last span.
        u = std::min(u, u1);
        // The span search only moves forward, so it restarts from p + 1 when u decreases, as
        // happens when knots[nc] < knots[p].
        if (!(i > 0 && u >= previous_u)) span_start = p + 1;
        previous_u = u;
        emit(de_boor(u, p, knots, control, work, span_start));
    }
}

bool uses_weights(const DxfSpline& spline) {
    const std::vector<double>& w = spline.weights;
    if (w.size() != spline.control.size() || w.empty()) return false;
    for (double weight : w) {
        if (!(weight > 0.0) || !std::isfinite(weight)) return false;
    }
    // Equal weights cancel out of the rational form, so such a spline takes the plain path.
    return std::any_of(w.begin(), w.end(), [&](double weight) { return weight != w.front(); });
}

}  // namespace

EngineError dxf_too_many_points(std::string_view what, double needed, std::size_t limit) {
    return dxf_load_failure(std::string(what) + " needs " + count_text(needed) + " points, more than the " +
                            std::to_string(limit) + " still allowed for one drawing");
}

Result<Contour> dxf_circle_points(double cx, double cy, double radius, std::size_t arc_segments,
                                  std::size_t max_points) {
    const std::size_t n = std::max<std::size_t>(arc_segments, 3);
    if (n > max_points) return dxf_too_many_points("CIRCLE", static_cast<double>(n), max_points);
    Contour points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (2.0 * static_cast<double>(i) * std::numbers::pi) / static_cast<double>(n);
        points.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    return points;
}

Result<Contour> dxf_arc_points(double cx, double cy, double radius, double start_deg, double end_deg,
                               std::size_t arc_segments, std::size_t max_points) {
    const double a = start_deg * radians_per_degree;
    double b = end_deg * radians_per_degree;
    // Start 350 and end 10 degrees become 350 to 370, a sweep of 20 degrees. With 64 segments that
    // is ceil(3.56) = 4 segments, 5 points.
    if (b < a) b += two_pi;
    const double sweep = b - a;
    const double count = std::ceil(static_cast<double>(arc_segments) * (sweep / two_pi));
    const std::optional<std::size_t> segments = bounded_count(count, max_points);
    // A zero sweep still yields one segment, two equal points.
    const std::size_t n = segments ? std::max<std::size_t>(*segments, 1) : 0;
    if (!segments || n + 1 > max_points)
        return dxf_too_many_points("ARC", std::max(count, 1.0) + 1.0, max_points);
    Contour points;
    points.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        const double t = a + (static_cast<double>(i) * sweep) / static_cast<double>(n);
        points.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    return points;
}

Status bulge_arc_points(double x0, double y0, double x1, double y1, double bulge, std::size_t arc_segments,
                        Contour& out, std::size_t max_points) {
    // Bulge is tan(theta / 4), so theta is signed: negative bulges turn clockwise.
    const double theta = 4.0 * std::atan(bulge);
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double chord = std::sqrt(dx * dx + dy * dy);
    if (chord < 1e-12) return success();
    const double count = std::ceil(static_cast<double>(arc_segments) * (std::fabs(theta) / two_pi));
    // The points still allowed in `out`, 0 when it is already full.
    const std::size_t room = max_points > out.size() ? max_points - out.size() : 0;
    // n segments add n - 1 points, so n may reach room + 1. The max guards against room + 1
    // wrapping to 0.
    const std::optional<std::size_t> n = bounded_count(count, std::max(room, room + 1));
    if (!n) return dxf_too_many_points("polyline arc", count - 1.0, room);
    if (*n < 2) return success();  // the segment stays straight
    // The radius is signed, which puts the centre on the correct side of the chord. Bulge 1 gives
    // theta = pi, r = chord / 2, offset 0, and the centre at the chord's midpoint.
    const double r = chord / (2.0 * std::sin(theta / 2.0));
    const double offset = r * std::cos(theta / 2.0);
    const double cx = (x0 + x1) / 2.0 + (-dy / chord) * offset;
    const double cy = (y0 + y1) / 2.0 + (dx / chord) * offset;
    const double a0 = std::atan2(y0 - cy, x0 - cx);
    const double radius = std::fabs(r);
    for (std::size_t i = 1; i < *n; ++i) {
        const double t = a0 + static_cast<double>(i) * theta / static_cast<double>(*n);
        out.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    return success();
}

Result<Contour> dxf_polyline_points(const DxfPolyline& polyline, std::size_t arc_segments,
                                    std::size_t max_points) {
    const std::vector<DxfVertex>& vertices = polyline.vertices;
    Contour points;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Checked before each vertex, so the count never exceeds `max_points` by more than one.
        if (points.size() >= max_points) {
            return dxf_too_many_points("polyline", static_cast<double>(points.size()) + 1.0, max_points);
        }
        const DxfVertex& from = vertices[i];
        points.push_back({from.x, from.y});
        const bool last = i + 1 == vertices.size();
        if (last && !polyline.closed) break;
        // A closed polyline's last vertex arcs back to vertex 0, which is not appended again.
        const DxfVertex& to = vertices[last ? 0 : i + 1];
        if (std::fabs(from.bulge) > 1e-12) {
            Status arc =
                bulge_arc_points(from.x, from.y, to.x, to.y, from.bulge, arc_segments, points, max_points);
            if (!arc) return std::move(arc).error();
        }
    }
    return points;
}

Result<std::optional<Contour>> dxf_spline_points(const DxfSpline& spline, std::size_t arc_segments,
                                                 std::size_t max_points) {
    const std::size_t nc = spline.control.size();
    // Degrees of 1 or less, including 0 and negatives, are treated as 1.
    const std::size_t p = spline.degree >= 2 ? static_cast<std::size_t>(spline.degree) : 1;
    if (nc > p && spline.knots.size() == nc + p + 1) {
        // At least 4 segments per control point, so a spline with many control points is not
        // undersampled.
        const std::size_t m = std::max(arc_segments, 4 * nc);
        if (m >= max_points) return dxf_too_many_points("SPLINE", static_cast<double>(m) + 1.0, max_points);
        const double u0 = spline.knots[p];
        const double u1 = spline.knots[nc];
        const double samples = static_cast<double>(m) + 1.0;
        const double blends = static_cast<double>(p + 1) * static_cast<double>(p + 1);
        // Parameters that never decrease let the span search resume, costing nc steps in all.
        // Decreasing ones rescan for every sample.
        const double search = u1 >= u0 ? static_cast<double>(nc) : samples * static_cast<double>(nc);
        // With p = 3 and m = 64, the cost is 65 samples times 16 blends plus nc.
        if (samples * blends + search > max_spline_work) {
            return dxf_load_failure("SPLINE of degree " + std::to_string(p) + " with " + std::to_string(nc) +
                                    " control points is too costly to sample at " + std::to_string(m + 1) +
                                    " points");
        }
        Contour points;
        points.reserve(m + 1);
        if (uses_weights(spline)) {
            std::vector<Homogeneous> weighted;
            weighted.reserve(nc);
            for (std::size_t j = 0; j < nc; ++j) {
                const double w = spline.weights[j];
                weighted.push_back({spline.control[j].x * w, spline.control[j].y * w, w});
            }
            sample_spline<Homogeneous>(p, m, spline.knots, weighted, [&](const Homogeneous& h) {
                points.push_back({h.x / h.w, h.y / h.w});
            });
        } else {
            sample_spline<Point>(p, m, spline.knots, spline.control,
                                 [&](const Point& point) { points.push_back(point); });
        }
        return std::optional<Contour>(std::move(points));
    }
    if (spline.fit.size() >= 2) {
        Result<std::optional<Contour>> curve = dxf_fit_spline_points(spline, arc_segments, max_points);
        // Fit-point sampling returns on an error or a curve. Only "nothing" falls through to the
        // point polygon.
        if (!curve || curve->has_value()) return curve;
    }
    const std::vector<Point>& chosen = spline.fit.size() >= 2 ? spline.fit : spline.control;
    // With fewer than 2 points of either kind, the spline yields no contour instead of failing.
    if (chosen.size() < 2) return std::optional<Contour>();
    if (chosen.size() > max_points) {
        return dxf_too_many_points("SPLINE", static_cast<double>(chosen.size()), max_points);
    }
    return std::optional<Contour>(chosen);
}

Point de_boor_point(double u, std::size_t p, std::span<const double> knots, std::span<const Point> control) {
    // de_boor indexes knots and control points without checks, so mismatched sizes stop the
    // program here.
    if (p + 1 > control.size() || knots.size() != control.size() + p + 1) {
        panic("de_boor_point: knots and control points do not match the degree");
    }
    std::vector<Point> work(p + 1);
    std::size_t span_start = p + 1;
    return de_boor(u, p, knots, control, work, span_start);
}

}  // namespace korval
