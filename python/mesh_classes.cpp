/*
 * Exposes an imported Mesh to Python as free functions that take the mesh by const reference and
 * are bound as methods and getters of mesh_class. Geometric properties, the area and the region
 * count are each worked out from the mesh on every call. warping checks the Poisson's ratio first,
 * then integrates the area moments and solves with the interpreter lock released.
 */
#include "mesh_classes.hpp"

#include "geometry_classes.hpp"
#include "section/mesh_properties.hpp"
#include "section_classes.hpp"

namespace korval::py {

namespace {

GeometricResults geometric(const Mesh& self) { return mesh_geometric_properties(self); }

// The solve runs without the interpreter lock, for a Poisson's ratio a Material
// would take.
Result<WarpingResults> warping(const Mesh& self, double poissons_ratio) {
    // The ratio is checked while the lock is still held, so a refused value returns its error at
    // once and no solve starts.
    if (Status usable = require_poissons_ratio("poissons_ratio", poissons_ratio); !usable.ok()) {
        return std::move(usable).error();
    }
    // The area moments are integrated inside the same unlocked call and passed straight to the
    // warping solve, so the solve always uses this mesh's own moments.
    return without_interpreter([&] {
        const PolygonMoments moments = mesh_area_properties(self);
        return mesh_warping_properties(self, moments, poissons_ratio);
    });
}

NodeArray mesh_nodes(const Mesh& self) { return NodeArray{self.nodes}; }
std::uint64_t n_nodes(const Mesh& self) { return self.nodes.size(); }
std::uint64_t n_elements(const Mesh& self) { return self.elements.size(); }
std::uint64_t n_regions(const Mesh& self) { return mesh_region_count(self); }
// Each read of area runs the whole mesh_area_properties integration and keeps only the area.
double area(const Mesh& self) { return mesh_area_properties(self).area; }

}  // namespace

const ClassDef mesh_class(
    "Mesh",
    "A mesh of six-node triangles (corners, then mid-side nodes) with one region index per element,\n"
    "as `import_gmsh` reads it: one region per physical tag. Coordinates in mm.",
    class_layout<Mesh>(),
    {
        method<"geometric($self)", geometric>(
            "Geometric properties integrated from the mesh (area, centroid, second moments, principal,\n"
            "section moduli, radii, boundary perimeter). The perimeter runs along every boundary, holes\n"
            "included, whereas `Geometry.perimeter` counts the outer boundaries only."),
        method<"warping($self, poissons_ratio=0.0)", warping>(
            "Solve the full warping property set on this mesh with Poisson's ratio `poissons_ratio`.\n"
            "As for a `Material`, it must lie in (-1, 0.5]; any other value is refused."),
        method<"mesh_nodes($self)", mesh_nodes>("Mesh node coordinates as an `(n_nodes, 2)` numpy array."),
        getter<n_nodes>("n_nodes"),
        getter<n_elements>("n_elements"),
        getter<n_regions>("n_regions", "Number of distinct region (physical) tags."),
        getter<area>("area", "Material area integrated from the mesh."),
    });

}  // namespace korval::py
