#include "properties.hpp"

#include <cmath>

#include "measures.hpp"
#include "planar.hpp"

namespace korval {

PolygonMoments polygon_moments(const Geometry& geometry) {
    double a = 0.0, sx = 0.0, sy = 0.0, qxx = 0.0, qyy = 0.0, qxy = 0.0;
    auto add_ring = [&](const Ring& ring) {
        const std::span<const Point> corners = ring_corners(ring);
        const std::size_t m = corners.size();
        if (m < 2) return;
        for (std::size_t k = 0; k < m; ++k) {
            const Point p0 = corners[k];
            const Point p1 = corners[k + 1 < m ? k + 1 : 0];
            const double c = p0.x * p1.y - p1.x * p0.y;
            a += c / 2.0;
            sx += (p0.x + p1.x) * c / 6.0;
            sy += (p0.y + p1.y) * c / 6.0;
            qxx += (p0.x * p0.x + p0.x * p1.x + p1.x * p1.x) * c / 12.0;
            qyy += (p0.y * p0.y + p0.y * p1.y + p1.y * p1.y) * c / 12.0;
            qxy += (2.0 * p0.x * p0.y + p0.x * p1.y + p1.x * p0.y + 2.0 * p1.x * p1.y) * c / 24.0;
        }
    };
    for (const Polygon& polygon : geometry.polygons) {
        add_ring(polygon.exterior);
        for (const Ring& hole : polygon.holes) add_ring(hole);
    }
    PolygonMoments moments;
    moments.area = std::fabs(a);
    moments.cx = sx / a;
    moments.cy = sy / a;
    moments.ixx = std::fabs(qyy - a * moments.cy * moments.cy);
    moments.iyy = std::fabs(qxx - a * moments.cx * moments.cx);
    moments.ixy = qxy - a * moments.cx * moments.cy;
    return moments;
}

BendingProperties bending_properties(double ixx, double iyy, double ixy, double cx, double cy, const Bounds& box) {
    BendingProperties b;
    const double mean = (ixx + iyy) / 2.0;
    const double half_difference = (ixx - iyy) / 2.0;
    const double radius = std::sqrt(half_difference * half_difference + ixy * ixy);
    b.i11 = mean + radius;
    b.i22 = mean - radius;
    constexpr double degrees_per_radian = 57.29577951308232;
    b.phi_deg = (ixx == iyy && ixy == 0.0) ? 0.0 : std::atan2(-2.0 * ixy, ixx - iyy) * degrees_per_radian * 0.5;
    b.zxx_plus = ixx / (box.ymax - cy);
    b.zxx_minus = ixx / (cy - box.ymin);
    b.zyy_plus = iyy / (box.xmax - cx);
    b.zyy_minus = iyy / (cx - box.xmin);
    return b;
}

GeometricResults geometric_properties(const Geometry& geometry) {
    const PolygonMoments m = polygon_moments(geometry);
    const BendingProperties b =
        bending_properties(m.ixx, m.iyy, m.ixy, m.cx, m.cy, exterior_bounds(geometry.polygons));

    GeometricResults r;
    r.area = m.area;
    r.cx = m.cx;
    r.cy = m.cy;
    r.ixx_c = m.ixx;
    r.iyy_c = m.iyy;
    r.ixy_c = m.ixy;
    r.i11 = b.i11;
    r.i22 = b.i22;
    r.phi_deg = b.phi_deg;
    r.zxx_plus = b.zxx_plus;
    r.zxx_minus = b.zxx_minus;
    r.zyy_plus = b.zyy_plus;
    r.zyy_minus = b.zyy_minus;
    r.rx = std::sqrt(m.ixx / m.area);
    r.ry = std::sqrt(m.iyy / m.area);
    r.perimeter = geometry_perimeter(geometry);
    return r;
}

}  // namespace korval
