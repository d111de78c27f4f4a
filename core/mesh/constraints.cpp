// Constraint edges of the constrained Delaunay triangulation: insertion by removing
// the triangles a segment crosses and re-triangulating the two sides, and the
// inside/outside labels by crossing parity.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "delaunay.hpp"
#include "geometry/predicates.hpp"
#include "panic.hpp"

namespace korval::cdt {

namespace {

// Splits at crossings allowed per constraint edge. Valid rings never cross; the
// bound only stops pathological input from going on forever.
constexpr std::size_t kCrossingSplitBudget = 1U << 16;

// For x collinear with u and v: whether x lies on the same side of u as v.
bool same_direction(Point u, Point x, Point v) {
    if (u.x != v.x) return (x.x > u.x) == (v.x > u.x) && x.x != u.x;
    return (x.y > u.y) == (v.y > u.y) && x.y != u.y;
}

std::uint64_t edge_key(VertexId a, VertexId b) {
    const auto [low, high] = std::minmax(a, b);
    return (std::uint64_t{low} << 32) | high;
}

}  // namespace

std::optional<InsertFailure> ConstrainedDelaunay::insert_constraint_ring(std::span<const Point> points) {
    std::vector<VertexId> ring;
    ring.reserve(points.size());
    for (Point p : points) {
        const InsertedPoint inserted = insert_point(p);
        if (inserted.failure) return inserted.failure;
        ring.push_back(inserted.vertex);
    }
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        if (const auto failure = insert_constraint(ring[i], ring[i + 1])) return failure;
    }
    if (ring.size() > 1 && ring.back() != ring.front()) return insert_constraint(ring.back(), ring.front());
    return std::nullopt;
}

std::optional<InsertFailure> ConstrainedDelaunay::insert_constraint(VertexId a, VertexId b) {
    if (a == b) return std::nullopt;
    if (!planar_) {
        waiting_constraints_.emplace_back(a, b);
        return std::nullopt;
    }
    pieces_.clear();
    pieces_.emplace_back(a, b);
    std::size_t splits = 0;
    while (!pieces_.empty()) {
        const auto [u, v] = pieces_.back();
        pieces_.pop_back();
        if (u == v) continue;
        const PieceResult result = insert_constraint_piece(u, v);
        switch (result.kind) {
            case PieceKind::Done: break;
            case PieceKind::ContinueFrom: pieces_.emplace_back(result.vertex, v); break;
            case PieceKind::SplitAt:
                if (++splits > kCrossingSplitBudget) return InsertFailure::CrossingConstraints;
                pieces_.emplace_back(result.vertex, v);
                pieces_.emplace_back(u, result.vertex);
                break;
            case PieceKind::Failed: return InsertFailure::CrossingConstraints;
        }
    }
    return std::nullopt;
}

ConstrainedDelaunay::PieceResult ConstrainedDelaunay::insert_constraint_piece(VertexId u, VertexId v) {
    const Point pu = positions_[u];
    const Point pv = positions_[v];
    // Find, among the triangles around u, the edge to v, an edge along the segment, or
    // the triangle the segment leaves u through.
    const TriangleId start = topology_.vertex_triangle(u);
    TriangleId t = start;
    int first_edge = -1;
    do {
        const int i = topology_.corner_index(t, u);
        if (!topology_.is_ghost(t)) {
            const VertexId x = topology_.corner(t, next_index(i));
            const VertexId y = topology_.corner(t, previous_index(i));
            const double side_x = orient2d(pu, pv, positions_[x]);
            const double side_y = orient2d(pu, pv, positions_[y]);
            if (x == v || (side_x == 0.0 && same_direction(pu, positions_[x], pv))) {
                topology_.set_constrained(t, i, true);
                return x == v ? PieceResult{PieceKind::Done} : PieceResult{PieceKind::ContinueFrom, x};
            }
            if (y == v || (side_y == 0.0 && same_direction(pu, positions_[y], pv))) {
                topology_.set_constrained(t, previous_index(i), true);
                return y == v ? PieceResult{PieceKind::Done} : PieceResult{PieceKind::ContinueFrom, y};
            }
            if (side_x < 0.0 && side_y > 0.0) {
                first_edge = next_index(i);  // from x (right of u->v) to y (left)
                break;
            }
        }
        t = topology_.neighbour(t, previous_index(i));
    } while (t != start);
    // Only a triangulation bent by rounded crossing vertices can miss the direction.
    if (first_edge < 0) return {PieceKind::Failed};

    // Walk across the triangles the segment crosses. Each crossed edge runs from its
    // end right of u->v to its end left of it.
    crossed_.clear();
    left_chain_.clear();
    right_chain_.clear();
    crossed_.push_back(t);
    right_chain_.push_back(topology_.corner(t, first_edge));
    left_chain_.push_back(topology_.corner(t, next_index(first_edge)));
    int k = first_edge;
    VertexId end = kNoVertex;
    while (true) {
        if (topology_.is_constrained(t, k)) return split_crossed_constraint(u, v, t, k);
        const TriangleId n = topology_.neighbour(t, k);
        // Leaving the hull, or crossing more triangles than there are, only happens in
        // a triangulation bent by rounded crossing vertices.
        if (topology_.is_ghost(n) || crossed_.size() > topology_.triangle_count()) return {PieceKind::Failed};
        const int j = topology_.twin_index(t, k);  // in n: corner j = left end, j+1 = right end
        const VertexId apex = topology_.corner(n, previous_index(j));
        crossed_.push_back(n);
        if (apex == v) {
            end = v;
            break;
        }
        const double side = orient2d(pu, pv, positions_[apex]);
        if (side == 0.0) {  // a vertex on the segment: the piece ends there
            end = apex;
            break;
        }
        if (side > 0.0) {
            left_chain_.push_back(apex);
            k = next_index(j);
        } else {
            right_chain_.push_back(apex);
            k = previous_index(j);
        }
        t = n;
    }
    retriangulate_crossed(u, end);
    return end == v ? PieceResult{PieceKind::Done} : PieceResult{PieceKind::ContinueFrom, end};
}

