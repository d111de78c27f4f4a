// Helpers shared by the geometry engine tests.
#pragma once

#include <cmath>
#include <source_location>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"
#include "geometry/measures.hpp"
#include "geometry/planar.hpp"
#include "geometry/point.hpp"
#include "geometry/polygon.hpp"
#include "geometry/region.hpp"
#include "ktest.hpp"

namespace geometry_test {

using korval::Contour;
using korval::Geometry;
using korval::Point;

// Counter-clockwise rectangle contour with opposite corners (x0, y0), (x1, y1).
inline Contour rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A region expected to build; a failed build fails the test.
inline Geometry region(std::vector<Contour> outers, std::vector<Contour> holes = {}) {
    korval::Result<Geometry> built = korval::build_geometry(outers, holes);
    if (!built.ok()) ktest::fail("build failed: " + built.error().message(), std::source_location::current());
    return std::move(built).value();
}

// The message of a failed result, or "<ok>".
template <class T>
std::string failure_of(korval::Result<T> result) {
    return result.ok() ? std::string("<ok>") : result.error().message();
}

// The message of the internal failure raised by `call`, or "<no panic>".
template <class F>
std::string panic_of(F&& call) {
    try {
        call();
    } catch (const korval::Panic& failure) {
        return failure.message;
    }
    return "<no panic>";
}

inline void check_bounds(const Geometry& geometry, korval::Bounds expected, double tol,
                         std::source_location where = std::source_location::current()) {
    const korval::Bounds b = korval::geometry_bounds(geometry);
    if (!(std::fabs(b.xmin - expected.xmin) <= tol && std::fabs(b.ymin - expected.ymin) <= tol &&
          std::fabs(b.xmax - expected.xmax) <= tol && std::fabs(b.ymax - expected.ymax) <= tol)) {
        std::ostringstream out;
        out.precision(17);
        out << "bounds (" << b.xmin << ", " << b.ymin << ", " << b.xmax << ", " << b.ymax
            << ") expected (" << expected.xmin << ", " << expected.ymin << ", " << expected.xmax
            << ", " << expected.ymax << ") within " << tol;
        ktest::fail(out.str(), where);
    }
}

// Every exterior counter-clockwise and every hole clockwise, all rings closed.
inline bool is_normalised(const Geometry& geometry) {
    auto closed = [](const korval::Ring& ring) { return ring.size() >= 4 && ring.front() == ring.back(); };
    for (const korval::Polygon& polygon : geometry.polygons) {
        if (!closed(polygon.exterior) || !(korval::ring_signed_area(polygon.exterior) > 0.0)) return false;
        for (const korval::Ring& hole : polygon.holes) {
            if (!closed(hole) || !(korval::ring_signed_area(hole) < 0.0)) return false;
        }
    }
    return true;
}

}  // namespace geometry_test
