// Shapes, closed forms and helpers shared by the finite-element and section tests.
#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "error.hpp"
#include "geometry/planar.hpp"
#include "geometry/polygon.hpp"
#include "ktest.hpp"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace fea_test {

using korval::Geometry;
using korval::Point;
using korval::Polygon;
using korval::Ring;

// A closed ring from open points (counter-clockwise for an exterior).
inline Ring closed(const std::vector<Point>& points) { return korval::closed_ring(points); }

inline std::vector<Point> rectangle_points(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline Geometry rectangle(double width, double height, double x0 = 0.0, double y0 = 0.0) {
    return Geometry{{Polygon{closed(rectangle_points(x0, y0, x0 + width, y0 + height)), {}}}};
}

// Regular n-gon of circumradius r about (cx, cy), counter-clockwise.
inline std::vector<Point> ngon_points(int n, double r, double cx = 0.0, double cy = 0.0) {
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

inline Geometry ngon(int n, double r) { return Geometry{{Polygon{closed(ngon_points(n, r)), {}}}}; }

// A tube: outer n-gon minus an inner n-gon (clockwise hole).
inline Geometry ngon_tube(int n, double r_outer, double r_inner) {
    std::vector<Point> hole = ngon_points(n, r_inner);
    return Geometry{{Polygon{closed(ngon_points(n, r_outer)), {closed({hole.rbegin(), hole.rend()})}}}};
}

// A channel with its web on the left (x from 0 to tw) and flanges to the right.
inline Geometry channel(double depth, double width, double tf, double tw) {
    return Geometry{{Polygon{closed({{0, 0}, {width, 0}, {width, tf}, {tw, tf}, {tw, depth - tf},
                                     {width, depth - tf}, {width, depth}, {0, depth}}),
                             {}}}};
}

// A doubly symmetric I-section centred on the origin.
inline Geometry i_section(double depth, double width, double tf, double tw) {
    const double h = depth / 2, b = width / 2, w = tw / 2;
    return Geometry{{Polygon{closed({{-b, -h}, {b, -h}, {b, -h + tf}, {w, -h + tf}, {w, h - tf}, {b, h - tf},
                                     {b, h}, {-b, h}, {-b, h - tf}, {-w, h - tf}, {-w, -h + tf}, {-b, -h + tf}}),
                             {}}}};
}

// Torsion constant of an a x b rectangle by the series solution (a >= b).
inline double rectangle_torsion_constant(double a, double b) {
    double sum = 0.0;
    for (int n = 1; n < 101; n += 2) sum += std::tanh(n * std::numbers::pi * a / (2.0 * b)) / std::pow(n, 5);
    return a * b * b * b * (1.0 / 3.0 - 64.0 / std::pow(std::numbers::pi, 5) * (b / a) * sum);
}

inline double relative_error(double value, double reference) { return std::fabs(value - reference) / std::fabs(reference); }

template <class T>
std::string failure_of(const korval::Result<T>& result) {
    return result.ok() ? std::string("<ok>") : result.error().message();
}

inline bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Runs `action` with the worker pool set to `threads`, restoring the previous size.
template <class F>
auto with_threads(int threads, F&& action) {
#ifdef _OPENMP
    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    struct Restore {
        int size;
        ~Restore() { omp_set_num_threads(size); }
    } restore{previous};
#else
    (void)threads;
#endif
    return action();
}

}  // namespace fea_test
