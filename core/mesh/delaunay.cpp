// Point location and point insertion of the constrained Delaunay triangulation.
#include "delaunay.hpp"

#include <bit>
#include <cmath>

#include "geometry/predicates.hpp"
#include "insertion_hints.hpp"
#include "panic.hpp"

namespace korval::cdt {

namespace {

std::optional<InsertFailure> check_coordinates(Point p) {
    if (std::isnan(p.x) || std::isnan(p.y)) return InsertFailure::NotANumber;
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate) return InsertFailure::TooLarge;
    for (double c : {p.x, p.y}) {
        if (c != 0.0 && std::fabs(c) < kMinCoordinate) return InsertFailure::TooSmall;
    }
    return std::nullopt;
}

std::uint64_t position_key(Point p) {
    const auto x = std::bit_cast<std::uint64_t>(p.x);
    const auto y = std::bit_cast<std::uint64_t>(p.y);
    return x * 0x9E3779B97F4A7C15ULL ^ std::rotl(y, 29);
}

// For p collinear with a and b: whether p lies strictly between them.
bool strictly_between(Point a, Point b, Point p) {
    if (a.x != b.x) return (a.x < p.x && p.x < b.x) || (b.x < p.x && p.x < a.x);
    return (a.y < p.y && p.y < b.y) || (b.y < p.y && p.y < a.y);
}

}  // namespace

std::string_view failure_name(InsertFailure failure) {
    switch (failure) {
        case InsertFailure::TooSmall: return "TooSmall";
        case InsertFailure::TooLarge: return "TooLarge";
        case InsertFailure::NotANumber: return "NAN";
        case InsertFailure::CrossingConstraints: return "CrossingConstraints";
    }
    panic("unknown insertion failure");
}

ConstrainedDelaunay::ConstrainedDelaunay() { positions_.push_back(Point{}); }

VertexId ConstrainedDelaunay::add_vertex(Point p) {
    const VertexId v = topology_.add_vertex();
    positions_.push_back(p);
    return v;
}

InsertedPoint ConstrainedDelaunay::insert_point(Point p) { return insert_point_from(p, hint_); }

void ConstrainedDelaunay::insert_points(std::span<const Point> points) {
    // Where a walk starts changes its length, not the triangles that the insertion
    // makes (only the slots they take).
    InsertionHints hints(points);
    for (Point p : points) {
        const VertexId near = hints.near(p);
        const TriangleId start = near == kNoVertex ? hint_ : topology_.vertex_triangle(near);
        const InsertedPoint inserted = insert_point_from(p, start);
        if (!inserted.failure) hints.record(p, inserted.vertex);
    }
}

InsertedPoint ConstrainedDelaunay::insert_point_from(Point p, TriangleId hint) {
    if (const auto failure = check_coordinates(p)) return {kNoVertex, failure};
    p.x += 0.0;  // -0 becomes +0, so equal positions have equal bits
    p.y += 0.0;
    if (!planar_) return insert_while_collinear(p);
    const Location where = locate(p, hint);
    if (where.kind == Location::Kind::OnVertex) return {topology_.corner(where.triangle, where.index), {}};
    prepare_located(p, where);
    return {commit_insertion(), {}};
}

void ConstrainedDelaunay::prepare_located(Point p, const Location& where) {
    // Near vertices placed at rounded positions (crossings of constraint edges) the
    // triangulation can be a hair off Delaunay and the full cavity fail its check;
    // splitting just the triangle or edge that holds p always works.
    if (prepare_insertion(p, where)) return;
    if (!prepare_insertion(p, where, false)) panic("triangulation: cannot split the triangle holding a point");
}

InsertedPoint ConstrainedDelaunay::insert_while_collinear(Point p) {
    std::vector<VertexId>& same_key = waiting_lookup_[position_key(p)];
    for (VertexId v : same_key) {
        if (positions_[v] == p) return {v, {}};
    }
    if (waiting_vertices_.size() >= 2) {
        const VertexId a = waiting_vertices_[0];
        const VertexId b = waiting_vertices_[1];
        if (orient2d(positions_[a], positions_[b], p) != 0.0) {
            const VertexId c = add_vertex(p);
            build_first_triangle(a, b, c);
            for (std::size_t i = 2; i < waiting_vertices_.size(); ++i) insert_existing_vertex(waiting_vertices_[i]);
            const auto constraints = std::move(waiting_constraints_);
            waiting_vertices_.clear();
            waiting_lookup_.clear();
            waiting_constraints_.clear();
            // Collinear constraint edges can overlap but never cross, so these succeed.
            for (const auto& [from, to] : constraints) {
                if (insert_constraint(from, to)) panic("triangulation: collinear constraints crossed");
            }
            return {c, {}};
        }
    }
    const VertexId v = add_vertex(p);
    same_key.push_back(v);
    waiting_vertices_.push_back(v);
    return {v, {}};
}

