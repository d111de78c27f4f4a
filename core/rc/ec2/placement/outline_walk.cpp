#include "outline_walk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "counts.hpp"

namespace korval {

namespace {

constexpr double corner_turn = std::numbers::pi / 8.0;

// Starts tried within the first equal step; the starts whose gap is widened, and
// the share of the gap within which the widening stops.
constexpr std::size_t starts_per_step = 8;
constexpr std::size_t widened_starts = 4;
constexpr double widening_precision = 1e-4;
// Stations beyond twice the groups needed, at most, when the blocked ones are left out.
constexpr std::uint64_t extra_stations = 64;

// Cells of the grid of placed groups along each axis, at most: a grid of a few
// thousand cells is cleared cheaply between walks.
constexpr double max_cells_per_axis = 128.0;

// A closed ring with the arc length at each of its vertices.
struct RingPath {
    std::span<const Point> points;
    std::vector<double> arc;  // arc[k] at vertex k; arc[size] is the ring's length

    double length() const { return arc.back(); }
};

RingPath ring_path(std::span<const Point> points) {
    RingPath path{points, std::vector<double>(points.size() + 1, 0.0)};
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point a = points[k], b = points[(k + 1) % points.size()];
        path.arc[k + 1] = path.arc[k] + std::hypot(b.x - a.x, b.y - a.y);
    }
    return path;
}

// The edge of the ring that holds arc length s, 0 <= s < length.
std::size_t edge_at(const RingPath& path, double s) {
    const auto after = std::upper_bound(path.arc.begin(), path.arc.end(), s);
    const std::size_t k = static_cast<std::size_t>(after - path.arc.begin());
    return std::clamp<std::size_t>(k, 1, path.points.size()) - 1;
}

// The distance along the unit direction u from `from` at which it leaves the disc
// of radius r about c (0 when it is not inside).
double exit_distance(Point from, Point u, Point c, double r) {
    const double dx = from.x - c.x, dy = from.y - c.y;
    const double half_b = u.x * dx + u.y * dy;
    const double discriminant = half_b * half_b - (dx * dx + dy * dy - r * r);
    if (!(discriminant > 0.0)) return 0.0;
    return std::fmax(-half_b + std::sqrt(discriminant), 0.0);
}

// The groups placed so far, bucketed by a square grid of cells no smaller than the
// distance they are asked about.
class PlacedGroups {
public:
    PlacedGroups(std::span<const RingPath> paths, double reach) {
        double xmin = std::numeric_limits<double>::infinity(), ymin = xmin;
        double xmax = -xmin, ymax = -xmin;
        for (const RingPath& path : paths) {
            for (Point p : path.points) {
                xmin = std::fmin(xmin, p.x), xmax = std::fmax(xmax, p.x);
                ymin = std::fmin(ymin, p.y), ymax = std::fmax(ymax, p.y);
            }
        }
        origin_ = {xmin, ymin};
        cell_ = std::fmax(std::fmax(reach, 1e-9), std::fmax(xmax - xmin, ymax - ymin) / max_cells_per_axis);
        columns_ = static_cast<std::size_t>((xmax - xmin) / cell_) + 1;
        rows_ = static_cast<std::size_t>((ymax - ymin) / cell_) + 1;
        first_.assign(columns_ * rows_, none);
    }

    void clear() {
        for (Point p : points_) first_[cell_of(p)] = none;
        points_.clear();
        next_.clear();
    }

    void add(Point p) {
        const std::size_t cell = cell_of(p);
        next_.push_back(first_[cell]);
        first_[cell] = points_.size();
        points_.push_back(p);
    }

    // A group closer to p than `reach` (no more than the cell), if any.
    const Point* within(Point p, double reach) const {
        const auto [column, row] = column_row(p);
        for (std::size_t j = row > 0 ? row - 1 : 0; j <= std::min(row + 1, rows_ - 1); ++j) {
            for (std::size_t i = column > 0 ? column - 1 : 0; i <= std::min(column + 1, columns_ - 1); ++i) {
                for (std::size_t g = first_[j * columns_ + i]; g != none; g = next_[g]) {
                    const Point q = points_[g];
                    if (std::hypot(q.x - p.x, q.y - p.y) < reach) return &points_[g];
                }
            }
        }
        return nullptr;
    }

    std::span<const Point> points() const { return points_; }

private:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    // Points past the rings' box by rounding fall in its edge cells.
    std::pair<std::size_t, std::size_t> column_row(Point p) const {
        auto index = [&](double v, double from, std::size_t count) {
            const double i = std::floor((v - from) / cell_);
            return i > 0.0 ? std::min(static_cast<std::size_t>(i), count - 1) : std::size_t{0};
        };
        return {index(p.x, origin_.x, columns_), index(p.y, origin_.y, rows_)};
    }
    std::size_t cell_of(Point p) const {
        const auto [column, row] = column_row(p);
        return row * columns_ + column;
    }

