#include "clearance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "axis_lines.hpp"
#include "geometry/planar.hpp"

namespace korval {

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

// An open interval of the parameter t of a straight piece start + t u.
struct Interval {
    double lo = 0.0;
    double hi = 0.0;
};

// The t with lo < c0 + c1 t < hi.
bool linear_between(double c0, double c1, double lo, double hi, Interval& found) {
    if (c1 == 0.0) {
        found = {-unbounded, unbounded};
        return lo < c0 && c0 < hi;
    }
    const double t0 = (lo - c0) / c1, t1 = (hi - c0) / c1;
    found = {std::fmin(t0, t1), std::fmax(t0, t1)};
    return true;
}

// The t for which start + t u (u a unit vector) lies closer than r to c.
bool near_point(Point start, Point u, Point c, double r, Interval& found) {
    const double dx = start.x - c.x, dy = start.y - c.y;
    const double half_b = u.x * dx + u.y * dy;  // |start + t u - c|^2 = t^2 + 2 half_b t + (|d|^2)
    const double discriminant = half_b * half_b - (dx * dx + dy * dy - r * r);
    if (!(discriminant > 0.0)) return false;
    const double root = std::sqrt(discriminant);
    found = {-half_b - root, -half_b + root};
    return true;
}

// The t for which start + t u lies closer than r to the segment a-b. The points
// within r of a segment make a convex region, so these t make one interval: the
// hull of those near either end and those near its middle part.
bool near_edge(Point start, Point u, Point a, Point b, double r, Interval& found) {
    bool any = false;
    auto take = [&](Interval part) {
        found = any ? Interval{std::fmin(found.lo, part.lo), std::fmax(found.hi, part.hi)} : part;
        any = true;
    };
    Interval part;
    if (near_point(start, u, a, r, part)) take(part);
    if (near_point(start, u, b, r, part)) take(part);
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double length = std::hypot(ex, ey);
    if (length > 0.0) {
        const Point e{ex / length, ey / length};
        const double dx = start.x - a.x, dy = start.y - a.y;
        Interval across, along;
        if (linear_between(e.x * dy - e.y * dx, e.x * u.y - e.y * u.x, -r, r, across) &&
            linear_between(e.x * dx + e.y * dy, e.x * u.x + e.y * u.y, 0.0, length, along)) {
            const Interval both{std::fmax(across.lo, along.lo), std::fmin(across.hi, along.hi)};
            if (both.lo < both.hi) take(both);
        }
    }
    return any;
}

// A closed interval of arc length along a line, with whether it reaches the start
// and the end of the piece it was found on.
struct Kept {
    double s0 = 0.0;
    double s1 = 0.0;
    bool from_start = false;
    bool to_end = false;
};

// [0, length] less the union of the open intervals `blocked` (sorted here), as
// closed intervals moved by `arc`. A single point between two blocked intervals is
// a coincidence of rounding and is dropped; a piece of no length is one point.
void keep_unblocked(std::vector<Interval>& blocked, double length, double arc, std::vector<Kept>& kept) {
    if (length == 0.0) {
        if (std::none_of(blocked.begin(), blocked.end(), [](const Interval& i) { return i.lo < 0.0 && 0.0 < i.hi; })) {
            kept.push_back({arc, arc, true, true});
        }
        return;
    }
    std::sort(blocked.begin(), blocked.end(), [](const Interval& a, const Interval& b) { return a.lo < b.lo; });
    double cursor = 0.0;
    for (const Interval& interval : blocked) {
        if (interval.lo >= length) break;
        if (interval.lo > cursor) kept.push_back({arc + cursor, arc + interval.lo, cursor == 0.0, false});
        cursor = std::fmax(cursor, interval.hi);
        if (cursor >= length) return;
    }
    kept.push_back({arc + cursor, arc + length, cursor == 0.0, true});
}

// The nearest point of the ring's edges to p, and its squared distance.
double nearest_on_ring(Point p, std::span<const Point> ring, Point& nearest) {
    double best = unbounded;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point q = nearest_point_on_edge(p, ring[i], ring[i + 1 < ring.size() ? i + 1 : 0]);
        const double d2 = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
        if (d2 < best) {
            best = d2;
            nearest = q;
        }
    }
    return best;
}

}  // namespace

SectionObstacles section_obstacles(const ConcreteSection& section) {
    SectionObstacles obstacles;
    obstacles.rings.push_back(ring_corners(section.outer));
    for (const Contour& hole : section.holes) {
        if (hole.size() >= 3) obstacles.rings.push_back(ring_corners(hole));
    }
    // A bar and a tendon keep the same clear spacing, the tendon by its duct.
    auto disc_diameter = [](double area) { return 2.0 * std::sqrt(std::fmax(area, 0.0) / std::numbers::pi); };
    obstacles.discs.reserve(section.bars.size() + section.tendons.size());
    for (const Bar& bar : section.bars) obstacles.discs.push_back({{bar.x, bar.y}, disc_diameter(bar.area)});
    for (const Tendon& tendon : section.tendons) {
        const double diameter = tendon.duct_dia > 0.0 ? tendon.duct_dia : disc_diameter(tendon.area);
        obstacles.discs.push_back({{tendon.x, tendon.y}, diameter});
    }
    for (Point p : obstacles.rings.front()) {
        obstacles.magnitude = std::fmax(obstacles.magnitude, std::fmax(std::fabs(p.x), std::fabs(p.y)));
    }
    return obstacles;
}

