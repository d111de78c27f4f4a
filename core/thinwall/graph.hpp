// The thin-walled section model: a connected, oriented graph of straight walls whose
// thickness varies linearly along each wall, with the per-wall integrals that every
// thin-wall analysis reads.
//
// Units: mm for coordinates, lengths and thicknesses. Along a wall the arc length s
// runs from 0 at its start node `i` to L at its end node `j`; that direction is the
// wall's positive sense for stations and flows.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "error.hpp"
#include "geometry/material.hpp"
#include "geometry/point.hpp"

namespace korval {

struct Wall {
    std::size_t i = 0;  // start node
    std::size_t j = 0;  // end node
    double t_i = 0.0;   // thickness at node i
    double t_j = 0.0;   // thickness at node j
};

// Built only by `build_wall_graph`: at least one wall, valid and distinct end nodes,
// finite positive thicknesses, walls longer than 2^-52 mm, every node joined to
// node 0. Node coordinates are taken as given.
struct WallGraph {
    std::vector<Point> nodes;
    std::vector<Wall> walls;
    // Empty, or one entry per wall; an absent entry takes the analysis's reference
    // material.
    std::vector<std::optional<Material>> wall_materials;
};

// Mid-line strip properties (the walls' own t^3/12 terms neglected): area in mm^2,
// centroid in node coordinates, centroidal second moments in mm^4 (ixy signed).
struct WallGraphProperties {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double ixx = 0.0;
    double iyy = 0.0;
    double ixy = 0.0;
    // The point the sums were taken about (`wall_graph_reference`) and the centroid
    // relative to it.
    Point reference;
    Point local_centroid;

    // A node relative to the centroid, taken through the reference point: only the
    // section's own size rounds it, however far from the origin the graph lies (cx,
    // cy there are rounded to the spacing of doubles at the offset).
    Point from_centroid(Point node) const {
        return {(node.x - reference.x) - local_centroid.x, (node.y - reference.y) - local_centroid.y};
    }
};

// Fails with "invalid wall graph: " and the first failing test, walls in list order.
Result<WallGraph> build_wall_graph(std::vector<Point> nodes, std::vector<Wall> walls);

// A graph whose walls all lie on one line has no second moment across it: its
// flows and sectorial sums would be NaN, as for a single straight wall. Such a graph
// is not a section: fails with "invalid wall graph: " and, where walls are laid over
// each other on the line (two on the same two nodes, or collinear walls sharing a
// piece), "walls <a> and <b> join the same two nodes" or "... overlap" for the first
// such pair, else "all walls lie on one line ...". A graph whose least principal
// second moment is at most 1e-12 of the largest, where the bending flows would
// divide by rounding, fails the same way ("the section has no second moment across
// one axis, to rounding ..."): nodes off the line by rounding, or walls off it
// thinner by twelve orders. Beyond rounding, a section whose least mid-line second
// moment is at most twice the walls' own second moment through their thickness about
// the same axis (the L t^3 / 12 that the mid-line model neglects) lies too nearly on
// one line for the model, and fails with "the walls lie too nearly on one line for a
// thin-walled model ...", naming the two. Walls laid over each other in a graph that
// is not straight stay valid (a plate and its doubler).
Status require_walls_off_one_line(const WallGraph& graph);

// Whether centroidal second moments (of any weighting) leave the least principal one
// at most 1e-12 of the largest: the strip lies on one line to rounding, and what
// divides by their determinant divides by rounding. False for moments that are not
// numbers.
bool moments_on_one_line(double ixx, double iyy, double ixy);

// Every node joined to node 0 through walls; false without nodes.
bool wall_graph_is_connected(const WallGraph& graph);

// Replaces the materials; their count must equal the number of walls.
Result<WallGraph> attach_wall_materials(WallGraph graph, std::vector<std::optional<Material>> materials);

// |t_j - t_i| <= max(t_i, t_j) 2^-52: such a wall is integrated with t_i throughout.
// The tapered forms below stay accurate as t_j -> t_i, so the integrals are
// continuous across this threshold.
bool has_constant_thickness(const Wall& wall);

double wall_length(const WallGraph& graph, std::size_t w);
// Integral of ds / t from the wall's start to arc length s in [0, length]
// (dimensionless); at s = length it is `wall_ds_over_t`.
double wall_ds_over_t_to(const Wall& wall, double length, double s);
// Integral of F(u) t(u) du from the wall's start to s, F = `wall_ds_over_t_to`: the
// first moment of the closed-cell term of the sectorial coordinate, mm^2. It is
// s^2 / 2 on a wall of constant thickness and stays accurate as t_j -> t_i.
double wall_ds_over_t_moment_to(const Wall& wall, double length, double s);
// Integral of ds / t along the wall (dimensionless).
double wall_ds_over_t(const WallGraph& graph, std::size_t w);
// Integral of t^3 / 3 ds: the wall's share of the open-part torsion constant, mm^4.
double wall_open_torsion_term(const WallGraph& graph, std::size_t w);
// L (t_i + t_j) / 2, mm^2.
double wall_area(const WallGraph& graph, std::size_t w);

// The point about which the graph's sums are taken: the reference of the nodes' box
// by the rule of geometry/local_frame.hpp. A graph drawn far from the origin then
// loses no digits to its offset, and one about the origin is summed about the
// origin itself.
Point wall_graph_reference(const WallGraph& graph);

// Wall mid-points weighted by wall areas: the centre of the uniform torsion solve,
// in node coordinates, or relative to `reference`.
Point wall_area_centroid(const WallGraph& graph);
Point wall_area_centroid(const WallGraph& graph, Point reference);

// Dense node-by-wall incidence, row by row: +1 at a wall's start node, -1 at its
// end node. Serves the dense reference forms of the solves.
std::vector<double> node_wall_incidence(const WallGraph& graph);

// Summed about `wall_graph_reference`.
WallGraphProperties wall_graph_properties(const WallGraph& graph);

// Twice the signed area swept by wall w about `pole`, a point given relative to the
// centroid of `properties`: (P_i - pole) x (P_j - pole), mm^2, positive when the
// wall runs counter-clockwise about the pole.
double wall_swept_area(const WallGraph& graph, const WallGraphProperties& properties, std::size_t w, Point pole);

// The walls touching each node, each node's list in wall order (compressed rows).
struct NodeAdjacency {
    std::vector<std::size_t> start;  // node k's walls are walls[start[k] .. start[k + 1])
    std::vector<std::size_t> walls;

    std::span<const std::size_t> of(std::size_t node) const {
        return {walls.data() + start[node], start[node + 1] - start[node]};
    }
};
NodeAdjacency node_adjacency(const WallGraph& graph);

// The node at the other end of wall w from `node`.
inline std::size_t other_node(const Wall& wall, std::size_t node) { return wall.i == node ? wall.j : wall.i; }

}  // namespace korval