    Point origin_;
    double cell_ = 1.0;
    std::size_t columns_ = 1, rows_ = 1;
    std::vector<std::size_t> first_;  // per cell: its last group added
    std::vector<std::size_t> next_;   // per group: the group added before it in its cell
    std::vector<Point> points_;
};

struct Start {
    std::size_t ring = 0;
    double s = 0.0;  // arc length from the ring's first vertex
};

class RingWalker {
public:
    RingWalker(std::span<const RingPath> paths, const BarClearance& clearance)
        : paths_(paths), clearance_(clearance), placed_(paths, clearance.group_spacing()) {}

    // Up to n groups, `gap` or more apart along each ring, the ring holding `start`
    // walked first from it, the others from their first vertices. A point that is
    // blocked gives way to the first that keeps clear past it, or with `stations` to
    // the next station a gap further on. Whether n fit.
    bool walk(Start start, double gap, bool stations, std::uint64_t n, OutlineLayout& layout) {
        placed_.clear();
        layout.least_gap = std::numeric_limits<double>::infinity();
        std::uint64_t count = 0;
        for (std::size_t order = 0; order < paths_.size() && count < n; ++order) {
            const std::size_t ring = order == 0 ? start.ring : (order <= start.ring ? order - 1 : order);
            const RingPath& path = paths_[ring];
            const double length = path.length();
            if (!(length > 0.0)) continue;
            const double from = ring == start.ring ? start.s : 0.0;
            double limit = from + length * (1.0 - 1e-12);  // once round, short of the start
            std::optional<double> first;
            double previous = from;
            for (double s = from; count < n;) {
                Point p;
                const std::optional<double> found = first_clear(path, s, limit, stations ? gap : 0.0, p);
                if (!found) break;
                placed_.add(p);
                ++count;
                if (first) {
                    layout.least_gap = std::fmin(layout.least_gap, *found - previous);
                } else {
                    first = found;
                    // The gap back round to the first, short by rounding at most (so
                    // that the last of m stations a gap apart still counts).
                    limit = *found + length - gap * (1.0 - 1e-9);
                }
                previous = *found;
                s = previous + gap;
            }
            if (first && previous > *first) layout.least_gap = std::fmin(layout.least_gap, *first + length - previous);
        }
        layout.positions.assign(placed_.points().begin(), placed_.points().end());
        return count == n;
    }

private:
    // The first arc length from s to `limit` (s and limit within two turns of the
    // ring), in steps of `station` when it is positive, at which a group, moved out to
    // the bar-axis distance where the ring cuts a rounded corner, keeps clear of the
    // bars, the tendons and the groups placed; that group is `at`.
    std::optional<double> first_clear(const RingPath& path, double s, double limit, double station,
                                      Point& at) const {
        const double length = path.length();
        const double slack = clearance_.slack() / 2.0;
        const double spacing = clearance_.group_spacing();
        const std::span<const SteelDisc> discs = clearance_.discs();
        const std::span<const double> distances = clearance_.disc_distances();
        const double least_step = 1e-12 * (length + 1.0);
        while (s <= limit) {
            const double turns = std::floor(s / length);
            const double local = s - turns * length;
            const std::size_t k = edge_at(path, local);
            const Point a = path.points[k], b = path.points[(k + 1) % path.points.size()];
            const double edge = path.arc[k + 1] - path.arc[k];
            const double edge_end = turns * length + path.arc[k + 1];
            if (!(edge > 0.0)) {
                s = std::fmax(edge_end, s + least_step);
                continue;
            }
            const Point u{(b.x - a.x) / edge, (b.y - a.y) / edge};
            const double along = std::clamp(local - path.arc[k], 0.0, edge);
            const Point on_ring{a.x + along * u.x, a.y + along * u.y};
            const Point p = clearance_.settled(on_ring);

            Point centre;
            double reach = 0.0;
            bool blocked = false;
            for (std::size_t i = 0; i < discs.size() && !blocked; ++i) {
                const Point c = discs[i].centre;
                if (std::hypot(p.x - c.x, p.y - c.y) < distances[i] - slack) {
                    centre = c, reach = distances[i], blocked = true;
                }
            }
            if (!blocked) {
                if (const Point* q = placed_.within(p, spacing - slack)) centre = *q, reach = spacing, blocked = true;
            }
            if (!blocked) {
                at = p;
                return s;
            }
            if (station > 0.0) {
                s += station;
                continue;
            }
            // Along the edge out of the blocker's reach, widened by what settling may
            // move a point; else on to the next edge.
            if (!(p == on_ring)) reach += clearance_.settling_reach();
            const double out = along + exit_distance(on_ring, u, centre, reach);
            const double next = out < edge ? s + (out - along) : edge_end;
            s = std::fmax(next, s + least_step);
        }
        return std::nullopt;
    }

