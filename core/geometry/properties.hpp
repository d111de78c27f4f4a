// Exact, mesh-free area properties of a region, integrated over its ring edges.
//
// Units: mm, mm^2, mm^3 (section moduli), mm^4 (second moments), degrees (angle).
// Axes: ixx is the integral of (y - cy)^2, iyy of (x - cx)^2, ixy of
// (x - cx)(y - cy), all about the centroid.
#pragma once

#include "measures.hpp"
#include "point.hpp"
#include "polygon.hpp"

namespace korval {

struct PolygonMoments {
    double area = 0.0;  // |A|
    double cx = 0.0;
    double cy = 0.0;
    double ixx = 0.0;  // absolute
    double iyy = 0.0;  // absolute
    double ixy = 0.0;  // signed: its sign rests on exteriors counter-clockwise, holes clockwise
};

// Running integrals of 1, x, y, x^2, y^2 and xy over a region bounded by directed
// edges (Green's theorem): counter-clockwise boundaries add, clockwise ones subtract.
struct AreaIntegrals {
    double area = 0.0;  // signed
    double sx = 0.0;    // integral of x
    double sy = 0.0;    // integral of y
    double qxx = 0.0;   // integral of x^2
    double qyy = 0.0;   // integral of y^2
    double qxy = 0.0;   // integral of xy

    void add_edge(Point p0, Point p1);
    // Adds `other` with its own sign.
    void add(const AreaIntegrals& other);
    // Adds `other`, counted positively whatever its winding.
    void add_unsigned(const AreaIntegrals& other);
    // The centroid and the centroidal moments of the sums, the centroid in the
    // frame the sums were taken in.
    PolygonMoments moments() const;
};

// `local`, whose centroid is relative to `reference`, with its centroid global.
PolygonMoments in_global_frame(PolygonMoments local, Point reference);

// Signed sums over every ring by Green's theorem; holes subtract by their winding.
// The sums are taken on coordinates relative to the region's reference point
// (local_frame.hpp); the centroid is returned in the global frame.
PolygonMoments polygon_moments(const Geometry& geometry);

// The same sums on coordinates relative to `reference`, the centroid returned
// relative to it: the form for sums of several regions in one frame.
PolygonMoments polygon_moments_about(const Geometry& geometry, Point reference);

// What bending reads from centroidal second moments (plain, or modulus-weighted
// for a composite section, whose values then carry its unit).
struct BendingProperties {
    double i11 = 0.0;        // (ixx + iyy)/2 + sqrt(((ixx - iyy)/2)^2 + ixy^2)
    double i22 = 0.0;        // (ixx + iyy)/2 - the same root
    double phi_deg = 0.0;    // 0.5 atan2(-2 ixy, ixx - iyy) in degrees; 0 when ixx == iyy and ixy == 0
    double zxx_plus = 0.0;   // ixx / (ymax - cy)
    double zxx_minus = 0.0;  // ixx / (cy - ymin)
    double zyy_plus = 0.0;   // iyy / (xmax - cx)
    double zyy_minus = 0.0;  // iyy / (cx - xmin)
};

// No division is guarded: a centroid on the box gives inf or NaN.
BendingProperties bending_properties(double ixx, double iyy, double ixy, double cx, double cy, const Bounds& box);

// The elastic properties, in the order of the Python attributes.
struct GeometricResults {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double ixx_c = 0.0;
    double iyy_c = 0.0;
    double ixy_c = 0.0;
    double i11 = 0.0;      // major principal moment
    double i22 = 0.0;      // minor principal moment
    double phi_deg = 0.0;  // principal angle, in [-90, 90]
    double zxx_plus = 0.0;   // ixx_c / (ymax - cy)
    double zxx_minus = 0.0;  // ixx_c / (cy - ymin)
    double zyy_plus = 0.0;   // iyy_c / (xmax - cx)
    double zyy_minus = 0.0;  // iyy_c / (cx - xmin)
    double rx = 0.0;
    double ry = 0.0;
    double perimeter = 0.0;  // exterior rings only
};

// Section moduli measure to the box of the exterior rings. A region without
// exterior points is an internal failure ("non-empty region").
GeometricResults geometric_properties(const Geometry& geometry);

// The derived values (principal moments and angle, section moduli to the edges of
// `box`, radii of gyration) of given area moments, with the given perimeter. The
// mesh-free and the mesh-integrated properties both end here.
GeometricResults geometric_results(const PolygonMoments& moments, const Bounds& box, double perimeter);

}  // namespace korval
