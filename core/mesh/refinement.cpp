#include "refinement.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bad_triangle_queue.hpp"
#include "steiner_points.hpp"

namespace korval::cdt {

namespace {

// Split points on two constraint edges count as equidistant from their common apex
// within this relative tolerance (shell splits make them equal up to rounding).
constexpr double kEquidistanceTolerance = 1e-6;

// Quality is not pursued below this fraction of the coordinates' magnitude: there,
// split points and off-centres round onto their neighbours, and refinement would only
// cascade down to the resolution of doubles. Oversize triangles are still split.
constexpr double kResolution = 0x1p-36;

// The original barrier edge (constraint or hull edge, between two input vertices)
// that a vertex added on a barrier edge lies on; both ends kNoVertex for a vertex
// added elsewhere.
using SegmentEnds = std::pair<VertexId, VertexId>;
constexpr SegmentEnds kNoSegment{kNoVertex, kNoVertex};

double dot_from(Point origin, Point a, Point b) {
    return (a.x - origin.x) * (b.x - origin.x) + (a.y - origin.y) * (b.y - origin.y);
}

double magnitude(Point p) { return std::max(std::fabs(p.x), std::fabs(p.y)); }

double distance(Point a, Point b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

bool below_resolution(Point a, Point b) {
    return distance(a, b) < kResolution * std::max(magnitude(a), magnitude(b));
}

// Whether w lies within resolution of the line through a and b: numerically on it,
// so no split of a-b can separate the two.
bool on_line_within_resolution(Point w, Point a, Point b) {
    const double twice_area = std::fabs((b.x - a.x) * (w.y - a.y) - (b.y - a.y) * (w.x - a.x));
    const double scale = std::max({magnitude(a), magnitude(b), magnitude(w)});
    return twice_area < kResolution * scale * distance(a, b);
}

class Refiner {
public:
    Refiner(ConstrainedDelaunay& triangulation, const RefineOptions& options)
        : cdt_(triangulation), options_(options) {
        // Input angles below the wanted minimum angle get the small-angle treatment:
        // their cosine exceeds cos(asin(0.5 / bound)).
        const double sine = 0.5 / options.criteria.max_radius_edge_ratio;
        small_angle_cosine_ = sine > 0.0 && sine <= 1.0 ? std::sqrt(1.0 - sine * sine) : 1.0;
    }

    RefineOutcome run();

private:
    const Triangulation& topology() const { return cdt_.topology(); }
    Point position(VertexId v) const { return cdt_.position(v); }
    Point corner_position(TriangleId t, int k) const { return position(topology().corner(t, k)); }

    bool excluded(TriangleId t) const {
        return topology().is_ghost(t) || (options_.faces != RefinedFaces::All && topology().is_outside(t));
    }
    bool is_input(VertexId v) const { return v < input_end_; }
    SegmentEnds segment_of(VertexId v) const { return is_input(v) ? kNoSegment : added_on_[v - input_end_]; }
    SegmentEnds original_segment(VertexId a, VertexId b) const;

    TriangleQuality assess(TriangleId t) const {
        return assess_triangle(options_.criteria, corner_position(t, 0), corner_position(t, 1), corner_position(t, 2));
    }
    bool encroached(TriangleId t, int k) const;
    void queue_triangle(TriangleId t);
    void queue_encroached_edges(TriangleId t);
    void after_insertion(SegmentEnds segment);

    // Splits a barrier edge; `for_area` when an oversize triangle needs it, which
    // overrides the resolution limit.
    bool split_edge(TriangleId t, int k, bool for_area);
    void refine_triangle(BadTriangleQueue::Entry entry);
    bool try_insert(BadTriangleQueue::Entry entry, Point p, bool for_area);
    bool angle_cannot_be_fixed(TriangleId t, const TriangleQuality& quality) const;
    bool seditious(VertexId p, VertexId q) const;
    bool leaves_oversize_triangle() const;

    ConstrainedDelaunay& cdt_;
    RefineOptions options_;
    double small_angle_cosine_ = 1.0;
    VertexId input_end_ = 0;
    std::vector<SegmentEnds> added_on_;  // per added vertex, in order of addition
    BadTriangleQueue bad_triangles_;
    std::vector<std::pair<VertexId, VertexId>> encroached_edges_;
    std::size_t encroached_head_ = 0;
    std::vector<std::pair<VertexId, VertexId>> encroached_by_point_;
    std::uint64_t added_ = 0;
    bool capped_ = false;
};

RefineOutcome Refiner::run() {
    RefineOutcome outcome;
    if (!cdt_.is_planar()) return outcome;
    if (options_.faces != RefinedFaces::All) {
        cdt_.label_regions(options_.faces == RefinedFaces::Inside ? ConstrainedDelaunay::OutsideRule::EvenCrossings
                                                                   : ConstrainedDelaunay::OutsideRule::NoCrossing);
    }
    input_end_ = static_cast<VertexId>(topology().vertex_slots());
    for (TriangleId t = 0; t < topology().triangle_count(); ++t) {
        if (excluded(t)) continue;
        queue_triangle(t);
        queue_encroached_edges(t);
    }
    while (!capped_) {
        if (encroached_head_ < encroached_edges_.size()) {
            const auto [a, b] = encroached_edges_[encroached_head_++];
            if (encroached_head_ == encroached_edges_.size()) {
                encroached_edges_.clear();
                encroached_head_ = 0;
            }
            const std::optional<EdgeRef> edge = cdt_.find_edge(a, b);
            if (edge && cdt_.is_barrier(edge->triangle, edge->index) && encroached(edge->triangle, edge->index)) {
                split_edge(edge->triangle, edge->index, false);
            }
            continue;
        }
        BadTriangleQueue::Entry entry{};
        if (!bad_triangles_.pop(entry)) break;
        if (entry.generation == topology().generation(entry.triangle) && !excluded(entry.triangle)) {
            refine_triangle(entry);
        }
    }
    outcome.added_vertices = added_;
    outcome.completed = !capped_ && !leaves_oversize_triangle();
    if (options_.faces != RefinedFaces::All) {
        const std::vector<TriangleId> faces = cdt_.finite_triangles();
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (topology().is_outside(faces[f])) outcome.excluded_faces.push_back(f + 1);
        }
    }
    return outcome;
}

bool Refiner::leaves_oversize_triangle() const {
    // A triangle can be left unsplit only through rounding trouble (every candidate
    // point coincides with a vertex or would invert a triangle); the area bound is a
    // promise to the caller, so such a mesh does not count as complete.
    for (TriangleId t = 0; t < topology().triangle_count(); ++t) {
        if (!excluded(t) && assess(t).too_large) return true;
    }
    return false;
}

SegmentEnds Refiner::original_segment(VertexId a, VertexId b) const {
    if (const SegmentEnds s = segment_of(a); s.first != kNoVertex) return s;
    if (const SegmentEnds s = segment_of(b); s.first != kNoVertex) return s;
    return {a, b};
}

bool Refiner::encroached(TriangleId t, int k) const {
    // Encroached: the apex of a domain triangle on either side lies strictly inside
    // the edge's diametral circle (sees the edge at an obtuse angle). An apex
    // numerically on the edge's line does not count: no split can separate them.
    const Point a = corner_position(t, k);
    const Point b = corner_position(t, next_index(k));
    auto encroaches = [&](Point w) { return dot_from(w, a, b) < 0.0 && !on_line_within_resolution(w, a, b); };
    if (!excluded(t) && encroaches(corner_position(t, previous_index(k)))) return true;
    const TriangleId n = topology().neighbour(t, k);
    if (excluded(n)) return false;
    return encroaches(corner_position(n, previous_index(topology().twin_index(t, k))));
}

void Refiner::queue_triangle(TriangleId t) {
    const TriangleQuality quality = assess(t);
    if (quality.bad()) bad_triangles_.push({t, topology().generation(t)}, quality_bucket(quality, options_.criteria));
}

void Refiner::queue_encroached_edges(TriangleId t) {
    for (int k = 0; k < 3; ++k) {
        if (cdt_.is_barrier(t, k) && encroached(t, k)) {
            encroached_edges_.emplace_back(topology().corner(t, k), topology().corner(t, next_index(k)));
        }
    }
}

void Refiner::after_insertion(SegmentEnds segment) {
    added_on_.push_back(segment);
    ++added_;
    for (TriangleId s : cdt_.created_triangles()) {
        if (excluded(s)) continue;
        queue_triangle(s);
        queue_encroached_edges(s);
    }
}

bool Refiner::split_edge(TriangleId t, int k, bool for_area) {
    const VertexId a = topology().corner(t, k);
    const VertexId b = topology().corner(t, next_index(k));
    const Point pa = position(a), pb = position(b);
    if (!for_area && below_resolution(pa, pb)) return false;
    Point p;
    if (is_input(a) != is_input(b)) {
        p = is_input(a) ? shell_split_point(pa, pb) : shell_split_point(pb, pa);
    } else {
        p = midpoint(pa, pb);
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p == pa || p == pb) return false;  // too short
    if (added_ >= options_.max_added_vertices) {
        capped_ = true;
        return false;
    }
    if (!cdt_.prepare_insertion(p, Location{Location::Kind::OnEdge, t, k})) return false;
    const SegmentEnds segment = original_segment(a, b);
    cdt_.commit_insertion();
    after_insertion(segment);
    return true;
}

void Refiner::refine_triangle(BadTriangleQueue::Entry entry) {
    const TriangleId t = entry.triangle;
    const TriangleQuality quality = assess(t);
    if (!quality.bad()) return;
    const int k = quality.shortest_edge;
    const Point p0 = corner_position(t, 0), p1 = corner_position(t, 1), p2 = corner_position(t, 2);
    if (!quality.too_large) {
        // A skinny triangle whose shortest edge or whose height is at the resolution
        // of doubles cannot be improved by placing points.
        if (below_resolution(corner_position(t, k), corner_position(t, next_index(k)))) return;
        if (on_line_within_resolution(corner_position(t, previous_index(k)), corner_position(t, k),
                                      corner_position(t, next_index(k)))) {
            return;
        }
        if (angle_cannot_be_fixed(t, quality)) return;
    }
    const Point point = steiner_point(corner_position(t, k), corner_position(t, next_index(k)),
                                      circumcentre(p0, p1, p2), options_.criteria.max_radius_edge_ratio);
    if (try_insert(entry, point, quality.too_large) || capped_ || !quality.too_large) return;
    // An oversize triangle whose off-centre is unusable: its centroid is inside it.
    try_insert(entry, Point{(p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0}, true);
}

bool Refiner::try_insert(BadTriangleQueue::Entry entry, Point p, bool for_area) {
    const TriangleId t = entry.triangle;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const Point p0 = corner_position(t, 0), p1 = corner_position(t, 1), p2 = corner_position(t, 2);
    const Point centroid{(p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0};
    auto retry_later = [&]() {
        if (topology().generation(t) == entry.generation) queue_triangle(t);
    };

    const WalkResult walk = cdt_.walk(t, centroid, p);
    if (walk.kind == WalkResult::Kind::Blocked) {
        // The point lies beyond a constraint (or hull) edge: split that edge instead.
        if (!split_edge(walk.barrier.triangle, walk.barrier.index, for_area)) return false;
        retry_later();
        return true;
    }
    const Location where = walk.location;
    if (where.kind == Location::Kind::OnVertex || where.kind == Location::Kind::OutsideHull) return false;
    // The walk's fallback may end beyond a barrier: never refine outside the domain.
    const bool on_domain_edge =
        where.kind == Location::Kind::OnEdge && !excluded(topology().neighbour(where.triangle, where.index));
    if (excluded(where.triangle) && !on_domain_edge) return false;
    // Where the triangulation is a hair off Delaunay (next to vertices placed at
    // rounded crossings of constraints) the cavity may fail its check; an oversize
    // triangle then still gets its point by splitting just what holds it.
    if (!cdt_.prepare_insertion(p, where) && !(for_area && cdt_.prepare_insertion(p, where, false))) return false;

    // A point inside the diametral circle of a constraint edge on its cavity's
    // boundary is not inserted; that edge is split first.
    encroached_by_point_.clear();
    for (const EdgeRef& e : cdt_.cavity_boundary()) {
        if (!cdt_.is_barrier(e.triangle, e.index)) continue;
        const VertexId a = topology().corner(e.triangle, e.index);
        const VertexId b = topology().corner(e.triangle, next_index(e.index));
        if (a == kInfinite || b == kInfinite) continue;  // between ghost triangles
        if (dot_from(p, position(a), position(b)) < 0.0) encroached_by_point_.emplace_back(a, b);
    }
    if (!encroached_by_point_.empty()) {
        bool split = false;
        for (const auto& [a, b] : encroached_by_point_) {
            const std::optional<EdgeRef> edge = cdt_.find_edge(a, b);
            if (edge && split_edge(edge->triangle, edge->index, for_area)) split = true;
        }
        if (split) retry_later();
        return split;
    }

    if (added_ >= options_.max_added_vertices) {
        capped_ = true;
        return true;
    }
    // A point that lands exactly on a barrier edge splits it.
    SegmentEnds segment = kNoSegment;
    if (where.kind == Location::Kind::OnEdge && cdt_.is_barrier(where.triangle, where.index)) {
        segment = original_segment(topology().corner(where.triangle, where.index),
                                   topology().corner(where.triangle, next_index(where.index)));
    }
    cdt_.commit_insertion();
    after_insertion(segment);
    return true;
}

bool Refiner::angle_cannot_be_fixed(TriangleId t, const TriangleQuality& quality) const {
    const int k = quality.shortest_edge;
    const int apex = previous_index(k);  // the smallest angle faces the shortest edge
    // The angle between two constraint edges is the input's own.
    if (cdt_.is_barrier(t, apex) && cdt_.is_barrier(t, previous_index(apex))) return true;
    return seditious(topology().corner(t, k), topology().corner(t, next_index(k)));
}

bool Refiner::seditious(VertexId p, VertexId q) const {
    // An edge between split points on two constraint edges that meet at a small input
    // angle, equally far from its apex: splitting triangles on it would only cascade
    // towards the apex.
    const SegmentEnds sp = segment_of(p);
    const SegmentEnds sq = segment_of(q);
    if (sp.first == kNoVertex || sq.first == kNoVertex) return false;
    VertexId apex = kNoVertex;
    if (sp.first == sq.first || sp.first == sq.second) apex = sp.first;
    if (sp.second == sq.first || sp.second == sq.second) {
        if (apex != kNoVertex) return false;  // the same segment
        apex = sp.second;
    }
    if (apex == kNoVertex) return false;
    const VertexId end_p = sp.first == apex ? sp.second : sp.first;
    const VertexId end_q = sq.first == apex ? sq.second : sq.first;
    const Point o = position(apex);
    const Point u = position(end_p), w = position(end_q);
    const double cosine = dot_from(o, u, w) / (distance(o, u) * distance(o, w));
    if (!(cosine > small_angle_cosine_)) return false;
    const double dp = distance(o, position(p));
    const double dq = distance(o, position(q));
    return std::fabs(dp - dq) <= kEquidistanceTolerance * std::max(dp, dq);
}

}  // namespace

RefineOutcome refine(ConstrainedDelaunay& triangulation, const RefineOptions& options) {
    return Refiner(triangulation, options).run();
}

}  // namespace korval::cdt
