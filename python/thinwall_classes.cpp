#include "thinwall_classes.hpp"

#include "geometry_classes.hpp"
#include "thinwall/morphology.hpp"
#include "thinwall_stress_classes.hpp"

namespace korval::py {

namespace {

// (i, j, t_i, t_j) as given for a wall; four contour-point indices for a branch
// quadrilateral; two noeud indices for a branche.
using WallTuple = std::tuple<std::uint64_t, std::uint64_t, double, double>;
using QuadTuple = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;
using PairTuple = std::tuple<std::uint64_t, std::uint64_t>;

// Every graph a caller builds: a straight one must not lay walls over each other.
// Node and contour coordinates must be finite (FinitePoints): every analysis
// measures lengths and areas between them.
Result<WallGraph> walls_apart(Result<WallGraph> graph) {
    if (!graph.ok()) return graph;
    if (Status apart = require_straight_walls_apart(*graph); !apart.ok()) return std::move(apart.error());
    return graph;
}

Result<WallGraph> make_thin_wall_section(FinitePoints nodes, std::vector<WallTuple> walls,
                                         std::optional<std::vector<std::optional<Material>>> wall_materials) {
    std::vector<Wall> built;
    built.reserve(walls.size());
    for (const auto& [i, j, t_i, t_j] : walls) built.push_back(Wall{i, j, t_i, t_j});
    Result<WallGraph> graph = walls_apart(build_wall_graph(std::move(nodes.value), std::move(built)));
    if (!graph.ok() || !wall_materials) return graph;
    return attach_wall_materials(std::move(*graph), std::move(*wall_materials));
}

Result<WallGraph> from_contour(FinitePoints contour, std::vector<QuadTuple> branches, double snap_tol) {
    std::vector<std::array<std::size_t, 4>> quads;
    quads.reserve(branches.size());
    for (const auto& [p, q, r, s] : branches) quads.push_back({p, q, r, s});
    return walls_apart(wall_graph_from_contour(contour.value, quads, snap_tol));
}

Result<WallGraph> from_morphologie(FinitePoints contour, std::vector<std::vector<std::uint64_t>> noeuds,
                                   std::vector<PairTuple> branches, double snap_tol) {
    std::vector<std::vector<std::size_t>> clusters(noeuds.begin(), noeuds.end());
    std::vector<std::array<std::size_t, 2>> pairs;
    pairs.reserve(branches.size());
    for (const auto& [a, b] : branches) pairs.push_back({a, b});
    return walls_apart(wall_graph_from_morphologie(contour.value, clusters, pairs, snap_tol));
}

Result<ThinWallResults> analyze(const WallGraph& self) { return analyze_thin_wall(self); }

}  // namespace

const ClassDef thin_wall_section_class(
    "ThinWallSection",
    "A thin-walled cross-section modelled by its mid-line: a connected oriented graph of straight walls.",
    class_layout<WallGraph>(),
    {
        constructor<WallGraph, "ThinWallSection(nodes, walls, wall_materials=None)", make_thin_wall_section>(),
        method<"from_contour(contour, branches, snap_tol=0.0)", from_contour>(
            "Builds the section from a contour and one quadrilateral `(p, q, r, s)` of contour-point\n"
            "indices per wall: faces p-q and s-r, caps s-p and q-r. Wall ends within `snap_tol` (0.0:\n"
            "automatic, 1e-6 of the contour's extent) share a node."),
        method<"from_morphologie(contour, noeuds, branches, snap_tol=0.0)", from_morphologie>(
            "Builds the section from a contour, its junctions and its branches: one noeud per junction\n"
            "or free end, each a list of the contour-point indices clustered at a junction or free end, and the\n"
            "branches as pairs `(a, b)` of noeud indices, one wall each. The mid-line nodes are the\n"
            "meeting points of the walls' offset mid-lines."),
        getter<&WallGraph::nodes>(
            "nodes",
            "Junction-node coordinates of the wall graph (for a section built by `from_morphologie`, the\n"
            "derived mid-line nodes), indexed as the walls' node indices."),
        method<"analyze($self)", analyze>(
            "Full thin-wall analysis: torsion split, shear areas, shear centre, sectorial and warping\n"
            "constants."),
        method<"shear_stress($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame=\"geometrique\")",
               thin_wall_shear_stress>(
            "Curvilinear mid-fibre shear stress per wall under the applied torsor `(vx, vy, mzz)`,\n"
            "sampled at `n_samples` stations per wall.\n\n"
            "`frame` selects the reference of the torsor: \"geometrique\" (the default) is the axes of\n"
            "the node coordinates at the centroid, no transform; \"brut\" is the gross principal axes at\n"
            "the centroid, the given `(vx, vy)` being rotated into the node axes before the solve.\n"
            "`tau(s)` is a scalar along the wall, so no rotation back is needed."),
        method<"tau_t_max($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame=\"geometrique\")",
               thin_wall_tau_t_max>(
            "Peak magnitude `max |tau|` over all walls of the curvilinear mid-fibre shear stress under\n"
            "the applied torsor `(vx, vy, mzz)`, sampled at `n_samples` stations per wall.\n\n"
            "`frame` selects the reference of the torsor: \"geometrique\" (the default) is the axes of\n"
            "the node coordinates at the centroid, no transform; \"brut\" is the gross principal axes at\n"
            "the centroid, the given `(vx, vy)` being rotated into the node axes before the solve.\n"
            "`tau(s)` is a scalar along the wall, so no rotation back is needed."),
        method<"warping($self, material, length, torque, left=\"clamped\", right=\"free\", n_samples=21, m_z=0.0)",
               thin_wall_warping>(
            "Solves the warping equation `B chi'''' - GK chi'' = m_z` for a uniform member of `length`\n"
            "with the end conditions `left` and `right`, each one of 'clamped', 'free' and 'forked'.\n"
            "Any pair of end conditions solves provided at least one end restrains rotation. The load\n"
            "is the concentrated couple `torque` at the free end plus an optional constant distributed\n"
            "torque `m_z` (N mm / mm)."),
        method<"secondary_shear($self, material, length, torque, station, left=\"clamped\", right=\"free\", "
               "n_member=21, n_wall=20)",
               thin_wall_secondary_shear>(
            "Closed-profile secondary (warping) shear stress `tau3 = G (r - df/ds) chi'` per wall at the\n"
            "member station index `station`, sampled at `n_wall` arc-length stations per wall, for the\n"
            "same member solve as `warping` with `n_member` stations; `station` must be below\n"
            "`n_member`."),
        method<"total_torsion_shear($self, material, length, torque, station, left=\"clamped\", right=\"free\", "
               "n_member=21, n_wall=20)",
               thin_wall_total_torsion_shear>(
            "Total mid-fibre torsion shear `tau = -G r theta' + tau3` per wall, with the arguments of\n"
            "`secondary_shear`; far from the restraints it reduces to the closed-cell (Bredt) flow."),
    });

const ClassDef thin_wall_results_class(
    "ThinWallResults", "Cross-section results of a thin-walled section.", class_layout<ThinWallResults>(),
    {
        getter<&ThinWallResults::shear_centre>("shear_centre",
                                               "Shear centre `(x, y)` offset from the centroid (`== torsion centre`)."),
        getter<&ThinWallResults::k0>("k0"),
        getter<&ThinWallResults::k1>("k1"),
        getter<&ThinWallResults::k>("k"),
        getter<&ThinWallResults::a_red>("a_red", "Reduced shear areas `(A_sx, A_sy)`."),
        getter<&ThinWallResults::a_sxy>("a_sxy"),
        getter<&ThinWallResults::i_omega>("i_omega"),
        array_getter<&ThinWallResults::i_omega_k>("i_omega_k",
                          "Per-wall contribution to `I_omega` (sums in wall order to `i_omega`); the member\n"
                          "warping solve E-weights these by the per-wall modular ratio for a mixed-grade section."),
        getter<&ThinWallResults::s_omega>("s_omega"),
        getter<&ThinWallResults::ic>("ic"),
        array_getter<&ThinWallResults::phi>("phi"),
        array_getter<&ThinWallResults::b_k>("b_k"),
        array_getter<&ThinWallResults::omega>("omega", "Nodal principal sectorial function values `omega_0`."),
    });

}  // namespace korval::py