ConstrainedDelaunay::PieceResult ConstrainedDelaunay::split_crossed_constraint(VertexId u, VertexId v,
                                                                               TriangleId t, int k) {
    // u->v crosses the constraint edge (t, k). Place a vertex at the crossing,
    // inserted into that edge; the caller then inserts u->x and x->v.
    const VertexId right_end = topology_.corner(t, k);
    const VertexId left_end = topology_.corner(t, next_index(k));
    const Point p = positions_[u], q = positions_[v];
    const Point a = positions_[right_end], b = positions_[left_end];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double dx = q.x - p.x, dy = q.y - p.y;
    double s = ((p.x - a.x) * dy - (p.y - a.y) * dx) / (ex * dy - ey * dx);
    if (!std::isfinite(s)) s = 0.5;
    s = std::clamp(s, 0.0, 1.0);
    const Point x{a.x + s * ex, a.y + s * ey};
    if (x != a && x != b && prepare_insertion(x, Location{Location::Kind::OnEdge, t, k})) {
        return {PieceKind::SplitAt, commit_insertion()};
    }
    // No room for a vertex there: the crossing is within rounding of an existing
    // vertex (typically rings that touch, moved a hair apart by rounding). Route the
    // new edge through the nearest of the crossed edge's ends and the apexes of its two
    // triangles; through an apex, the crossed edge is bent to pass it too.
    const TriangleId n = topology_.neighbour(t, k);
    const int j = topology_.twin_index(t, k);
    const VertexId near_apex = topology_.corner(t, previous_index(k));
    const VertexId far_apex = topology_.corner(n, previous_index(j));
    VertexId best = right_end;
    double best_distance = std::numeric_limits<double>::infinity();
    for (VertexId w : {right_end, left_end, near_apex, far_apex}) {
        if (w == kInfinite) continue;
        const double distance = std::hypot(positions_[w].x - x.x, positions_[w].y - x.y);
        if (distance < best_distance) {
            best = w;
            best_distance = distance;
        }
    }
    if (best == near_apex || best == far_apex) {
        const TriangleId side = best == near_apex ? t : n;
        const int edge = best == near_apex ? k : j;
        topology_.set_constrained(side, edge, false);
        topology_.set_constrained(side, next_index(edge), true);
        topology_.set_constrained(side, previous_index(edge), true);
    }
    return {PieceKind::SplitAt, best};
}

