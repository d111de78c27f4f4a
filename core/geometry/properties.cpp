/*
 * Works out the area properties of a region from its ring edges by Green's theorem. Each ring's
 * edge integrals go into an AreaIntegrals around a reference point, and their total becomes the
 * area, centroid and centroidal moments. geometric_results then derives the principal moments and
 * angle, the section moduli and the radii of gyration.
 */
#include "properties.hpp"

#include <cmath>

#include "local_frame.hpp"
#include "measures.hpp"
#include "planar.hpp"

namespace korval {

void AreaIntegrals::add_edge(Point p0, Point p1) {
    const double c = p0.x * p1.y - p1.x * p0.y;
    area += c / 2.0;
    // Unit square (0,0),(1,0),(1,1),(0,1) counter-clockwise: only the two edges through (1,1) have
    // c = 1, giving area 1, sx = 2/6 + 1/6 = 0.5 and qyy = 1/12 + 3/12 = 1/3.
    sx += (p0.x + p1.x) * c / 6.0;
    sy += (p0.y + p1.y) * c / 6.0;
    qxx += (p0.x * p0.x + p0.x * p1.x + p1.x * p1.x) * c / 12.0;
    qyy += (p0.y * p0.y + p0.y * p1.y + p1.y * p1.y) * c / 12.0;
    qxy += (2.0 * p0.x * p0.y + p0.x * p1.y + p1.x * p0.y + 2.0 * p1.x * p1.y) * c / 24.0;
}

void AreaIntegrals::add(const AreaIntegrals& other) {
    area += other.area;
    sx += other.sx;
    sy += other.sy;
    qxx += other.qxx;
    qyy += other.qyy;
    qxy += other.qxy;
}

// A clockwise `other` (negative area) has every sum negated, so it adds as though wound
// counter-clockwise.
void AreaIntegrals::add_unsigned(const AreaIntegrals& other) {
    const double sign = other.area < 0.0 ? -1.0 : 1.0;
    area += sign * other.area;
    sx += sign * other.sx;
    sy += sign * other.sy;
    qxx += sign * other.qxx;
    qyy += sign * other.qyy;
    qxy += sign * other.qxy;
}

// For the unit square: cx = 0.5/1 and ixx = 1/3 - 1*0.25 = 1/12. When the total area is negative,
// qxx and qyy are negative too; fabs keeps ixx and iyy positive, while ixy keeps its winding sign.
PolygonMoments AreaIntegrals::moments() const {
    PolygonMoments m;
    m.area = std::fabs(area);
    m.cx = sx / area;
    m.cy = sy / area;
    m.ixx = std::fabs(qyy - area * m.cy * m.cy);
    m.iyy = std::fabs(qxx - area * m.cx * m.cx);
    m.ixy = qxy - area * m.cx * m.cy;
    return m;
}

PolygonMoments polygon_moments(const Geometry& geometry) {
    const Point reference = region_reference(geometry);
    return in_global_frame(polygon_moments_about(geometry, reference), reference);
}

// Second moments about the centroid do not change under a shift, so only the centroid is moved.
PolygonMoments in_global_frame(PolygonMoments local, Point reference) {
    const Point centroid = to_global({local.cx, local.cy}, reference);
    local.cx = centroid.x;
    local.cy = centroid.y;
    return local;
}

PolygonMoments polygon_moments_about(const Geometry& geometry, Point reference) {
    // Each ring is summed on its own, then added to the totals: the sums of a
    // region are those of its rings, in polygon order, exterior before holes.
    AreaIntegrals sums;
    auto add_ring = [&](const Ring& ring) {
        const std::span<const Point> corners = ring_corners(ring);
        const std::size_t m = corners.size();
        // Fewer than two corners bound no area. The loop closes the ring by pairing the last
        // corner with corner 0.
        if (m < 2) return;
        AreaIntegrals ring_sums;
        for (std::size_t k = 0; k < m; ++k) {
            ring_sums.add_edge(to_local(corners[k], reference), to_local(corners[k + 1 < m ? k + 1 : 0], reference));
        }
        sums.add(ring_sums);
    };
    for (const Polygon& polygon : geometry.polygons) {
        add_ring(polygon.exterior);
        for (const Ring& hole : polygon.holes) add_ring(hole);
    }
    return sums.moments();
}

BendingProperties bending_properties(double ixx, double iyy, double ixy, double cx, double cy, const Bounds& box) {
    BendingProperties b;
    const double mean = (ixx + iyy) / 2.0;
    const double half_difference = (ixx - iyy) / 2.0;
    const double radius = std::sqrt(half_difference * half_difference + ixy * ixy);
    b.i11 = mean + radius;
    b.i22 = mean - radius;
    constexpr double degrees_per_radian = 57.29577951308232;
    // With equal moments and no product moment every axis is principal, and the angle is set to 0.
    b.phi_deg = (ixx == iyy && ixy == 0.0) ? 0.0 : std::atan2(-2.0 * ixy, ixx - iyy) * degrees_per_radian * 0.5;
    // Each modulus divides by the distance from the centroid to one side of `box`.
    b.zxx_plus = ixx / (box.ymax - cy);
    b.zxx_minus = ixx / (cy - box.ymin);
    b.zyy_plus = iyy / (box.xmax - cx);
    b.zyy_minus = iyy / (cx - box.xmin);
    return b;
}

GeometricResults geometric_properties(const Geometry& geometry) {
    return geometric_results(polygon_moments(geometry), exterior_bounds(geometry.polygons),
                             geometry_perimeter(geometry));
}

GeometricResults geometric_results(const PolygonMoments& m, const Bounds& box, double perimeter) {
    GeometricResults r;
    r.area = m.area;
    r.cx = m.cx;
    r.cy = m.cy;
    r.ixx_c = m.ixx;
    r.iyy_c = m.iyy;
    r.ixy_c = m.ixy;
    const BendingProperties b = bending_properties(m.ixx, m.iyy, m.ixy, m.cx, m.cy, box);
    r.i11 = b.i11;
    r.i22 = b.i22;
    r.phi_deg = b.phi_deg;
    r.zxx_plus = b.zxx_plus;
    r.zxx_minus = b.zxx_minus;
    r.zyy_plus = b.zyy_plus;
    r.zyy_minus = b.zyy_minus;
    // Radius of gyration sqrt(I/A).
    r.rx = std::sqrt(m.ixx / m.area);
    r.ry = std::sqrt(m.iyy / m.area);
    r.perimeter = perimeter;
    return r;
}

}  // namespace korval
