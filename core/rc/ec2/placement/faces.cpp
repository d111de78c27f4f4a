#include "faces.hpp"

#include <cmath>
#include <numbers>
#include <span>

#include "rc/section_properties.hpp"

namespace korval {

namespace {

// +1 for a ring of positive signed area, -1 otherwise.
double orientation_sign(std::span<const Point> ring) { return shoelace_sum(ring) > 0.0 ? 1.0 : -1.0; }

bool faces_direction(Point n, Disposition disposition, double cos_t) {
    switch (disposition) {
        case Disposition::Top: return n.y > cos_t;
        case Disposition::Bottom: return n.y < -cos_t;
        case Disposition::Side: return std::fabs(n.x) > cos_t;
        case Disposition::Peripheral: return false;
    }
    return false;
}

// Walks the closed ring's edges; `sign` turns the clockwise-rotated edge direction
// into the ring's outward normal (for the outline) or into the concrete (for a
// hole). `inward` is the factor that turns that normal towards the concrete.
void collect_faces(std::span<const Point> ring, double sign, double inward, Disposition disposition,
                   double cos_t, std::vector<PlacementFace>& faces) {
    const std::size_t m = ring.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Point a = ring[i];
        const Point b = ring[(i + 1) % m];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::fmax(std::hypot(dx, dy), 1e-12);
        const Point n{sign * dy / length, sign * -dx / length};
        if (faces_direction(n, disposition, cos_t)) faces.push_back({a, b, {inward * n.x, inward * n.y}});
    }
}

}  // namespace

std::vector<PlacementFace> select_placement_faces(const ConcreteSection& section, Disposition disposition,
                                                  WallMode mode, double devap_deg) {
    const double cos_t = std::cos(devap_deg * std::numbers::pi / 180.0);
    std::vector<PlacementFace> faces;
    collect_faces(section.outer, orientation_sign(section.outer), -1.0, disposition, cos_t, faces);
    if (mode == WallMode::Parois) {
        for (const Contour& hole : section.holes) {
            if (hole.size() < 3) continue;
            collect_faces(hole, orientation_sign(hole), 1.0, disposition, cos_t, faces);
        }
    }
    return faces;
}

}  // namespace korval
