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

// The rigidity of the shear-modulus distribution: the warping problem solved again
// with G in place of E, its second moments G-weighted about the modulus-weighted
// centroid (the solve's centring must match the first one's). The mesh is that of
// the first solve, so the solver reuses its ordering.
Result<double> shear_weighted_rigidity(const CompositeSection& section, const Mesh& mesh,
                                       std::span<const double> element_poissons_ratios, WarpingSolver& solver) {
    const CompositeResults& c = section.results;
    PolygonMoments moments{c.ga, c.cx, c.cy, 0.0, 0.0, 0.0};
    for (const MaterialRegion& region : section.regions) {
        const PolygonMoments m = polygon_moments(region.geometry);
        const double g = shear_modulus(region.material);
        const double dx = m.cx - c.cx;
        const double dy = m.cy - c.cy;
        moments.ixx += g * (m.ixx + m.area * dy * dy);
        moments.iyy += g * (m.iyy + m.area * dx * dx);
        moments.ixy += g * (m.ixy + m.area * dx * dy);
    }
    const std::vector<double> element_shear_moduli = per_element(mesh, section.regions, shear_modulus);
    Result<WarpingSolution> solution = solver.solve(moments, element_shear_moduli, element_poissons_ratios);
    if (!solution.ok()) return std::move(solution).error();
    return solved_torsion_constant(solution.value(), moments.ixx, moments.iyy);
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
    Result<Mesh> meshed = mesh_composite_regions(section.regions, region_mesh_sizes, options);
    if (!meshed.ok()) return std::move(meshed).error();
    Mesh mesh = std::move(meshed).value();

    const CompositeResults& composite = section.results;
    std::vector<double> moduli =
        per_element(mesh, section.regions, [](const Material& m) { return m.elastic_modulus; });
    std::vector<double> ratios =
        per_element(mesh, section.regions, [](const Material& m) { return m.poissons_ratio; });
    const PolygonMoments moments = modulus_weighted_moments(composite);

    WarpingSolver solver(mesh);
    Result<WarpingSolution> solution = solver.solve(moments, moduli, ratios);
    if (!solution.ok()) return std::move(solution).error();
    std::vector<Point> centred = centred_nodes(mesh.nodes, composite.cx, composite.cy);
    Result<WarpingResults> weighted =
        warping_properties(solution.value(), mesh.elements, centred, moments, moduli, ratios, composite.nu_eff);
    if (!weighted.ok()) return std::move(weighted).error();
    const double ej = weighted->j;

    double gj = composite.ga * ej / composite.ea;
    if (!shares_one_poissons_ratio(section.regions)) {
        Result<double> rigidity = shear_weighted_rigidity(section, mesh, ratios, solver);
        if (!rigidity.ok()) return std::move(rigidity).error();
        gj = rigidity.value();
    }

    std::vector<std::string> names;
    names.reserve(section.regions.size());
    for (const MaterialRegion& region : section.regions) names.push_back(region.material.name);

    return CompositeSolvedSection{std::move(mesh),
                                  std::move(centred),
                                  std::move(solution).value(),
                                  std::move(moduli),
                                  std::move(ratios),
                                  std::move(names),
                                  stress_constants(moments, ej, composite.nu_eff),
                                  composite,
                                  CompositeWarpingResults{weighted.value(), gj}};
}

}  // namespace korval
