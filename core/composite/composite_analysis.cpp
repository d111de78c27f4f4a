#include "composite_analysis.hpp"

#include <cmath>

#include "mesh/region_mesher.hpp"

namespace korval {

namespace {

// Looks up a per-region value for every element, in element order.
template <class Value>
std::vector<double> per_element(const Mesh& mesh, std::span<const MaterialRegion> regions, Value&& value) {
    std::vector<double> values;
    values.reserve(mesh.regions.size());
    for (std::uint64_t r : mesh.regions) {
        check_index(r, regions.size());
        values.push_back(value(regions[r].material));
    }
    return values;
}

bool shares_one_poissons_ratio(std::span<const MaterialRegion> regions) {
    const double nu_0 = regions[0].material.poissons_ratio;
    for (const MaterialRegion& region : regions) {
        // Written so that a NaN difference counts as differing.
        if (!(std::fabs(region.material.poissons_ratio - nu_0) < 1e-12)) return false;
    }
    return true;
}

// The warping problem solved again with G in place of E, for the actual
// shear-modulus distribution: its rigidity gj, and the warping and shear functions
// the shear stresses and the properties other than ej are taken from. Its loads use
// the first solve's moments (the modulus-weighted centroid and second moments, in
// the mesh's local frame), so that each element's shear loads balance against its
// own E (see ShearModulusSolve); gj divides by the G-weighted second moments about
// the same centroid. The mesh is that of the first solve, so the solver reuses its
// ordering.
struct ShearWeightedSolve {
    double gj = 0.0;
    WarpingSolution solution;
    std::vector<double> element_shear_moduli;
};

Result<ShearWeightedSolve> shear_weighted_solve(const CompositeSection& section, const LocalMesh& mesh,
                                                const PolygonMoments& moments,
                                                std::span<const double> element_poissons_ratios,
                                                WarpingSolver& solver) {
    double g_ixx = 0.0, g_iyy = 0.0;
    for (const MaterialRegion& region : section.regions) {
        const PolygonMoments m = polygon_moments_about(region.geometry, mesh.reference);
        const double g = shear_modulus(region.material);
        const double dx = m.cx - moments.cx;
        const double dy = m.cy - moments.cy;
        g_ixx += g * (m.ixx + m.area * dy * dy);
        g_iyy += g * (m.iyy + m.area * dx * dx);
    }
    std::vector<double> element_shear_moduli = per_element(mesh.mesh, section.regions, shear_modulus);
    Result<WarpingSolution> solution = solver.solve(moments, element_shear_moduli, element_poissons_ratios);
    if (!solution.ok()) return std::move(solution).error();
    const Result<double> gj = solved_torsion_constant(solution.value(), g_ixx, g_iyy);
    if (!gj.ok()) return gj.error();
    return ShearWeightedSolve{gj.value(), std::move(solution).value(), std::move(element_shear_moduli)};
}

}  // namespace

PolygonMoments modulus_weighted_moments(const CompositeResults& results) {
    return PolygonMoments{results.ea, results.cx, results.cy, results.e_ixx_c, results.e_iyy_c, results.e_ixy_c};
}

MeshOptions composite_mesh_options() { return MeshOptions{1.0, 30.0, 200000}; }

Status check_region_mesh_sizes(const CompositeSection& section, std::span<const double> region_mesh_sizes) {
    if (region_mesh_sizes.size() == section.regions.size()) return success();
    return engine_error(EngineErrorKind::UnsupportedOperation,
                        "region_mesh_sizes has " + std::to_string(region_mesh_sizes.size()) + " values for " +
                            std::to_string(section.regions.size()) + " regions");
}

Result<CompositeSolvedSection> analyze_composite_section(const CompositeSection& section,
                                                         std::span<const double> region_mesh_sizes,
                                                         const MeshOptions& options) {
    Result<LocalMesh> meshed = mesh_composite_regions(section.regions, region_mesh_sizes, options);
    if (!meshed.ok()) return std::move(meshed).error();
    const LocalMesh& local = meshed.value();
    const Mesh& mesh = local.mesh;

    // The solves run in the mesh's local frame, centred on the modulus-weighted
    // centroid taken in that frame; the results read no absolute coordinate.
    const CompositeResults& composite = section.results;
    const Point centroid = composite_centroid_about(section.regions, local.reference);
    std::vector<double> moduli =
        per_element(mesh, section.regions, [](const Material& m) { return m.elastic_modulus; });
    std::vector<double> ratios =
        per_element(mesh, section.regions, [](const Material& m) { return m.poissons_ratio; });
    PolygonMoments moments = modulus_weighted_moments(composite);
    moments.cx = centroid.x;
    moments.cy = centroid.y;

    WarpingSolver solver(mesh);
    Result<WarpingSolution> solution = solver.solve(moments, moduli, ratios);
    if (!solution.ok()) return std::move(solution).error();
    // Regions of different Poisson's ratios need the shear-weighted solve; it runs
    // first, so a system it cannot factor is reported as such.
    std::optional<ShearWeightedSolve> shear;
    if (!shares_one_poissons_ratio(section.regions)) {
        Result<ShearWeightedSolve> solved = shear_weighted_solve(section, local, moments, ratios, solver);
        if (!solved.ok()) return std::move(solved).error();
        shear.emplace(std::move(solved).value());
    }
    std::vector<Point> centred = centred_nodes(mesh.nodes, centroid.x, centroid.y);
    std::optional<ShearModulusSolve> shear_source;
    if (shear) shear_source.emplace(ShearModulusSolve{shear->solution, shear->element_shear_moduli});
    Result<WarpingResults> weighted =
        warping_properties(solution.value(), mesh.elements, centred, moments, moduli, ratios, composite.nu_eff,
                           shear_source ? &*shear_source : nullptr);
    if (!weighted.ok()) return std::move(weighted).error();
    const double ej = weighted->j;
    const double gj = shear ? shear->gj : composite.ga * ej / composite.ea;
    std::optional<ShearModulusWeighting> shear_weighting;
    if (shear) {
        shear_weighting.emplace(ShearModulusWeighting{std::move(shear->solution.omega), std::move(shear->solution.psi),
                                                      std::move(shear->solution.phi),
                                                      std::move(shear->element_shear_moduli), shear->gj});
    }

    std::vector<std::string> names;
    names.reserve(section.regions.size());
    for (const MaterialRegion& region : section.regions) names.push_back(region.material.name);

    return CompositeSolvedSection{global_mesh(std::move(meshed).value()),
                                  std::move(centred),
                                  std::move(solution).value(),
                                  std::move(moduli),
                                  std::move(ratios),
                                  std::move(names),
                                  stress_constants(moments, ej, composite.nu_eff),
                                  composite,
                                  CompositeWarpingResults{weighted.value(), gj},
                                  std::move(shear_weighting)};
}

}  // namespace korval
