// Constrained Delaunay triangulation: vertex positions and the geometric operations
// (point location, insertion, constraint edges, region labels) on top of the
// connectivity of `Triangulation`.
//
// Every decision that depends on geometry uses the exact predicates, so the
// structure stays valid for any accepted input. Points are inserted by the
// Bowyer-Watson cavity method; constraint edges by removing the triangles they cross
// and re-triangulating the two sides. Scratch buffers are members, so an insertion
// allocates nothing once they have grown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/point.hpp"
#include "triangulation.hpp"

namespace korval::cdt {

// Why a point or a constraint was refused.
enum class InsertFailure : std::uint8_t {
    TooSmall,             // a coordinate is not zero but below kMinCoordinate in magnitude
    TooLarge,             // a coordinate is above kMaxCoordinate in magnitude (or infinite)
    NotANumber,           // a coordinate is not a number
    CrossingConstraints,  // two constraint edges cross where no vertex can be placed
};
// "TooSmall", "TooLarge", "NAN", "CrossingConstraints".
std::string_view failure_name(InsertFailure failure);

// Accepted coordinates are 0 or of magnitude within [kMinCoordinate, kMaxCoordinate]
// (about 7.9e-31 to 1.3e30 mm). The bounds keep every predicate on the fast
// floating-point path or the expansion path, and keep circumcentres, areas and edge
// lengths squared far from overflow and underflow.
inline constexpr double kMinCoordinate = 0x1p-100;
inline constexpr double kMaxCoordinate = 0x1p100;

struct EdgeRef {
    TriangleId triangle = kNoTriangle;
    int index = 0;
};

struct Location {
    enum class Kind : std::uint8_t { InTriangle, OnEdge, OnVertex, OutsideHull };
    Kind kind = Kind::InTriangle;
    TriangleId triangle = kNoTriangle;  // a ghost triangle for OutsideHull
    int index = 0;                      // the edge for OnEdge, the corner for OnVertex
};

// Result of walking in a straight line towards a target point.
struct WalkResult {
    enum class Kind : std::uint8_t { Reached, Blocked };
    Kind kind = Kind::Reached;
    Location location;  // where the target lies, when reached
    EdgeRef barrier;    // the first barrier edge on the way, when blocked
};

struct InsertedPoint {
    VertexId vertex = kNoVertex;
    std::optional<InsertFailure> failure;
};

class ConstrainedDelaunay {
public:
    ConstrainedDelaunay();

    // Inserts a vertex at p, or returns the vertex already there. A point inserted
    // on a constraint edge splits it into two constraint edges.
    InsertedPoint insert_point(Point p);
    // Inserts the points in order as insert_point does, skipping refused ones. For
    // many points in no spatial order: each is located from a vertex inserted near it.
    void insert_points(std::span<const Point> points);
    // Constraint edge between two vertices. It is split at vertices lying on it, and
    // at a new vertex where it crosses an existing constraint edge (or, where rounding
    // leaves no room for one, at the nearest vertex there). Fails only when crossings
    // keep multiplying (CrossingConstraints); rings of a valid Geometry never cross.
    std::optional<InsertFailure> insert_constraint(VertexId a, VertexId b);
    // Inserts the points in order, then constraint edges between consecutive points
    // and from the last back to the first (none when that is the same vertex).
    // Fails with the first refused point, or a failed constraint edge.
    std::optional<InsertFailure> insert_constraint_ring(std::span<const Point> points);

    // False while all vertices so far are collinear: there are no triangles yet.
    bool is_planar() const { return planar_; }
    std::size_t vertex_count() const { return positions_.size() - 1; }  // finite vertices
    Point position(VertexId v) const { return positions_[v]; }
    const Triangulation& topology() const { return topology_; }

    // Faces in a fixed order: the unbounded face (all ghost triangles) comes first as
    // face 0; face f >= 1 is the finite triangle finite_triangles()[f - 1], in slot
    // order.
    std::vector<TriangleId> finite_triangles() const;

    // Which triangles count as outside, by the least number of constraint edges
    // crossed on a path to them from the unbounded face: an even number (the holes
    // of a region are outside), or none (everything enclosed by constraint edges is
    // inside, nested rings included).
    enum class OutsideRule : std::uint8_t { EvenCrossings, NoCrossing };
    // Labels every triangle outside or inside by the rule.
    void label_regions(OutsideRule rule = OutsideRule::EvenCrossings);

    // --- operations used by refinement ---

    // A constraint edge, or an edge of the convex hull.
    bool is_barrier(TriangleId t, int k) const {
        return topology_.is_constrained(t, k) || topology_.is_ghost(topology_.neighbour(t, k));
    }
    // The edge from a to b, if the triangulation has it.
    std::optional<EdgeRef> find_edge(VertexId a, VertexId b) const;
    // Where p lies, by a walk from the hint triangle.
    Location locate(Point p, TriangleId hint) const;
    // Walks from `source` (a point inside the finite triangle `from`) straight
    // towards `target`, stopping at the first barrier edge crossed.
    WalkResult walk(TriangleId from, Point source, Point target) const;