void ConstrainedDelaunay::build_first_triangle(VertexId a, VertexId b, VertexId c) {
    if (orient2d(positions_[a], positions_[b], positions_[c]) < 0.0) std::swap(b, c);
    const TriangleId t = topology_.add_triangle(a, b, c);
    // One ghost triangle beyond each edge, each listing that edge reversed first.
    const TriangleId g0 = topology_.add_triangle(b, a, kInfinite);
    const TriangleId g1 = topology_.add_triangle(c, b, kInfinite);
    const TriangleId g2 = topology_.add_triangle(a, c, kInfinite);
    topology_.link(t, 0, g0, 0);
    topology_.link(t, 1, g1, 0);
    topology_.link(t, 2, g2, 0);
    topology_.link(g0, 1, g2, 2);
    topology_.link(g0, 2, g1, 1);
    topology_.link(g1, 2, g2, 1);
    topology_.set_vertex_triangle(a, t);
    topology_.set_vertex_triangle(b, t);
    topology_.set_vertex_triangle(c, t);
    topology_.set_vertex_triangle(kInfinite, g0);
    planar_ = true;
    hint_ = t;
}

void ConstrainedDelaunay::insert_existing_vertex(VertexId v) {
    const Point p = positions_[v];
    const Location where = locate(p, hint_);
    if (where.kind == Location::Kind::OnVertex) panic("triangulation: waiting vertex repeated");
    prepare_located(p, where);
    commit_into(v);
}

std::vector<TriangleId> ConstrainedDelaunay::finite_triangles() const {
    std::vector<TriangleId> faces;
    faces.reserve(topology_.triangle_count() / 2 + 1);
    for (TriangleId t = 0; t < topology_.triangle_count(); ++t) {
        if (!topology_.is_ghost(t)) faces.push_back(t);
    }
    return faces;
}

std::optional<EdgeRef> ConstrainedDelaunay::find_edge(VertexId a, VertexId b) const {
    const TriangleId start = topology_.vertex_triangle(a);
    if (start == kNoTriangle) return std::nullopt;
    TriangleId t = start;
    do {
        const int i = topology_.corner_index(t, a);
        if (topology_.corner(t, next_index(i)) == b) return EdgeRef{t, i};
        t = topology_.neighbour(t, previous_index(i));  // next triangle counter-clockwise about a
    } while (t != start);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Location

std::uint32_t ConstrainedDelaunay::next_random() const {
    // xorshift32: a fixed sequence, so walks (and meshes) are reproducible.
    random_state_ ^= random_state_ << 13;
    random_state_ ^= random_state_ >> 17;
    random_state_ ^= random_state_ << 5;
    return random_state_;
}

TriangleId ConstrainedDelaunay::finite_hint(TriangleId hint) const {
    if (hint >= topology_.triangle_count()) hint = 0;
    if (!topology_.is_ghost(hint)) return hint;
    const int i = topology_.corner_index(hint, kInfinite);
    return topology_.neighbour(hint, next_index(i));  // across the ghost's finite edge
}

Location ConstrainedDelaunay::classify_in_triangle(TriangleId t, Point p) const {
    double side[3];
    for (int k = 0; k < 3; ++k) {
        side[k] = orient2d(positions_[topology_.corner(t, k)],
                           positions_[topology_.corner(t, next_index(k))], p);
    }
    int zeros = 0, zero_edge = -1;
    for (int k = 0; k < 3; ++k) {
        if (side[k] == 0.0) {
            ++zeros;
            zero_edge = k;
        }
    }
    if (zeros == 0) return {Location::Kind::InTriangle, t, 0};
    if (zeros == 1) return {Location::Kind::OnEdge, t, zero_edge};
    // Two zero edges meet at the corner p coincides with.
    for (int k = 0; k < 3; ++k) {
        if (side[k] == 0.0 && side[previous_index(k)] == 0.0) return {Location::Kind::OnVertex, t, k};
    }
    panic("triangulation: degenerate triangle");
}

Location ConstrainedDelaunay::locate(Point p, TriangleId hint) const {
    // Visibility walk that never tests the edge it came through, starting each test
    // round at a pseudo-random edge: it cannot cycle in a non-Delaunay triangulation.
    TriangleId t = finite_hint(hint);
    TriangleId came_from = kNoTriangle;
    const std::size_t budget = 3 * topology_.triangle_count() + 64;
    for (std::size_t step = 0; step < budget; ++step) {
        const int offset = static_cast<int>(next_random() % 3);
        bool moved = false;
        for (int i = 0; i < 3 && !moved; ++i) {
            const int k = (offset + i) % 3;
            const TriangleId n = topology_.neighbour(t, k);
            if (n == came_from) continue;
            if (orient2d(positions_[topology_.corner(t, k)], positions_[topology_.corner(t, next_index(k))], p) < 0.0) {
                if (topology_.is_ghost(n)) return {Location::Kind::OutsideHull, n, 0};
                came_from = t;
                t = n;
                moved = true;
            }
        }
        if (!moved) return classify_in_triangle(t, p);
    }
    return locate_exhaustively(p);
}

Location ConstrainedDelaunay::locate_exhaustively(Point p) const {
    for (TriangleId t = 0; t < topology_.triangle_count(); ++t) {
        if (topology_.is_ghost(t)) continue;
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            inside = orient2d(positions_[topology_.corner(t, k)],
                              positions_[topology_.corner(t, next_index(k))], p) >= 0.0;
        }
        if (inside) return classify_in_triangle(t, p);
    }
    for (TriangleId t = 0; t < topology_.triangle_count(); ++t) {
        if (topology_.is_ghost(t) && in_conflict(t, p)) return {Location::Kind::OutsideHull, t, 0};
    }
    panic("triangulation: point not found in any triangle");
}

