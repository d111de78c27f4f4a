/*
 * Python class tables for thin-walled sections. There are three ways to build a section: walls
 * given as node indices, one contour quadrilateral per wall, or contour clusters joined by
 * branches. Each way converts its Python tuples into C++ index arrays, builds a `WallGraph`, and
 * passes it through `off_one_line`, which refuses walls that all lie on one line. `analyze`
 * returns the cross-section constants as `ThinWallResults`. The stress and member-torsion methods
 * are bound from the thin-wall stress bodies. The two shear docstrings share one suffix and are
 * namespace-scope strings, because the class table keeps views of them.
 */
#include "thinwall_classes.hpp"

#include <string>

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

// Every graph a caller builds: its walls must not all lie on one line, where no
// analysis has an answer. Node and contour coordinates must be finite (FinitePoints):
// every analysis measures lengths and areas between them.
Result<WallGraph> off_one_line(Result<WallGraph> graph) {
    // A graph that failed to build is passed through unchanged, so the collinearity check only
    // ever sees a built graph.
    if (!graph.ok()) return graph;
    // The check's error replaces the graph, so the caller gets either a spread-out graph or that
    // error, never both.
    if (Status spread = require_walls_off_one_line(*graph); !spread.ok()) return std::move(spread.error());
    return graph;
}

Result<WallGraph> make_thin_wall_section(FinitePoints nodes, std::vector<WallTuple> walls,
                                         std::optional<std::vector<std::optional<Material>>> wall_materials) {
    std::vector<Wall> built;
    built.reserve(walls.size());
    // Tuple order maps onto `Wall` positionally: start node, end node, thickness at the start,
    // thickness at the end.
    for (const auto& [i, j, t_i, t_j] : walls) built.push_back(Wall{i, j, t_i, t_j});
    // The points were already checked finite by `FinitePoints`, so they are moved straight in;
    // collinearity is checked before any material is attached.
    Result<WallGraph> graph = off_one_line(build_wall_graph(std::move(nodes.value), std::move(built)));
    // The graph is returned as is on failure or when `wall_materials` is None, so materials are
    // only attached to a graph that passed both checks.
    if (!graph.ok() || !wall_materials) return graph;
    // Each entry may be None, which the class docstring reads as the member methods' reference
    // material.
    return attach_wall_materials(std::move(*graph), std::move(*wall_materials));
}

Result<WallGraph> from_contour(FinitePoints contour, std::vector<QuadTuple> branches, double snap_tol) {
    std::vector<std::array<std::size_t, 4>> quads;
    quads.reserve(branches.size());
    // The indices keep their tuple order (p, q, r, s), which the docstring reads as faces p-q and
    // s-r and caps s-p and q-r.
    for (const auto& [p, q, r, s] : branches) quads.push_back({p, q, r, s});
    // A `snap_tol` of 0.0 selects the automatic tolerance described in the docstring, 1e-6 of the
    // contour's extent.
    return off_one_line(wall_graph_from_contour(contour.value, quads, snap_tol));
}

Result<WallGraph> from_morphologie(FinitePoints contour, std::vector<std::vector<std::uint64_t>> noeuds,
                                   std::vector<PairTuple> branches, double snap_tol) {
    // The range constructor converts each inner index list element by element into `std::size_t`;
    // the clusters stay in their given order, which is the noeud numbering the branch pairs refer
    // to.
    std::vector<std::vector<std::size_t>> clusters(noeuds.begin(), noeuds.end());
    std::vector<std::array<std::size_t, 2>> pairs;
    pairs.reserve(branches.size());
    // Each pair (a, b) names two noeuds by index and yields one wall.
    for (const auto& [a, b] : branches) pairs.push_back({a, b});
    return off_one_line(wall_graph_from_morphologie(contour.value, clusters, pairs, snap_tol));
}

// Any analysis failure comes back as the Result's error; no extra check is made here.
Result<ThinWallResults> analyze(const WallGraph& self) { return analyze_thin_wall(self); }

// Where and along which axes the torsor of `shear_stress` and `tau_t_max` acts. The
// docstrings live as long as the module: the class table keeps views of them.
const std::string torsor_doc =
    "\n\n"
    "The stress is that of the walls' mid-line, `tau = q / t`: an open section under a pure torque\n"
    "gives 0 there. The Saint-Venant stress of open walls, which varies through their thickness\n"
    "and reaches `T t / K` at their faces (`K` of `analyze()`), is not part of it.\n\n"
    "`mzz` is the twisting moment about the shear centre and `(vx, vy)` act through it: for\n"
    "shear forces acting elsewhere (at the centroid, say), add their moment about the shear\n"
    "centre to `mzz`.\n\n"
    "`frame` selects the axes of `(vx, vy)`: \"geometrique\" (the default) is the axes of the\n"
    "node coordinates, no transform; \"brut\" is the gross principal axes, the given `(vx, vy)`\n"
    "being rotated into the node axes before the solve. `tau(s)` is a scalar along the wall,\n"
    "so no rotation back is needed.";
// Within one translation unit, namespace-scope objects are initialised in order of definition, so
// `torsor_doc` is already built when this concatenation runs.
const std::string shear_stress_doc =
    "Curvilinear mid-fibre shear stress per wall under the applied torsor `(vx, vy, mzz)`,\n"
    "sampled at `n_samples` stations per wall." + torsor_doc;
// Shares the same suffix as `shear_stress_doc`, so both methods describe the torsor, the mid-line
// stress and `frame` identically.
const std::string tau_t_max_doc =
    "Peak magnitude `max |tau|` over all walls of the curvilinear mid-fibre shear stress under\n"
    "the applied torsor `(vx, vy, mzz)`, sampled at `n_samples` stations per wall." + torsor_doc;

}  // namespace

