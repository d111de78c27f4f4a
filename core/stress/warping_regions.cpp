/*
 * Solves each polygon of a section as a single-polygon section of its own, with the same material
 * and a per-polygon element size. The warping results are collected in polygon order, and their
 * torsion constants are summed.
 */
#include "warping_regions.hpp"

#include <cmath>

#include "geometry/measures.hpp"
#include "section/solved_section.hpp"

namespace korval {

Result<std::vector<WarpingResults>> analyze_warping_regions(const Section& section, const MeshOptions& options) {
    // Refused before the per-region sizes are derived: fmin would pass over a NaN.
    if (Status finite = check_finite_mesh_size("max_area", options.max_area); !finite.ok()) {
        return std::move(finite).error();
    }
    std::vector<WarpingResults> regions;
    regions.reserve(section.geometry.polygons.size());
    for (const Polygon& polygon : section.geometry.polygons) {
        const Section piece{Geometry{{polygon}}, section.material};
        MeshOptions piece_options = options;
        // A polygon of net area 1000 mm^2 with max_area 10 is meshed at fmin(10, 5) = 5.
        piece_options.max_area = std::fmin(options.max_area, geometry_area(piece.geometry) / 200.0);
        Result<SolvedSection> solved = analyze_section(piece, piece_options);
        if (!solved.ok()) return std::move(solved).error();
        regions.push_back(solved->warping);
    }
    return regions;
}

Result<double> torsion_constant(const Section& section, const MeshOptions& options) {
    Result<std::vector<WarpingResults>> regions = analyze_warping_regions(section, options);
    if (!regions.ok()) return std::move(regions).error();
    // -0.0 is the exact identity of addition, so a single region's j comes back unchanged, sign of
    // zero included; with no polygons the result is -0.0.
    double sum = -0.0;
    for (const WarpingResults& region : regions.value()) sum += region.j;
    return sum;
}

}  // namespace korval