WalkResult ConstrainedDelaunay::walk(TriangleId from, Point source, Point target) const {
    // Corners on the line count as left of it: a consistent tie-break, so the walk
    // passes every vertex on one side and advances monotonically along the line.
    auto left = [&](VertexId v) { return orient2d(source, target, positions_[v]) >= 0.0; };
    TriangleId t = from;
    int k = -1;
    for (int i = 0; i < 3; ++i) {
        if (!left(topology_.corner(t, i)) && left(topology_.corner(t, next_index(i)))) k = i;
    }
    if (k < 0) return {WalkResult::Kind::Reached, locate(target, from), {}};  // source not inside `from`
    const std::size_t budget = topology_.triangle_count() + 16;
    for (std::size_t step = 0; step < budget; ++step) {
        const VertexId right_end = topology_.corner(t, k);
        const VertexId left_end = topology_.corner(t, next_index(k));
        if (orient2d(positions_[right_end], positions_[left_end], target) >= 0.0) {
            // The target is not beyond the exit edge, so it lies in t (up to rounding of
            // the source, which the full location below absorbs).
            const Location here = classify_in_triangle_if_inside(t, target);
            if (here.triangle != kNoTriangle) return {WalkResult::Kind::Reached, here, {}};
            return {WalkResult::Kind::Reached, locate(target, t), {}};
        }
        if (is_barrier(t, k)) return {WalkResult::Kind::Blocked, {}, EdgeRef{t, k}};
        const TriangleId n = topology_.neighbour(t, k);
        const int j = topology_.twin_index(t, k);  // in n: corner j = left_end, j+1 = right_end
        const VertexId apex = topology_.corner(n, previous_index(j));
        k = left(apex) ? next_index(j) : previous_index(j);
        t = n;
    }
    return {WalkResult::Kind::Reached, locate(target, t), {}};
}

Location ConstrainedDelaunay::classify_in_triangle_if_inside(TriangleId t, Point p) const {
    for (int k = 0; k < 3; ++k) {
        if (orient2d(positions_[topology_.corner(t, k)], positions_[topology_.corner(t, next_index(k))], p) < 0.0) {
            return {Location::Kind::InTriangle, kNoTriangle, 0};
        }
    }
    return classify_in_triangle(t, p);
}

// ---------------------------------------------------------------------------
// Insertion

bool ConstrainedDelaunay::in_conflict(TriangleId t, Point p) const {
    if (topology_.is_ghost(t)) {
        // A ghost stands for the open half-plane beyond its hull edge, plus the
        // edge's relative interior.
        const int i = topology_.corner_index(t, kInfinite);
        const Point from = positions_[topology_.corner(t, next_index(i))];
        const Point to = positions_[topology_.corner(t, previous_index(i))];
        const double side = orient2d(from, to, p);
        if (side != 0.0) return side > 0.0;
        return strictly_between(from, to, p);
    }
    return incircle(positions_[topology_.corner(t, 0)], positions_[topology_.corner(t, 1)],
                    positions_[topology_.corner(t, 2)], p) > 0.0;
}

void ConstrainedDelaunay::next_stamp() {
    if (marks_.size() < topology_.triangle_count()) marks_.resize(topology_.triangle_count(), 0);
    if (++stamp_ == 0) {  // wrapped: old marks could collide
        std::fill(marks_.begin(), marks_.end(), 0);
        stamp_ = 1;
    }
}