    // Two-phase insertion: `prepare_insertion` finds the cavity of p (the triangles
    // whose circumcircle contains p, reached without crossing a constraint edge) and
    // checks that re-triangulating it from p gives counter-clockwise triangles;
    // nothing changes until `commit_insertion`. A point located on an edge is
    // inserted into that edge even if rounding put it a hair off the line. Without
    // `whole_cavity` only the triangle (or the two triangles of the edge) holding p
    // is replaced.
    bool prepare_insertion(Point p, const Location& where, bool whole_cavity = true);
    // Edges of the cavity's boundary, seen from the cavity triangle inside.
    std::span<const EdgeRef> cavity_boundary() const { return boundary_; }
    // Adds the prepared point as a new vertex and re-triangulates the cavity.
    VertexId commit_insertion();
    // The triangles made by the last commit, each with the new vertex as corner 2.
    std::span<const TriangleId> created_triangles() const { return created_; }

private:
    // An edge on the rim of a region being re-triangulated, with what lies beyond it.
    struct RimEdge {
        VertexId from, to;
        TriangleId outer;
        int outer_index;
        bool constrained;
        bool outside;  // region label of the triangle inside
    };
    struct EdgeRecord {
        std::uint64_t key;
        TriangleId triangle;
        int index;
        bool outer;
        bool constrained;
    };
    struct PolygonJob {
        VertexId a, b;
        std::size_t begin, end;
    };
    // Outcome of inserting one straight piece u-v of a constraint edge: done; done up
    // to a vertex lying on it (continue from there); to be split at a new vertex where
    // it crosses a constraint edge (nothing inserted yet); or failed.
    enum class PieceKind : std::uint8_t { Done, ContinueFrom, SplitAt, Failed };
    struct PieceResult {
        PieceKind kind;
        VertexId vertex = kNoVertex;
    };

    InsertedPoint insert_point_from(Point p, TriangleId hint);
    InsertedPoint insert_while_collinear(Point p);
    void build_first_triangle(VertexId a, VertexId b, VertexId c);
    VertexId add_vertex(Point p);
    void insert_existing_vertex(VertexId v);
    void prepare_located(Point p, const Location& where);
    VertexId commit_into(VertexId v);
    bool in_conflict(TriangleId t, Point p) const;
    Location classify_in_triangle(TriangleId t, Point p) const;
    // As classify_in_triangle, or a location without triangle when p is outside t.
    Location classify_in_triangle_if_inside(TriangleId t, Point p) const;
    Location locate_exhaustively(Point p) const;
    TriangleId finite_hint(TriangleId hint) const;
    std::uint32_t next_random() const;
    void next_stamp();

    PieceResult insert_constraint_piece(VertexId u, VertexId v);
    PieceResult split_crossed_constraint(VertexId u, VertexId v, TriangleId t, int k);
    void retriangulate_crossed(VertexId u, VertexId e);
    void triangulate_pseudo_polygon(VertexId a, VertexId b, std::span<const VertexId> chain,
                                    std::size_t& slot);

    Triangulation topology_;
    std::vector<Point> positions_;  // position of vertex v; entry 0 unused (infinity)
    bool planar_ = false;

    // Before the first three non-collinear points: vertices waiting, a lookup for
    // duplicates, and constraint edges waiting.
    std::vector<VertexId> waiting_vertices_;
    std::unordered_map<std::uint64_t, std::vector<VertexId>> waiting_lookup_;
    std::vector<std::pair<VertexId, VertexId>> waiting_constraints_;

    TriangleId hint_ = kNoTriangle;
    mutable std::uint32_t random_state_ = 0x9E3779B9U;

    // Scratch of the insertions, kept between calls.
    std::vector<std::uint32_t> marks_;  // per triangle: stamp of the last search that took it
    std::uint32_t stamp_ = 0;
    std::vector<TriangleId> stack_;
    std::vector<TriangleId> cavity_;
    std::vector<EdgeRef> boundary_;
    std::vector<RimEdge> fan_;
    std::vector<TriangleId> created_;
    std::vector<TriangleId> fan_by_vertex_;  // per vertex, during a commit
    Point prepared_point_{};
    bool prepared_ = false;
    VertexId split_from_ = kNoVertex;  // the constraint edge being split, if any
    VertexId split_to_ = kNoVertex;

    // Scratch of constraint insertion.
    std::vector<std::pair<VertexId, VertexId>> pieces_;
    std::vector<TriangleId> crossed_;
    std::vector<VertexId> left_chain_;
    std::vector<VertexId> right_chain_;
    std::vector<PolygonJob> polygon_jobs_;
    std::vector<RimEdge> polygon_edges_;
    std::vector<EdgeRecord> edge_records_;
};

}  // namespace korval::cdt
