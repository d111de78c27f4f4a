#include "faces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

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
void collect_faces(std::span<const Point> ring, std::size_t ring_index, double sign, double inward,
                   Disposition disposition, double cos_t, std::vector<PlacementFace>& faces) {
    const std::size_t m = ring.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Point a = ring[i];
        const Point b = ring[(i + 1) % m];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::fmax(std::hypot(dx, dy), 1e-12);
        const Point n{sign * dy / length, sign * -dx / length};
        if (faces_direction(n, disposition, cos_t)) {
            faces.push_back({a, b, {inward * n.x, inward * n.y}, ring_index});
        }
    }
}

// How far a face lies from the extreme level of its disposition: its lowest point
// for `Bottom`, its highest negated for `Top`, so that smaller is nearer.
double face_level(const PlacementFace& face, Disposition disposition) {
    return disposition == Disposition::Top ? -std::fmax(face.a.y, face.b.y) : std::fmin(face.a.y, face.b.y);
}

bool joins(const PlacementFace& from, const PlacementFace& to) {
    return from.ring == to.ring && from.b == to.a && std::fabs(face_turn(from, to)) <= max_run_turn;
}

}  // namespace

std::vector<PlacementFace> select_placement_faces(const ConcreteSection& section, Disposition disposition,
                                                  WallMode mode, double devap_deg) {
    const double cos_t = std::cos(devap_deg * std::numbers::pi / 180.0);
    std::vector<PlacementFace> faces;
    collect_faces(section.outer, 0, orientation_sign(section.outer), -1.0, disposition, cos_t, faces);
    if (mode == WallMode::Parois) {
        for (std::size_t h = 0; h < section.holes.size(); ++h) {
            const Contour& hole = section.holes[h];
            if (hole.size() < 3) continue;
            collect_faces(hole, h + 1, orientation_sign(hole), 1.0, disposition, cos_t, faces);
        }
    }
    return faces;
}

std::vector<PlacementFace> faces_within_reach(std::span<const PlacementFace> faces, Disposition disposition,
                                              double reach) {
    std::vector<PlacementFace> kept(faces.begin(), faces.end());
    if (disposition != Disposition::Top && disposition != Disposition::Bottom) return kept;
    double extreme = std::numeric_limits<double>::infinity();
    for (const PlacementFace& face : faces) {
        if (face.ring == 0) extreme = std::fmin(extreme, face_level(face, disposition));
    }
    std::erase_if(kept, [&](const PlacementFace& face) {
        return face.ring == 0 && !(face_level(face, disposition) - extreme <= reach);
    });
    return kept;
}

double face_turn(const PlacementFace& from, const PlacementFace& to) {
    const double ux = from.b.x - from.a.x, uy = from.b.y - from.a.y;
    const double vx = to.b.x - to.a.x, vy = to.b.y - to.a.y;
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

std::vector<FaceRun> chain_faces(std::span<const PlacementFace> faces) {
    std::vector<FaceRun> runs;
    for (std::size_t begin = 0; begin < faces.size();) {
        std::size_t end = begin + 1;
        while (end < faces.size() && faces[end].ring == faces[begin].ring) ++end;
        const std::size_t m = end - begin;
        // Whether face i of the ring's selection continues the one before it (cyclically).
        auto continues = [&](std::size_t i) {
            return m > 1 && joins(faces[begin + (i + m - 1) % m], faces[begin + i]);
        };
        std::size_t start = 0;
        while (start < m && continues(start)) ++start;
        if (start == m) start = 0;  // a closed loop of faces: break it at the first
        double turned = 0.0;
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t i = (start + j) % m;
            const double turn = j == 0 ? 0.0 : std::fabs(face_turn(faces[begin + (i + m - 1) % m], faces[begin + i]));
            if (j == 0 || !continues(i) || turned + turn > max_run_turn) {
                runs.emplace_back();
                turned = 0.0;
            } else {
                turned += turn;
            }
            runs.back().push_back(faces[begin + i]);
        }
        begin = end;
    }
    return runs;
}

}  // namespace korval