BarClearance::BarClearance(const SectionObstacles& obstacles, const PlacementRules& rules, double phi,
                           std::uint64_t nb)
    : obstacles_(obstacles),
      offset_(bar_axis_offset(phi, rules)),
      group_spacing_(clear_spacing_pitch(group_diameter(phi, nb), rules)),
      slack_(1e-9 * std::fabs(offset_) + 1e-12 * obstacles.magnitude) {
    locators_.reserve(obstacles.rings.size());
    for (std::span<const Point> ring : obstacles.rings) locators_.emplace_back(ring, offset_ - slack_);
    const double diameter = group_diameter(phi, nb);
    disc_distances_.reserve(obstacles.discs.size());
    for (const SteelDisc& disc : obstacles.discs) {
        disc_distances_.push_back(clear_axis_distance(diameter, disc.diameter, rules));
    }
}

bool BarClearance::in_concrete(Point p) const {
    if (locators_.front().locate(p) != RingSide::Inside) return false;
    return std::none_of(locators_.begin() + 1, locators_.end(),
                        [&](const RingLocator& hole) { return hole.locate(p) == RingSide::Inside; });
}

bool BarClearance::short_of_edges(Point p) const {
    return std::any_of(locators_.begin(), locators_.end(), [&](const RingLocator& ring) { return ring.is_near(p); });
}

std::vector<BarAxisLine> BarClearance::clear_parts(const BarAxisLine& line) const {
    const double edge_reach = offset_ - slack_ / 2.0;
    std::vector<Kept> kept;
    std::vector<Interval> blocked;
    double arc = 0.0;
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
        const LinePiece piece = line_piece(line, k);
        blocked.clear();
        Interval near;
        for (std::span<const Point> ring : obstacles_.rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point b = ring[i + 1 < ring.size() ? i + 1 : 0];
                if (near_edge(piece.start, piece.u, ring[i], b, edge_reach, near) && near.lo < near.hi) {
                    blocked.push_back(near);
                }
            }
        }
        for (std::size_t i = 0; i < obstacles_.discs.size(); ++i) {
            if (near_point(piece.start, piece.u, obstacles_.discs[i].centre, disc_distances_[i] - slack_ / 2.0, near) &&
                near.lo < near.hi) {
                blocked.push_back(near);
            }
        }
        const std::size_t before = kept.size();
        keep_unblocked(blocked, piece.length, arc, kept);
        // A part running on from the previous piece through their common point.
        if (before > 0 && kept.size() > before && kept[before - 1].to_end && kept[before].from_start) {
            kept[before - 1].s1 = kept[before].s1;
            kept[before - 1].to_end = kept[before].to_end;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(before));
        }
        arc += piece.length;
    }

    std::vector<BarAxisLine> parts;
    if (kept.size() == 1 && kept.front().s0 == 0.0 && kept.front().s1 == arc) {
        if (in_concrete(point_at(line, arc / 2.0))) parts.push_back(line);
        return parts;
    }
    for (const Kept& part : kept) {
        // Off every edge by more than zero all along, a part lies wholly in the
        // concrete or wholly out of it.
        if (in_concrete(point_at(line, (part.s0 + part.s1) / 2.0))) parts.push_back(line_part(line, part.s0, part.s1));
    }
    return parts;
}

bool BarClearance::stands_clear(Point p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !in_concrete(p) || short_of_edges(p)) return false;
    for (std::size_t i = 0; i < obstacles_.discs.size(); ++i) {
        const Point c = obstacles_.discs[i].centre;
        if (std::hypot(p.x - c.x, p.y - c.y) < disc_distances_[i] - slack_) return false;
    }
    return true;
}

bool BarClearance::keeps_clear(std::span<const BarLayout> layouts) const {
    std::vector<Point> positions;
    for (const BarLayout& layout : layouts) positions.insert(positions.end(), layout.positions.begin(), layout.positions.end());
    return keeps_clear(std::span<const Point>(positions));
}

bool BarClearance::keeps_clear(std::span<const Point> positions) const {
    return std::all_of(positions.begin(), positions.end(), [&](Point p) { return stands_clear(p); }) &&
           stand_apart(positions);
}

bool BarClearance::stand_apart(std::span<const Point> positions) const {
    // Every pair closer than the spacing lies within it in x: a sweep in x order.
    const double spacing = group_spacing_ - slack_;
    std::vector<std::size_t> order(positions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return positions[a].x < positions[b].x; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Point p = positions[order[i]];
        for (std::size_t j = i + 1; j < order.size() && positions[order[j]].x - p.x < spacing; ++j) {
            const Point q = positions[order[j]];
            if (std::hypot(q.x - p.x, q.y - p.y) < spacing) return false;
        }
    }
    return true;
}

// Chords of rounded corners fall short by under 2e-4 of the bar-axis distance; grid
// steps by far less. A point further in is left for the check to refuse.
constexpr double settling_share = 1e-3;
constexpr int settling_passes = 3;

double BarClearance::settling_reach() const { return settling_passes * settling_share * std::fabs(offset_); }

Point BarClearance::settled(Point p) const {
    for (int pass = 0; pass < settling_passes && short_of_edges(p); ++pass) {
        Point nearest = p;
        double distance2 = unbounded;
        for (std::span<const Point> ring : obstacles_.rings) {
            Point q;
            const double d2 = nearest_on_ring(p, ring, q);
            if (d2 < distance2) {
                distance2 = d2;
                nearest = q;
            }
        }
        const double distance = std::sqrt(distance2);
        if (!(distance < offset_) || !(distance > 0.0) || offset_ - distance > settling_share * offset_) return p;
        const double scale = offset_ / distance;
        p = {nearest.x + (p.x - nearest.x) * scale, nearest.y + (p.y - nearest.y) * scale};
    }
    return p;
}

}  // namespace korval
