/*
 * Recovers stresses of a solved composite section. composite_stress_mesh exposes the mesh and the
 * modulus-weighted solution, together with the shear-modulus solve when present, to the generic
 * stress code. composite_section_stress runs one element pass and routes each element into its own
 * region's averager. The point functions build one sampler and tag each sampled point with the
 * region of the element it falls in. Both entry points check the load preconditions before doing
 * any work.
 */
#include "composite_stress.hpp"

namespace korval {

Status check_composite_stress_preconditions(const StressConstants& constants, const LoadCase& load) {
    // The constants' j is the modulus-weighted ej, hence that label.
    return check_stress_preconditions(constants, load, "ej");
}

StressMeshView composite_stress_mesh(const CompositeSolvedSection& section) {
    // The view holds a pointer into the section, which is null when the Poisson's ratios agree, so
    // it must not outlive the section.
    return StressMeshView{section.mesh.elements, section.centred_nodes, section.solution.omega,
                          section.solution.psi,  section.solution.phi,
                          section.shear_modulus ? &*section.shear_modulus : nullptr};
}

Result<std::vector<std::pair<std::string, StressField>>> composite_section_stress(
    const CompositeSolvedSection& section, const LoadCase& load) {
    if (Status ready = check_composite_stress_preconditions(section.constants, load); !ready.ok()) {
        return std::move(ready).error();
    }
    const std::size_t node_count = section.centred_nodes.size();
    const std::size_t region_count = section.region_names.size();
    // One pass over the elements: each element is added to its own region's sums,
    // in element order, so every region's sums are those of a pass over its
    // elements alone.
    std::vector<NodalStressAverager> averagers;
    averagers.reserve(region_count);
    // Each averager spans every mesh node, so all region fields share one node numbering.
    for (std::size_t r = 0; r < region_count; ++r) averagers.emplace_back(node_count);
    const std::vector<std::uint64_t>& regions = section.mesh.regions;
    // Validated before the pass, so regions[e] inside the callback is always a valid index into
    // averagers.
    if (regions.size() != section.mesh.elements.size()) panic("composite mesh: one region per element");
    for (std::uint64_t r : regions) check_index(r, region_count);
    parallel_composite_element_stresses(section, section.constants, load,
                                        [&](std::size_t e, const ElementStresses& values) {
                                            // Callbacks run on the calling thread in element
                                            // order, so the averagers need no locking.
                                            averagers[regions[e]].add(section.mesh.elements[e], values);
                                        });
    std::vector<std::pair<std::string, StressField>> fields;
    fields.reserve(region_count);
    for (std::size_t r = 0; r < region_count; ++r) {
        StressField field = derive_stress_fields(std::move(averagers[r]).finish());
        // The first region with non-finite stresses fails the whole call, and the fields already
        // built are discarded.
        if (Status finite = require_finite_field(field, load); !finite.ok()) return std::move(finite).error();
        fields.emplace_back(section.region_names[r], std::move(field));
    }
    return fields;
}

PointStressSampler composite_point_sampler(const CompositeSolvedSection& section, const LoadCase& load) {
    // The modulus-weighted centroid is the one subtracted from the nodes in centred_nodes, so
    // global points map into the mesh's frame.
    return PointStressSampler(composite_stress_mesh(section), {section.composite.cx, section.composite.cy},
                              section.element_moduli, section.element_poissons_ratios, section.constants, load);
}

Result<CompositePointStress> locate_composite_point_stress(Point global, const CompositeSolvedSection& section,
                                                           const PointStressSampler& sampler) {
    Result<SampledPoint> sampled = sampler.sample(global);
    if (!sampled.ok()) return std::move(sampled).error();
    // The sampled element indexes mesh.regions, and its region indexes region_names. Both are
    // checked before use.
    check_index(sampled->element, section.mesh.regions.size());
    const std::uint64_t region = section.mesh.regions[sampled->element];
    check_index(region, section.region_names.size());
    return CompositePointStress{section.region_names[region], region, sampled->stress};
}

Result<std::vector<CompositePointStress>> composite_stress_at_points(const CompositeSolvedSection& section,
                                                                     const LoadCase& load,
                                                                     std::span<const Point> points) {
    if (Status ready = check_composite_stress_preconditions(section.constants, load); !ready.ok()) {
        return std::move(ready).error();
    }
    std::vector<CompositePointStress> result;
    // Checked after the preconditions, so an empty list never builds a sampler but can still fail.
    if (points.empty()) return result;
    const PointStressSampler sampler = composite_point_sampler(section, load);
    result.reserve(points.size());
    for (const Point& global : points) {
        Result<CompositePointStress> stress = locate_composite_point_stress(global, section, sampler);
        if (!stress.ok()) return std::move(stress).error();
        result.push_back(std::move(stress).value());
    }
    return result;
}

}  // namespace korval