// Signatures without `$self` bind functions that take no section: the constructor and the two
// factories `from_contour` and `from_morphologie`. The stress and member methods reuse the bodies
// declared in the thin-wall stress header, taking the section as `self`. Defaults in the signature
// strings (`snap_tol=0.0`, `n_samples=20`, `frame="geometrique"`, `left="clamped"`,
// `right="free"`) are what Python callers get when they omit those arguments. Docstrings given as
// `std::string` objects are the namespace-scope ones above, whose lifetime the table relies on.
const ClassDef thin_wall_section_class(
    "ThinWallSection",
    "A thin-walled cross-section modelled by its mid-line: a connected oriented graph of straight walls.\n\n"
    "`nodes` are the mid-line's junctions and free ends, `(x, y)` in mm. Each of `walls` is a tuple\n"
    "`(start, end, t0, t1)`: the indices (from 0) of its start and end nodes and its thickness at\n"
    "each, in mm, linear between them; stations, flows and stresses along a wall run from `start`\n"
    "to `end`. `wall_materials`, when given, holds one `Material` or None per wall: only the member\n"
    "methods (`warping`, `secondary_shear`, `total_torsion_shear`) read it, None taking their\n"
    "reference material; there each wall warps at its own E and twists at its own shear modulus\n"
    "`G_w = E_w / (2 (1 + nu_w))`, while `analyze()` stays geometric. Walls that lie within their\n"
    "thickness of one line are refused: the mid-line model neglects their own bending through the\n"
    "thickness.",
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
               thin_wall_shear_stress>(shear_stress_doc),
        method<"tau_t_max($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame=\"geometrique\")",
               thin_wall_tau_t_max>(tau_t_max_doc),
        method<"warping($self, material, length, torque, left=\"clamped\", right=\"free\", n_samples=21, m_z=0.0)",
               thin_wall_warping>(
            "Solves the warping equation `B chi'''' - GK chi'' = m_z` for a uniform member of `length`\n"
            "with the end conditions `left` and `right`, each one of 'clamped', 'free' and 'forked'.\n"
            "Any pair of end conditions solves provided at least one end restrains rotation. The load\n"
            "is the concentrated couple `torque` at the free end plus an optional constant distributed\n"
            "torque `m_z` (N mm / mm). With no free end a non-zero `torque` is refused: `m_z` carries a\n"
            "torque along the span.\n\n"
            "With `wall_materials`, each wall twists at its own shear modulus `G_w = E_w / (2 (1 + nu_w))`\n"
            "(`material`'s for a wall without one): `GK = G K*`, `G` that of `material` and `K*` the\n"
            "torsion constant with each open wall's `t^3/3` times `G_w / G` and each cell's flows solved\n"
            "with the compliance `ds / (G_w t)`; Benscoter's reduction and the pole weigh the walls the\n"
            "same way, as `i_omega_eff` weighs them by `E_w / E`. `analyze().k` stays the geometric\n"
            "constant."),
        method<"secondary_shear($self, material, length, torque, station, left=\"clamped\", right=\"free\", "
               "n_member=21, n_wall=20)",
               thin_wall_secondary_shear>(
            "Warping shear stress `tau = q / t` per wall at the member station index `station`, from\n"
            "equilibrium: the flow `q = T_w S_omega(s) / I_omega` that balances the change of the warping\n"
            "normal stress along the member, `T_w` the warping torque `t3` of the same member solve as\n"
            "`warping` (with `n_member` stations) and `S_omega` the first moment of the normalised\n"
            "sectorial coordinate taken from the free edges, with the compatibility of every closed\n"
            "cell. The flow is zero at free edges, balanced at every node, carries no net force and\n"
            "carries `T_w` in the sense of `shear_stress`'s `mzz`; with walls of different moduli,\n"
            "omega is taken about the modulus-weighted shear centre. Sampled at `n_wall` arc-length\n"
            "stations per wall; `station` must be below `n_member`. A non-zero `torque` needs a free\n"
            "end, as for `warping`."),
        method<"total_torsion_shear($self, material, length, torque, station, left=\"clamped\", right=\"free\", "
               "n_member=21, n_wall=20)",
               thin_wall_total_torsion_shear>(
            "Total mid-fibre torsion shear per wall, with the arguments of `secondary_shear`: its\n"
            "warping shear plus the Saint-Venant flow of the rest of the torque, `T - T_w = GK theta'`,\n"
            "in the closed cells (the flow of `shear_stress` under that torque where the walls share one\n"
            "shear modulus; with `wall_materials`, the flow of each cell's circuit of `ds / (G_w t)`, as\n"
            "for `warping`). Open walls carry nothing more at the mid-fibre: their Saint-Venant stress\n"
            "varies through the thickness, reaching `G_w t theta'` at their faces. Far from the\n"
            "restraints it tends to the closed-cell (Bredt) flow of the torque."),
    });

// `getter` exposes one field as an attribute, and `array_getter` exposes a field as an array;
// fields without a docstring here get none in Python.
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
                          "Per-wall contribution to `I_omega` (sums in wall order to `i_omega`), about the shear\n"
                          "centre. Where the walls' moduli differ, the member warping solve takes `I_omega*`\n"
                          "about the modulus-weighted shear centre instead, which no per-wall sum gives."),
        getter<&ThinWallResults::s_omega>("s_omega"),
        getter<&ThinWallResults::ic>("ic"),
        array_getter<&ThinWallResults::phi>("phi"),
        array_getter<&ThinWallResults::b_k>("b_k"),
        array_getter<&ThinWallResults::omega>("omega", "Nodal principal sectorial function values `omega_0`."),
    });

}  // namespace korval::py