    std::span<const RingPath> paths_;
    const BarClearance& clearance_;
    PlacedGroups placed_;
};

// Where a walk may start: steps within the first equal step of n groups from the
// first ring's start, each ring's corners, and the far side, along each ring, of
// the reach of every bar and tendon.
std::vector<Start> walk_starts(std::span<const RingPath> paths, const BarClearance& clearance, std::uint64_t n) {
    std::vector<Start> starts;
    double total = 0.0;
    for (const RingPath& path : paths) total += path.length();
    const double step = total / static_cast<double>(n);
    const double first = paths.front().length();
    for (std::size_t j = 0; j < starts_per_step; ++j) {
        const double s = static_cast<double>(j) * step / static_cast<double>(starts_per_step);
        if (s < first) starts.push_back({0, s});
    }
    for (std::size_t ring = 0; ring < paths.size(); ++ring) {
        for (std::size_t corner : ring_corner_indices(paths[ring].points)) {
            starts.push_back({ring, paths[ring].arc[corner]});
        }
    }
    const std::span<const SteelDisc> discs = clearance.discs();
    const std::span<const double> distances = clearance.disc_distances();
    for (std::size_t ring = 0; ring < paths.size(); ++ring) {
        const RingPath& path = paths[ring];
        for (std::size_t k = 0; k < path.points.size(); ++k) {
            const double edge = path.arc[k + 1] - path.arc[k];
            if (!(edge > 0.0)) continue;
            const Point a = path.points[k], b = path.points[(k + 1) % path.points.size()];
            const Point u{(b.x - a.x) / edge, (b.y - a.y) / edge};
            for (std::size_t i = 0; i < discs.size(); ++i) {
                // Where the edge's line leaves the reach, when that lies on the edge.
                const Point c = discs[i].centre;
                const double foot = u.x * (c.x - a.x) + u.y * (c.y - a.y);
                const Point nearest{a.x + foot * u.x, a.y + foot * u.y};
                const double out = foot + exit_distance(nearest, u, c, distances[i]);
                if (out > foot && out >= 0.0 && out < edge) starts.push_back({ring, path.arc[k] + out});
            }
        }
    }
    return starts;
}

}  // namespace

std::vector<std::size_t> ring_corner_indices(std::span<const Point> ring) {
    const std::size_t m = ring.size();
    std::vector<std::size_t> corners;
    for (std::size_t i = 0; i < m && m > 2; ++i) {
        const Point a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
        const Point in{b.x - a.x, b.y - a.y}, out{c.x - b.x, c.y - b.y};
        const double turn = std::atan2(in.x * out.y - in.y * out.x, in.x * out.x + in.y * out.y);
        if (std::fabs(turn) > corner_turn) corners.push_back(i);
    }
    return corners;
}

std::optional<OutlineLayout> walk_round_outline(std::span<const std::vector<Point>> rings,
                                                const BarClearance& clearance, std::uint64_t n, double least_gap) {
    std::vector<RingPath> paths;
    double total = 0.0;
    for (const std::vector<Point>& ring : rings) {
        paths.push_back(ring_path(ring));
        total += paths.back().length();
    }
    if (paths.empty() || n == 0 || !(total > 0.0) || !(least_gap > 0.0)) return std::nullopt;

    RingWalker walker(paths, clearance);
    auto kept_clear = [&](const OutlineLayout& layout) {
        return clearance.keeps_clear(std::span<const Point>(layout.positions));
    };
    // The widest gap at which n groups fit, by halving between the widest found so
    // far and the equal step, from each start that beats it (the first few only).
    OutlineLayout trial;
    std::optional<OutlineLayout> best;
    double widest = least_gap;
    const double equal_step = total / static_cast<double>(n);
    std::size_t widened = 0;
    for (const Start& start : walk_starts(paths, clearance, n)) {
        if (widened == widened_starts) break;
        const double beaten = best ? widest * (1.0 + widening_precision) : widest;
        if (!walker.walk(start, beaten, false, n, trial) || !kept_clear(trial)) continue;
        ++widened;
        widest = beaten;
        best = trial;
        double fails = equal_step;
        while (fails - widest > widening_precision * widest) {
            const double gap = (widest + fails) / 2.0;
            if (walker.walk(start, gap, false, n, trial) && kept_clear(trial)) {
                widest = gap;
                std::swap(*best, trial);
            } else {
                fails = gap;
            }
        }
    }
    if (best) return best;
    // Equal stations, m of them from n to what the outline holds (at most twice n and
    // some more: the search stays bounded), each from a few starts within the first
    // step, the stations that are blocked left out.
    const std::uint64_t most_stations = saturating_add(saturating_add(n, n), extra_stations);
    for (std::uint64_t m = n; m <= most_stations && static_cast<double>(m) * least_gap <= total; ++m) {
        const double step = total / static_cast<double>(m);
        for (std::size_t j = 0; j < starts_per_step; ++j) {
            const double s = static_cast<double>(j) * step / static_cast<double>(starts_per_step);
            if (!(s < paths.front().length())) break;
            if (walker.walk({0, s}, step, true, n, trial) && kept_clear(trial)) return trial;
        }
    }
    return std::nullopt;
}

}  // namespace korval
