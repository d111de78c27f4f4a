#include "solved_section.hpp"

namespace korval {

MeshOptions analysis_mesh_options(double mesh_size) { return MeshOptions{mesh_size, 30.0, 200000}; }

Result<SolvedSection> solve_meshed_section(const Section& section, Mesh mesh, const PolygonMoments& moments) {
    // The elastic modulus plays no part: every element weighs 1.0. The nodes are
    // centred on the exact centroid, not one integrated over the mesh.
    const double nu = section_poissons_ratio(section);
    Result<HomogeneousWarping> solved = solve_homogeneous_warping(mesh, moments, nu);
    if (!solved.ok()) return std::move(solved).error();
    HomogeneousWarping& s = solved.value();
    return SolvedSection{section.geometry,
                         std::move(mesh),
                         std::move(s.centred),
                         std::move(s.solution),
                         moments,
                         geometric_properties(section.geometry),
                         s.warping,
                         nu};
}

Result<SolvedSection> analyze_section(const Section& section, const MeshOptions& options) {
    Result<Mesh> mesh = mesh_geometry(section.geometry, options, {});
    if (!mesh.ok()) return std::move(mesh).error();
    return solve_meshed_section(section, std::move(mesh).value(), polygon_moments(section.geometry));
}

}  // namespace korval
