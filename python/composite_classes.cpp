/*
 * Binds the composite section to Python: a CompositeSection built from a CompoundGeometry, its
 * mesh-free transformed properties and yield moments, and two meshing routes. analyze returns a
 * reusable CompositeSolvedSection, and warping returns only the warping set. Both routes check the
 * per-region element sizes against the section while the interpreter lock is held, and only then
 * release it for the mesh and solve. The result records expose their fields through getters, some
 * of which read into the wrapped single-material WarpingResults, and the get_e* methods scale the
 * modulus-weighted sums by a reference modulus. The ClassDef tables at the end tie each Python
 * name and docstring to these bodies.
 */
#include "composite_classes.hpp"

#include "geometry_classes.hpp"

namespace korval::py {

namespace {

// --- CompositeSection: immutable, read without a borrow.

Result<CompositeSection> make_composite_section(CompoundGeometry geometry) {
    // The geometry is moved into the builder; a failing build is returned as the Result's error,
    // and no section is made.
    return build_composite_section(std::move(geometry));
}

// Returns the stored record by value; the properties are already held in the section, so no mesh
// or solve runs here.
CompositeResults section_composite(const CompositeSection& self) { return self.results; }
YieldMoments section_yield_moments(const CompositeSection& self) { return composite_yield_moments(self); }
// The region_mesh_sizes lists passed to analyze and warping are indexed by these regions.
std::uint64_t section_n_regions(const CompositeSection& self) { return self.regions.size(); }

// One maximum element area per region (mm^2); one that is not a finite positive
// number can never be met.
using PositiveSizes = Checked<std::vector<double>, ValueDomain::Positive>;

// The sizes are checked with the lock held: a mismatch would otherwise reach the
// mesher as a broken invariant.
Result<CompositeSolvedSection> section_analyze(const CompositeSection& self, PositiveSizes sizes) {
    // A size list that does not fit the section's regions is returned as an error here, before the
    // lock is released, so analyze_composite_section only ever sees checked sizes.
    if (Status fits = check_region_mesh_sizes(self, sizes.value); !fits.ok()) return std::move(fits).error();
    // The lambda captures self and sizes by reference, and without_interpreter runs it with the
    // lock released; the section being immutable is what lets it be read there without a borrow.
    return without_interpreter(
        [&] { return analyze_composite_section(self, sizes.value, composite_mesh_options()); });
}

Result<CompositeWarpingResults> section_warping(const CompositeSection& self, PositiveSizes sizes) {
    if (Status fits = check_region_mesh_sizes(self, sizes.value); !fits.ok()) return std::move(fits).error();
    // The solved section is dropped before the lock is taken back.
    return without_interpreter([&]() -> Result<CompositeWarpingResults> {
        // Runs the same full analysis as analyze, so warping costs the same mesh and solve but
        // keeps none of it for later stress cases.
        Result<CompositeSolvedSection> solved =
            analyze_composite_section(self, sizes.value, composite_mesh_options());
        // A failed mesh or solve passes its error through unchanged.
        if (!solved.ok()) return std::move(solved).error();
        // Copies the warping record out; the Result is built from it implicitly.
        return solved->warping;
    });
}

// --- CompositeResults

double get_ea(const CompositeResults& self, double e_ref) { return self.ea / e_ref; }
// The three values come in the order ixx_c, iyy_c, ixy_c, each divided by the same e_ref.
std::array<double, 3> get_eic(const CompositeResults& self, double e_ref) {
    return {self.e_ixx_c / e_ref, self.e_iyy_c / e_ref, self.e_ixy_c / e_ref};
}
std::array<double, 2> get_eip(const CompositeResults& self, double e_ref) {
    return {self.e_i11 / e_ref, self.e_i22 / e_ref};
}
// The order is zxx_plus, zxx_minus, zyy_plus, zyy_minus, matching the tuple in the docstring.
std::array<double, 4> get_ez(const CompositeResults& self, double e_ref) {
    return {self.e_zxx_plus / e_ref, self.e_zxx_minus / e_ref, self.e_zyy_plus / e_ref, self.e_zyy_minus / e_ref};
}
// The effective constants are already homogenised and take no e_ref.
double get_e_eff(const CompositeResults& self) { return self.e_eff; }
double get_g_eff(const CompositeResults& self) { return self.g_eff; }
double get_nu_eff(const CompositeResults& self) { return self.nu_eff; }

// --- CompositeSolvedSection: every member reads the record under a shared borrow.

CompositeResults solved_composite(const CompositeSolvedSection& self) { return self.composite; }
CompositeWarpingResults solved_warping(const CompositeSolvedSection& self) { return self.warping; }
std::uint64_t solved_n_regions(const CompositeSolvedSection& self) { return self.region_names.size(); }
// A new NodeArray is built from the stored mesh nodes on each call.
NodeArray solved_mesh_nodes(const CompositeSolvedSection& self) { return NodeArray{self.mesh.nodes}; }

// CompositeWarpingResults: the set computed with modulus weights, then gj.
template <auto field>
constexpr auto weighted = &nested_field<&CompositeWarpingResults::weighted, field>;

}  // namespace

// The constructor entry builds through make_composite_section; each method and getter entry names
// its Python signature and its body from above.
const ClassDef composite_section_class(
    "CompositeSection",
    "A composite cross-section to analyse: a `CompoundGeometry` resolved into disjoint,\n"
    "conforming material regions (a later region wins where regions overlap). Exposes the\n"
    "transformed-section (`e_*`) elastic properties and the composite warping solve.",
    class_layout<CompositeSection>(),
    {
        method<"composite($self)", section_composite>(
            "Transformed-section (modulus-weighted) elastic properties (exact, mesh-free)."),
        method<"warping($self, region_mesh_sizes)", section_warping>(
            "Mesh the conforming composite section and solve the composite warping property set.\n"
            "`region_mesh_sizes[i]` is the maximum element area (mm^2) in region `i`."),
        method<"analyze($self, region_mesh_sizes)", section_analyze>(
            "Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable solved handle from\n"
            "which the composite warping set and any number of stress load cases are obtained.\n\n"
            "`region_mesh_sizes[i]` is the maximum element area (mm^2) in region `i`."),
        method<"yield_moments($self)", section_yield_moments>(
            "Composite yield moments (`my_xx`/`my_yy`/`my_11`/`my_22`), mesh-free."),
        getter<section_n_regions>("n_regions"),
        constructor<CompositeSection, "CompositeSection(geometry)", make_composite_section>(),
    });

// Only the get_e* methods divide by e_ref; the e_* getters return the raw sums unscaled.
const ClassDef composite_results_class(
    "CompositeResults",
    "Transformed-section (modulus-weighted) elastic properties. The `e_*` fields are raw\n"
    "sums of E_i times the plain quantity over the material regions; the `get_e*` methods\n"
    "divide by a reference modulus `e_ref` (default 1.0) to give the equivalent\n"
    "single-material section.",
    class_layout<CompositeResults>(),
    {
        getter<&CompositeResults::area>("area"),
        getter<&CompositeResults::mass>("mass"),
        getter<&CompositeResults::ga>("ga"),
        getter<&CompositeResults::cx>("cx"),
        getter<&CompositeResults::cy>("cy"),
        getter<&CompositeResults::e_ixx_c>("e_ixx_c"),
        getter<&CompositeResults::e_iyy_c>("e_iyy_c"),
        getter<&CompositeResults::e_ixy_c>("e_ixy_c"),
        getter<&CompositeResults::e_i11>("e_i11"),
        getter<&CompositeResults::e_i22>("e_i22"),
        getter<&CompositeResults::phi_deg>("phi_deg"),
        getter<&CompositeResults::perimeter>("perimeter"),
        method<"get_ea($self, e_ref=1.0)", get_ea>("Axial rigidity `EA` divided by `e_ref`"),
        method<"get_eic($self, e_ref=1.0)", get_eic>("`(ixx_c, iyy_c, ixy_c)` modulus-weighted, divided by `e_ref`"),
        method<"get_eip($self, e_ref=1.0)", get_eip>("`(i11, i22)` modulus-weighted, divided by `e_ref`"),
        method<"get_ez($self, e_ref=1.0)", get_ez>(
            "`(zxx_plus, zxx_minus, zyy_plus, zyy_minus)` modulus-weighted, divided by `e_ref`."),
        method<"get_e_eff($self)", get_e_eff>("Effective homogenised constants `(E_eff, G_eff, nu_eff)`."),
        method<"get_g_eff($self)", get_g_eff>(),
        method<"get_nu_eff($self)", get_nu_eff>(),
    });

const ClassDef yield_moments_class(
    "YieldMoments",
    "Composite yield moments: the bending moment about each axis at which the most-utilised\n"
    "fibre first reaches its material's yield strength.",
    class_layout<YieldMoments>(),
    {
        getter<&YieldMoments::my_xx>("my_xx"),
        getter<&YieldMoments::my_yy>("my_yy"),
        getter<&YieldMoments::my_11>("my_11"),
        getter<&YieldMoments::my_22>("my_22"),
    });

// stress and stress_at name composite_stress and composite_stress_at, declared in the header; the
// other entries read the stored solve and never remesh.
const ClassDef composite_solved_section_class(
    "CompositeSolvedSection",
    "A solved composite cross-section: one mesh + warping solve reused across the composite\n"
    "warping property set and any number of per-material stress load cases.",
    class_layout<CompositeSolvedSection>(),
    {
        method<"composite($self)", solved_composite>("Transformed-section (modulus-weighted) elastic properties."),
        method<"warping($self)", solved_warping>(
            "The composite warping property set (`ej`, `egamma`, `gj`, shear areas/centres)."),
        getter<solved_n_regions>("n_regions"),
        method<"mesh_nodes($self)", solved_mesh_nodes>(
            "Mesh node coordinates as an `(n_nodes, 2)` numpy array (global frame)."),
        method<"stress($self, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)",
               composite_stress>(
            "Per-material 25-key per-node stress field for a load case (all actions default to 0).\n"
            "A load case whose stresses are not finite (an action too large for the section) is refused,\n"
            "naming the action."),
        method<"stress_at($self, points, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)",
               composite_stress_at>(
            "Combined stress at arbitrary GLOBAL `(x, y)` points, each tagged with its material.\n"
            "A load case whose stresses are not finite (an action too large for the section) is refused,\n"
            "naming the action."),
    });

// Every entry but gj reads the weighted WarpingResults, the shear centres included; gj is a direct
// field of the composite record.
const ClassDef composite_warping_results_class(
    "CompositeWarpingResults",
    "Composite warping/torsion/shear results. `ej`/`egamma` and the `e_a_*` shear areas are\n"
    "modulus-weighted (sums of E times the plain quantity); the shear centres are\n"
    "modulus-independent; `gj` is the composite torsional rigidity (GJ)_eff. Where the regions'\n"
    "Poisson's ratios differ, every value but `ej` follows the regions' own shear moduli: the\n"
    "warping and shear functions are solved weighted by G, and `e_a_*` are 2 (1 + nu_eff) times\n"
    "the shear rigidities (as E A_s = 2 (1 + nu) G A_s for one material).",
    class_layout<CompositeWarpingResults>(),
    {
        getter<weighted<&WarpingResults::j>>("ej", "E-weighted torsion constant"),
        getter<weighted<&WarpingResults::cw>>("egamma", "E-weighted warping constant"),
        getter<&CompositeWarpingResults::gj>("gj"),
        getter<weighted<&WarpingResults::a_sx>>("e_a_sx", "E-weighted shear areas (centroidal x, y)."),
        getter<weighted<&WarpingResults::a_sy>>("e_a_sy"),
        getter<weighted<&WarpingResults::a_s11>>("e_a_s11", "E-weighted shear areas (principal 11, 22)."),
        getter<weighted<&WarpingResults::a_s22>>("e_a_s22"),
        getter<weighted<&WarpingResults::x_se>>("x_se", "Shear centre (elastic / CTM), modulus-independent."),
        getter<weighted<&WarpingResults::y_se>>("y_se"),
        getter<weighted<&WarpingResults::x_st>>("x_st", "Shear centre (Trefftz), modulus-independent."),
        getter<weighted<&WarpingResults::y_st>>("y_st"),
    });

}  // namespace korval::py
