/*
 * Binds the single-material section analysis to Python. Section computes mesh-free geometric and
 * plastic properties on demand and starts the finite-element analyses, each run with the
 * interpreter lock released; analyze and analyze_adaptive return a SolvedSection. A SolvedSection
 * holds the mesh, the warping solution and the geometric and warping results, so its readers only
 * read that stored state, and one solve serves any number of stress load cases. WarpingResults is
 * a read-only view of the warping property set.
 */
#include "section_classes.hpp"

#include "geometry_classes.hpp"
#include "stress/adaptive_analysis.hpp"
#include "stress/warping_regions.hpp"
#include "stress_classes.hpp"

namespace korval::py {

namespace {

// The material may be None; ea and eic turn an empty modulus-weighted result into the
// material-needed error.
Section make_section(Geometry geometry, std::optional<Material> material) {
    return Section{std::move(geometry), std::move(material)};
}

// Recomputed from the geometry on every call; nothing is cached on the Section.
GeometricResults geometric(const Section& self) { return geometric_properties(self.geometry); }

PlasticResults plastic(const Section& self) {
    // plastic_properties needs the geometric results, so they are computed again here;
    // solved_plastic instead reuses the set stored at analysis time.
    return plastic_properties(self.geometry, geometric_properties(self.geometry));
}

PyResult<double> ea(const Section& self) {
    // section_ea returns an empty optional when it has no value to give; that case becomes a
    // Python error carrying kModulusWeightedNeedsMaterial rather than a number.
    std::optional<double> value = section_ea(self);
    if (!value) return korval_error(std::string(kModulusWeightedNeedsMaterial));
    return *value;
}

// An empty optional becomes the same material-needed error as in ea; otherwise the three weighted
// moments are returned in xx, yy, xy order.
PyResult<std::array<double, 3>> eic(const Section& self) {
    std::optional<ModulusWeightedMoments> value = section_eic(self);
    if (!value) return korval_error(std::string(kModulusWeightedNeedsMaterial));
    return std::array<double, 3>{value->eixx_c, value->eiyy_c, value->eixy_c};
}

// The long analyses run without the interpreter lock. A mesh size is an element
// area: one that is not a finite positive number can never be met.
Result<SolvedSection> analyze(const Section& self, Positive mesh_size) {
    // analysis_mesh_options expands the single element area into the full mesh options. The lambda
    // reads only the C++ record, which matters because no Python object may be touched while the
    // lock is released.
    return without_interpreter([&] { return analyze_section(self, analysis_mesh_options(mesh_size)); });
}

Result<SolvedSection> analyze_adaptive(const Section& self, Positive initial_mesh_size, double target_rel,
                                       std::uint64_t max_iters) {
    // Here the initial mesh size goes straight to the adaptive analysis, not through
    // analysis_mesh_options. target_rel and max_iters are passed on unchecked, and their Python
    // defaults of 5e-4 and 12 come from the signature string.
    return without_interpreter(
        [&] { return analyze_section_adaptive(self, initial_mesh_size, target_rel, max_iters); });
}

Result<std::vector<WarpingResults>> warping_regions(const Section& self, Positive mesh_size) {
    // Built from the same analysis_mesh_options as analyze, so a given mesh_size means the same
    // element area in both.
    return without_interpreter([&] { return analyze_warping_regions(self, analysis_mesh_options(mesh_size)); });
}

Result<double> section_torsion_constant(const Section& self, Positive mesh_size) {
    // Computes the torsion constant alone, with the lock released as in the full analysis, and
    // returns no SolvedSection.
    return without_interpreter([&] { return torsion_constant(self, analysis_mesh_options(mesh_size)); });
}

// --- SolvedSection: every member reads the record under a shared borrow.

GeometricResults solved_geometric(const SolvedSection& self) { return self.geometric; }
PlasticResults solved_plastic(const SolvedSection& self) {
    // Reuses the geometric results stored at analysis time instead of recomputing them as
    // Section.plastic does.
    return plastic_properties(self.geometry, self.geometric);
}
// Returns the stored warping set by value, so Python gets its own record, independent of the
// SolvedSection.
WarpingResults solved_warping(const SolvedSection& self) { return self.warping; }
// Each call builds a fresh array wrapper from the stored vectors; these readers take the solved
// state as const and never change it.
NodeArray solved_mesh_nodes(const SolvedSection& self) { return NodeArray{self.mesh.nodes}; }
ElementArray solved_mesh_elements(const SolvedSection& self) { return ElementArray{self.mesh.elements}; }
FloatArray solved_warping_field(const SolvedSection& self) { return FloatArray{self.solution.omega}; }
// The element count is widened to uint64 for Python and equals the number of rows that
// mesh_elements returns.
std::uint64_t solved_n_elements(const SolvedSection& self) { return self.mesh.elements.size(); }
double solved_min_angle(const SolvedSection& self) { return self.mesh.min_angle_deg; }

}  // namespace

// Each signature string gives the Python name, parameters and defaults. "$self" marks a method
// called on an instance, and the constructor entry binds make_section as Section(geometry,
// material=None).
const ClassDef section_class(
    "Section", "A cross-section to analyse: geometry plus an optional single material.",
    class_layout<Section>(),
    {
        method<"geometric($self)", geometric>("Exact geometric properties (mesh-free)."),
        method<"plastic($self)", plastic>("Plastic properties (mesh-free)."),
        method<"ea($self)", ea>(
            "Modulus-weighted axial rigidity `EA`.\n\n"
            "The modulus-weighted getters need an assigned material; multi-material weighting\n"
            "belongs to `CompositeSection`."),
        method<"eic($self)", eic>("Modulus-weighted second moments `(EIxx_c, EIyy_c, EIxy_c)`."),
        method<"analyze($self, mesh_size)", analyze>(
            "Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable handle.\n\n"
            "`mesh_size` is the maximum element area (mm^2)."),
        method<"analyze_adaptive($self, initial_mesh_size, target_rel=5e-4, max_iters=12)", analyze_adaptive>(
            "Adaptive (Zienkiewicz-Zhu) warping analysis: starting from `initial_mesh_size`, refines the\n"
            "elements the error estimator flags as highest-error (re-entrant corners, thin webs) until J\n"
            "settles within `target_rel`; reaches a target accuracy with far fewer elements than a\n"
            "uniform mesh."),
        method<"warping_regions($self, mesh_size)", warping_regions>(
            "Warping property set per connected region: one entry per disjoint piece (a connected\n"
            "section returns a one-element list). Works on disjoint or built-up sections, where\n"
            "`analyze().warping()` raises a singular-system error."),
        method<"torsion_constant($self, mesh_size)", section_torsion_constant>(
            "St-Venant torsion constant of the (possibly disjoint) section: the sum of the per-region\n"
            "torsion constants."),
        constructor<Section, "Section(geometry, material=None)", make_section>(),
    });

// No constructor is listed; in this file, instances come from analyze and analyze_adaptive.
const ClassDef solved_section_class(
    "SolvedSection",
    "A solved section: the mesh, the warping solution and the property sets, reusable for any\n"
    "number of stress load cases.",
    class_layout<SolvedSection>(),
    {
        method<"geometric($self)", solved_geometric>(),
        method<"plastic($self)", solved_plastic>(),
        method<"warping($self)", solved_warping>("The full warping property set."),
        method<"stress($self, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)", solved_stress>(
            "Per-node 25-key stress field for a load case (all actions default to 0).\n"
            "A load case whose stresses are not finite (an action too large for the section) is refused,\n"
            "naming the action."),
        method<"stress_at($self, points, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)",
               solved_stress_at>(
            "Combined stress at arbitrary GLOBAL `(x, y)` points for a load case.\n"
            "A load case whose stresses are not finite (an action too large for the section) is refused,\n"
            "naming the action."),
        method<"mesh_nodes($self)", solved_mesh_nodes>(
            "Mesh node coordinates as an `(n_nodes, 2)` numpy array (global frame)."),
        method<"mesh_elements($self)", solved_mesh_elements>(
            "Tri6 element connectivity as an `(n_elements, 6)` numpy array of node indices"),
        method<"warping_field($self)", solved_warping_field>(
            "The nodal St-Venant warping function `omega` (one value per node) as a numpy array."),
        getter<solved_n_elements>("n_elements",
                                  "Number of Tri6 elements in the solved mesh (a problem-size metric)."),
        getter<solved_min_angle>(
            "min_angle_deg",
            "The achieved minimum interior angle (degrees) over all Tri6 elements (mesh quality)."),
    });

// Every entry is a getter over a WarpingResults field, so the set is read-only from Python. Each
// beta pair is stored as two fields, although the docstrings state that one is the other's
// negative.
const ClassDef warping_results_class(
    "WarpingResults",
    "Full warping property set (torsion constant, warping constant, shear centre by two\n"
    "methods, shear areas and the eight monosymmetry constants; centroidal + principal).\n"
    "Every coordinate is measured from the centroid, along the section's x and y axes or along\n"
    "the principal axes 11 and 22: the shear centre lies at (cx + `x_se`, cy + `y_se`) in the\n"
    "drawing's own coordinates, (cx, cy) the centroid of `geometric()`.",
    class_layout<WarpingResults>(),
    {
        getter<&WarpingResults::j>("j", "Saint-Venant torsion constant J (mm^4)."),
        getter<&WarpingResults::cw>("cw", "Warping constant I_w about the shear centre (mm^6)."),
        getter<&WarpingResults::x_se>(
            "x_se", "Shear centre x from the centroid (mm), from the shear functions (elasticity approach)."),
        getter<&WarpingResults::y_se>("y_se", "Shear centre y from the centroid (mm), elasticity approach."),
        getter<&WarpingResults::x_st>(
            "x_st", "Shear centre x from the centroid (mm), from the warping function (Trefftz's approach)."),
        getter<&WarpingResults::y_st>("y_st", "Shear centre y from the centroid (mm), Trefftz's approach."),
        getter<&WarpingResults::a_sx>("a_sx", "Shear area for a shear force along x (mm^2)."),
        getter<&WarpingResults::a_sy>("a_sy", "Shear area for a shear force along y (mm^2)."),
        getter<&WarpingResults::a_sxy>("a_sxy", "Coupling shear area of x and y (mm^2); huge or infinite for a\n"
                                                "section symmetric about an axis."),
        getter<&WarpingResults::beta_x_plus>(
            "beta_x_plus", "Monosymmetry constant about the x axis (mm); `beta_x_minus` is its negative."),
        getter<&WarpingResults::beta_x_minus>(
            "beta_x_minus", "Monosymmetry constant about the x axis (mm); `beta_x_plus` is its negative."),
        getter<&WarpingResults::beta_y_plus>(
            "beta_y_plus", "Monosymmetry constant about the y axis (mm); `beta_y_minus` is its negative."),
        getter<&WarpingResults::beta_y_minus>(
            "beta_y_minus", "Monosymmetry constant about the y axis (mm); `beta_y_plus` is its negative."),
        getter<&WarpingResults::x11_se>("x11_se", "Shear centre from the centroid along the 11 axis (mm), elasticity."),
        getter<&WarpingResults::y22_se>("y22_se", "Shear centre from the centroid along the 22 axis (mm), elasticity."),
        getter<&WarpingResults::x11_st>("x11_st", "Shear centre from the centroid along the 11 axis (mm), Trefftz."),
        getter<&WarpingResults::y22_st>("y22_st", "Shear centre from the centroid along the 22 axis (mm), Trefftz."),
        getter<&WarpingResults::a_s11>("a_s11", "Shear area for a shear force along the 11 axis (mm^2)."),
        getter<&WarpingResults::a_s22>("a_s22", "Shear area for a shear force along the 22 axis (mm^2)."),
        getter<&WarpingResults::beta_11_plus>(
            "beta_11_plus", "Monosymmetry constant about the 11 axis (mm); `beta_11_minus` is its negative."),
        getter<&WarpingResults::beta_11_minus>(
            "beta_11_minus", "Monosymmetry constant about the 11 axis (mm); `beta_11_plus` is its negative."),
        getter<&WarpingResults::beta_22_plus>(
            "beta_22_plus", "Monosymmetry constant about the 22 axis (mm); `beta_22_minus` is its negative."),
        getter<&WarpingResults::beta_22_minus>(
            "beta_22_minus", "Monosymmetry constant about the 22 axis (mm); `beta_22_plus` is its negative."),
    });

}  // namespace korval::py