bool ConstrainedDelaunay::prepare_insertion(Point p, const Location& where, bool whole_cavity) {
    prepared_ = false;
    split_from_ = split_to_ = kNoVertex;
    if (where.kind == Location::Kind::OnVertex) return false;
    next_stamp();
    cavity_.clear();
    boundary_.clear();
    stack_.clear();
    auto take = [&](TriangleId t) {
        marks_[t] = stamp_;
        cavity_.push_back(t);
        stack_.push_back(t);
    };
    take(where.triangle);
    if (where.kind == Location::Kind::OnEdge) {
        take(topology_.neighbour(where.triangle, where.index));
        if (topology_.is_constrained(where.triangle, where.index)) {
            split_from_ = topology_.corner(where.triangle, where.index);
            split_to_ = topology_.corner(where.triangle, next_index(where.index));
        }
    }
    // Ghost triangles join the cavity only for a point outside the hull. For any
    // other point that is what the exact tests give while the hull is convex; once
    // refinement has split hull edges at rounded positions the hull can be a hair
    // off convex, and ghost half-planes must not reach into the triangulation.
    const bool outside_hull = where.kind == Location::Kind::OutsideHull;
    while (!stack_.empty()) {
        const TriangleId t = stack_.back();
        stack_.pop_back();
        for (int k = 0; k < 3; ++k) {
            const TriangleId n = topology_.neighbour(t, k);
            if (marks_[n] == stamp_) continue;
            if (!whole_cavity || topology_.is_constrained(t, k) || (!outside_hull && topology_.is_ghost(n)) ||
                !in_conflict(n, p)) {
                boundary_.push_back({t, k});
            } else {
                take(n);
            }
        }
    }
    // A disc-shaped cavity has two more boundary edges than triangles, and p must
    // see every finite boundary edge from its inner side.
    if (boundary_.size() != cavity_.size() + 2) return false;
    for (const EdgeRef& e : boundary_) {
        const VertexId from = topology_.corner(e.triangle, e.index);
        const VertexId to = topology_.corner(e.triangle, next_index(e.index));
        if (from == kInfinite || to == kInfinite) continue;
        if (orient2d(positions_[from], positions_[to], p) <= 0.0) return false;
    }
    prepared_point_ = p;
    prepared_ = true;
    return true;
}

VertexId ConstrainedDelaunay::commit_insertion() {
    if (!prepared_) panic("triangulation: commit without a prepared insertion");
    return commit_into(add_vertex(prepared_point_));
}

VertexId ConstrainedDelaunay::commit_into(VertexId v) {
    if (!prepared_) panic("triangulation: commit without a prepared insertion");
    prepared_ = false;
    // Read everything about the boundary before the cavity slots are overwritten.
    fan_.clear();
    for (const EdgeRef& e : boundary_) {
        const TriangleId outer = topology_.neighbour(e.triangle, e.index);
        fan_.push_back({topology_.corner(e.triangle, e.index),
                        topology_.corner(e.triangle, next_index(e.index)), outer,
                        topology_.twin_index(e.triangle, e.index),
                        topology_.is_constrained(e.triangle, e.index),
                        topology_.is_outside(e.triangle)});
    }
    if (fan_by_vertex_.size() < topology_.vertex_slots()) fan_by_vertex_.resize(topology_.vertex_slots());
    created_.clear();
    for (std::size_t i = 0; i < fan_.size(); ++i) {
        const RimEdge& edge = fan_[i];
        TriangleId s;
        if (i < cavity_.size()) {
            s = cavity_[i];
            topology_.reset_triangle(s, edge.from, edge.to, v);
        } else {
            s = topology_.add_triangle(edge.from, edge.to, v);
        }
        topology_.link(s, 0, edge.outer, edge.outer_index);
        topology_.set_constrained_one_side(s, 0, edge.constrained);
        topology_.set_outside(s, edge.outside);
        fan_by_vertex_[edge.from] = s;
        created_.push_back(s);
    }
    for (TriangleId s : created_) {
        // Edge 1 of s runs from its second corner to v; edge 2 of the next fan
        // triangle runs back.
        topology_.link(s, 1, fan_by_vertex_[topology_.corner(s, 1)], 2);
        topology_.set_vertex_triangle(topology_.corner(s, 0), s);
    }
    topology_.set_vertex_triangle(v, created_.front());
    if (split_from_ != kNoVertex) {
        // The two halves of a split constraint edge stay constraint edges.
        for (TriangleId s : created_) {
            const VertexId from = topology_.corner(s, 0);
            if (from == split_from_ || from == split_to_) topology_.set_constrained(s, 2, true);
        }
    }
    for (TriangleId s : created_) {
        if (!topology_.is_ghost(s)) {
            hint_ = s;
            break;
        }
    }
    return v;
}

}  // namespace korval::cdt
