#include "solved_section.hpp"

namespace korval {

MeshOptions analysis_mesh_options(double mesh_size) { return MeshOptions{mesh_size, 30.0, 200000}; }

Result<SolvedSection> solve_meshed_section(const Section& section, LocalMesh mesh) {
    // The elastic modulus plays no part: every element weighs 1.0. The solve runs in
    // the mesh's local frame, its nodes centred on the exact centroid (not one
    // integrated over the mesh) taken in that same frame.
    const double nu = section_poissons_ratio(section);
    const PolygonMoments local_moments = polygon_moments_about(section.geometry, mesh.reference);
    Result<HomogeneousWarping> solved = solve_homogeneous_warping(mesh.mesh, local_moments, nu);
    if (!solved.ok()) return std::move(solved).error();
    HomogeneousWarping& s = solved.value();
    const PolygonMoments moments = in_global_frame(local_moments, mesh.reference);
    return SolvedSection{section.geometry,
                         global_mesh(std::move(mesh)),
                         std::move(s.centred),
                         std::move(s.solution),
                         moments,
                         geometric_properties(section.geometry),
                         s.warping,
                         nu};
}

Result<SolvedSection> analyze_section(const Section& section, const MeshOptions& options) {
    Result<LocalMesh> mesh = mesh_geometry_local(section.geometry, options, {});
    if (!mesh.ok()) return std::move(mesh).error();
    return solve_meshed_section(section, std::move(mesh).value());
}

}  // namespace korval
