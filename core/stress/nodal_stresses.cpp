/*
 * Averages per-element nodal stresses onto shared nodes. The averager is sized to the node count,
 * and each element's six-node values are added as they arrive in element order from
 * for_each_element_stresses. finish then divides once per node.
 */
#include "nodal_stresses.hpp"

namespace korval {

NodalStressAverager::NodalStressAverager(std::size_t node_count) : counts_(node_count, 0) {
    for (std::vector<double>& sum : sums_) sum.assign(node_count, 0.0);
}

void NodalStressAverager::add(const Tri6& nodes, const ElementStresses& values) {
    for (int k = 0; k < fea::kTri6Nodes; ++k) {
        const std::size_t node = nodes[k];
        for (int c = 0; c < stress_component::count; ++c) sums_[c][node] += values[k][c];
        // A node index listed twice in one element is added and counted twice.
        ++counts_[node];
    }
}

NodalComponents NodalStressAverager::finish() && {
    for (std::size_t node = 0; node < counts_.size(); ++node) {
        if (counts_[node] == 0) continue;
        // Example: a node shared by three elements with values 10, 12 and 14 sums to 36, and 36 x
        // 1/3 gives 12.
        const double reciprocal = 1.0 / static_cast<double>(counts_[node]);
        for (std::vector<double>& sum : sums_) sum[node] *= reciprocal;
    }
    // finish is rvalue-qualified, so it consumes the averager, and the sums are moved out as the
    // result.
    return std::move(sums_);
}

NodalComponents average_nodal_stresses(const StressMeshView& mesh, std::span<const double> modulus_weights,
                                       std::span<const double> poissons_ratios,
                                       const StressConstants& constants, const LoadCase& load) {
    NodalStressAverager averager(mesh.centred.size());
    for_each_element_stresses(mesh, modulus_weights, poissons_ratios, constants, load,
                              [&](std::size_t e, const ElementStresses& values) {
                                  averager.add(mesh.elements[e], values);
                              });
    return std::move(averager).finish();
}

NodalComponents average_nodal_stresses_homogeneous(const StressMeshView& mesh, const StressConstants& constants,
                                                   const LoadCase& load) {
    // Weights of 1.0 and a uniform ratio let a single material run through the composite path.
    const std::vector<double> weights(mesh.elements.size(), 1.0);
    const std::vector<double> ratios(mesh.elements.size(), constants.nu);
    return average_nodal_stresses(mesh, weights, ratios, constants, load);
}

}  // namespace korval