void ConstrainedDelaunay::retriangulate_crossed(VertexId u, VertexId e) {
    // The crossed triangles form a polygon; record its outer edges before the slots
    // are reused.
    next_stamp();
    for (TriangleId t : crossed_) marks_[t] = stamp_;
    polygon_edges_.clear();
    for (TriangleId t : crossed_) {
        for (int k = 0; k < 3; ++k) {
            const TriangleId n = topology_.neighbour(t, k);
            if (marks_[n] == stamp_) continue;
            polygon_edges_.push_back({topology_.corner(t, k), topology_.corner(t, next_index(k)), n,
                                      topology_.twin_index(t, k), topology_.is_constrained(t, k), false});
        }
    }
    // Left of u->e the polygon runs u, e, then the left chain backwards; right of it
    // e, u, then the right chain forwards (both counter-clockwise).
    std::size_t slot = 0;
    std::reverse(left_chain_.begin(), left_chain_.end());
    triangulate_pseudo_polygon(u, e, left_chain_, slot);
    triangulate_pseudo_polygon(e, u, right_chain_, slot);
    if (slot != crossed_.size()) panic("triangulation: re-triangulated polygon changed its triangle count");

    // Pair up edges: every edge of a new triangle meets either another new triangle or
    // an outer neighbour, matched through the sorted unordered vertex pairs.
    edge_records_.clear();
    for (TriangleId s : crossed_) {
        for (int k = 0; k < 3; ++k) {
            edge_records_.push_back({edge_key(topology_.corner(s, k), topology_.corner(s, next_index(k))), s, k,
                                     false, false});
        }
    }
    for (const RimEdge& edge : polygon_edges_) {
        edge_records_.push_back({edge_key(edge.from, edge.to), edge.outer, edge.outer_index, true, edge.constrained});
    }
    std::sort(edge_records_.begin(), edge_records_.end(), [](const EdgeRecord& x, const EdgeRecord& y) {
        return x.key != y.key ? x.key < y.key : x.outer < y.outer;
    });
    if (edge_records_.size() % 2 != 0) panic("triangulation: unmatched edge after constraint insertion");
    const std::uint64_t constraint_key = edge_key(u, e);
    for (std::size_t i = 0; i < edge_records_.size(); i += 2) {
        const EdgeRecord& first = edge_records_[i];
        const EdgeRecord& second = edge_records_[i + 1];
        if (first.key != second.key || first.outer) panic("triangulation: unmatched edge after constraint insertion");
        topology_.link(first.triangle, first.index, second.triangle, second.index);
        const bool constrained = second.outer ? second.constrained : first.key == constraint_key;
        topology_.set_constrained_one_side(first.triangle, first.index, constrained);
        if (!second.outer) topology_.set_constrained_one_side(second.triangle, second.index, constrained);
    }
    for (TriangleId s : crossed_) {
        for (int k = 0; k < 3; ++k) topology_.set_vertex_triangle(topology_.corner(s, k), s);
    }
    hint_ = crossed_.front();
}

void ConstrainedDelaunay::triangulate_pseudo_polygon(VertexId a, VertexId b, std::span<const VertexId> chain,
                                                     std::size_t& slot) {
    // Constrained Delaunay triangulation of the polygon a, b, chain... (counter-
    // clockwise, every chain vertex left of a->b): the triangle on a->b takes the
    // chain vertex whose circumcircle with a and b holds no other chain vertex, and
    // the two remaining sub-polygons are done the same way.
    polygon_jobs_.clear();
    polygon_jobs_.push_back({a, b, 0, chain.size()});
    while (!polygon_jobs_.empty()) {
        const PolygonJob job = polygon_jobs_.back();
        polygon_jobs_.pop_back();
        if (job.begin == job.end) continue;
        std::size_t best = job.begin;
        for (std::size_t j = job.begin + 1; j < job.end; ++j) {
            if (incircle(positions_[job.a], positions_[job.b], positions_[chain[best]], positions_[chain[j]]) > 0.0) {
                best = j;
            }
        }
        const VertexId c = chain[best];
        topology_.reset_triangle(crossed_[slot++], job.a, job.b, c);
        polygon_jobs_.push_back({c, job.b, job.begin, best});
        polygon_jobs_.push_back({job.a, c, best + 1, job.end});
    }
}

void ConstrainedDelaunay::label_regions(OutsideRule rule) {
    // 0-1 breadth-first search from the ghost triangles: crossing a constraint edge
    // costs one, any other edge nothing.
    const std::size_t count = topology_.triangle_count();
    std::vector<std::uint32_t> depth(count, UINT32_MAX);
    std::deque<TriangleId> queue;
    for (TriangleId t = 0; t < count; ++t) {
        if (topology_.is_ghost(t)) {
            depth[t] = 0;
            queue.push_back(t);
        }
    }
    while (!queue.empty()) {
        const TriangleId t = queue.front();
        queue.pop_front();
        for (int k = 0; k < 3; ++k) {
            const TriangleId n = topology_.neighbour(t, k);
            const bool crossing = topology_.is_constrained(t, k);
            const std::uint32_t reach = depth[t] + (crossing ? 1 : 0);
            if (reach >= depth[n]) continue;
            depth[n] = reach;
            if (crossing) {
                queue.push_back(n);
            } else {
                queue.push_front(n);
            }
        }
    }
    for (TriangleId t = 0; t < count; ++t) {
        topology_.set_outside(t, rule == OutsideRule::EvenCrossings ? depth[t] % 2 == 0 : depth[t] == 0);
    }
}

}  // namespace korval::cdt
