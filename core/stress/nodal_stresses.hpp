// Element stresses over a whole mesh on the worker pool, and their average at the
// nodes the elements share.
//
// The element pass writes each element's values into its own slot; the slots are
// then read on the calling thread strictly in element order, so the averages do
// not depend on the number of threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "element_stresses.hpp"
#include "fea/element_loop.hpp"

namespace korval {

// The eleven component lists (stress_component order), one value per node.
using NodalComponents = std::array<std::vector<double>, stress_component::count>;

// Sums the components of each element at its six nodes and counts the elements
// meeting at each node; `finish` turns the sums into means (times 1/count, once
// per node). Nodes no element reaches keep 0.0. Elements are added in element
// order; node indices must be below the node count.
class NodalStressAverager {
public:
    explicit NodalStressAverager(std::size_t node_count);

    void add(const Tri6& nodes, const ElementStresses& values);
    NodalComponents finish() &&;

private:
    NodalComponents sums_;
    std::vector<std::uint32_t> counts_;
};

// For every element e in element order: its stresses, computed on the pool with
// factor modulus_weights[e] and Poisson's ratio poissons_ratios[e], handed to
// `consume(e, const ElementStresses&)` on the calling thread. The mesh is checked
// first (check_stress_mesh), and both lists must cover every element.
template <class Consume>
void for_each_element_stresses(const StressMeshView& mesh, std::span<const double> modulus_weights,
                               std::span<const double> poissons_ratios, const StressConstants& constants,
                               const LoadCase& load, Consume&& consume) {
    check_stress_mesh(mesh);
    const std::size_t count = mesh.elements.size();
    if (modulus_weights.size() < count || poissons_ratios.size() < count) {
        panic("stress recovery: per-element moduli or Poisson's ratios do not cover the mesh");
    }
    fea::map_elements_in_order<ElementStresses>(
        count,
        [&](std::size_t e, ElementStresses& slot) {
            slot = element_stresses(gather_element(mesh, e), constants, load, modulus_weights[e],
                                    poissons_ratios[e]);
        },
        [&](std::size_t e, const ElementStresses& slot) { consume(e, slot); });
}

// The components averaged over all elements at each node.
NodalComponents average_nodal_stresses(const StressMeshView& mesh, std::span<const double> modulus_weights,
                                       std::span<const double> poissons_ratios,
                                       const StressConstants& constants, const LoadCase& load);

// A single material: every factor 1.0, every element's Poisson's ratio constants.nu.
NodalComponents average_nodal_stresses_homogeneous(const StressMeshView& mesh, const StressConstants& constants,
                                                   const LoadCase& load);

}  // namespace korval
