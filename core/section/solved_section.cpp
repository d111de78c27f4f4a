#include "solved_section.hpp"

namespace korval {

MeshOptions analysis_mesh_options(double mesh_size) { return MeshOptions{mesh_size, 30.0, 200000}; }

Result<SolvedSection> solve_meshed_section(const Section& section, Mesh mesh, const PolygonMoments& moments) {
    // The elastic modulus plays no part: every element weighs 1.0.
    const double nu = section_poissons_ratio(section);
    Result<WarpingSolution> solution = solve_warping_system_homogeneous(mesh, moments, nu);
    if (!solution.ok()) return std::move(solution).error();
    // Centred on the exact centroid, not one integrated over the mesh.
    std::vector<Point> centred = centred_nodes(mesh.nodes, moments.cx, moments.cy);
    Result<WarpingResults> warping =
        warping_properties_homogeneous(solution.value(), mesh.elements, centred, moments, nu);
    if (!warping.ok()) return std::move(warping).error();
    return SolvedSection{section.geometry,
                         std::move(mesh),
                         std::move(centred),
                         std::move(solution).value(),
                         moments,
                         geometric_properties(section.geometry),
                         warping.value(),
                         nu};
}

Result<SolvedSection> analyze_section(const Section& section, const MeshOptions& options) {
    Result<Mesh> mesh = mesh_geometry(section.geometry, options, {});
    if (!mesh.ok()) return std::move(mesh).error();
    return solve_meshed_section(section, std::move(mesh).value(), polygon_moments(section.geometry));
}

}  // namespace korval
