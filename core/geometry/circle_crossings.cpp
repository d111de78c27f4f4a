#include "circle_crossings.hpp"

#include <cmath>

namespace korval {

namespace {

void add(CircleCrossings& found, Point p) { found.points[found.count++] = p; }

}  // namespace

CircleCrossings segment_circle_crossings(Point a, Point b, Point centre, double radius) {
    CircleCrossings found;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    if (!(length2 > 0.0)) return found;
    // Measured from the centre, so that sections far from the origin keep their digits:
    // the foot of the perpendicular at t0, then half the chord either side of it.
    const double fx = a.x - centre.x;
    const double fy = a.y - centre.y;
    const double t0 = -(fx * dx + fy * dy) / length2;
    const double hx = fx + t0 * dx;
    const double hy = fy + t0 * dy;
    const double rest = radius * radius - (hx * hx + hy * hy);
    if (!(rest >= 0.0)) return found;
    const double half = std::sqrt(rest / length2);
    for (double t : {t0 - half, t0 + half}) {
        if (t >= 0.0 && t <= 1.0) add(found, Point{a.x + t * dx, a.y + t * dy});
        if (half == 0.0) break;
    }
    return found;
}

CircleCrossings circle_circle_crossings(Point c1, double r1, Point c2, double r2) {
    CircleCrossings found;
    const double dx = c2.x - c1.x;
    const double dy = c2.y - c1.y;
    const double distance = std::hypot(dx, dy);
    if (!(distance > 0.0) || distance > r1 + r2 || distance < std::fabs(r1 - r2)) return found;
    // Along the line of centres to the chord, then half the chord across it.
    const double along = (distance * distance + r1 * r1 - r2 * r2) / (2.0 * distance);
    const double half = std::sqrt(std::fmax(r1 * r1 - along * along, 0.0));
    const double ux = dx / distance;
    const double uy = dy / distance;
    const Point foot{c1.x + along * ux, c1.y + along * uy};
    add(found, Point{foot.x - half * uy, foot.y + half * ux});
    if (half > 0.0) add(found, Point{foot.x + half * uy, foot.y - half * ux});
    return found;
}

}  // namespace korval
