/*
 * Assembles and solves the warping and shear problems of a cross-section. Assembly builds the
 * pattern with node 0 pinned. It computes element terms and their target positions on the worker
 * pool, then adds them on the calling thread in element order. WarpingSolver::solve rejects empty
 * or disconnected meshes, assembles, factorises or refactorises its kept Cholesky factor, and
 * solves the three load columns together.
 */
#include "warping_solve.hpp"

#include <array>

#include "connectivity.hpp"
#include "element_loop.hpp"
#include "warping_kernels.hpp"

namespace korval {

namespace {

// Node 0 gets an identity row, so the system has one solution instead of one for every added
// constant.
constexpr std::size_t kPinnedNode = 0;

// One element's terms and, for each (j, k) of its 6 x 6 matrix (j outer, k inner),
// the position in the compressed matrix that receives it, or -1: only entries with
// node(j) >= node(k) are taken (the lower triangle, a repeated node contributing
// both of its symmetric entries), and none in the pinned node's row or column.
struct ElementSlot {
    fea::WarpingElementTerms terms;
    // Indexed j * 6 + kk, in the same order as the loops that fill and read it.
    std::array<std::int64_t, 36> position;
};

void check_inputs(std::span<const Tri6> elements, std::size_t node_count, std::span<const double> weights,
                  std::span<const double> ratios) {
    // Checked before the element loop, because the per-element callables must not fail.
    if (weights.size() < elements.size()) panic("fewer modulus weights than elements");
    if (ratios.size() < elements.size()) panic("fewer Poisson's ratios than elements");
    for (const Tri6& element : elements) {
        for (std::uint64_t node : element) check_index(node, node_count);
    }
}

}  // namespace

std::vector<Point> centred_nodes(std::span<const Point> nodes, double cx, double cy) {
    std::vector<Point> centred(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) centred[i] = {nodes[i].x - cx, nodes[i].y - cy};
    return centred;
}

WarpingSystem assemble_warping_system(std::span<const Tri6> elements, std::span<const Point> centred,
                                      std::span<const double> modulus_weights,
                                      std::span<const double> poissons_ratios, const PolygonMoments& moments) {
    const std::size_t n = centred.size();
    check_inputs(elements, n, modulus_weights, poissons_ratios);

    WarpingSystem system;
    system.stiffness = fea::tri6_lower_pattern(elements, n, kPinnedNode);
    system.torsion_load.assign(n, 0.0);
    system.psi_load.assign(n, 0.0);
    system.phi_load.assign(n, 0.0);
    fea::LowerCscMatrix& k = system.stiffness;
    // The pattern stores every diagonal, so the position is found. This 1.0, with a zero pinned
    // load, makes the pinned value zero.
    if (n > 0) k.value[static_cast<std::size_t>(lower_entry_position(k, kPinnedNode, kPinnedNode))] = 1.0;

    // Runs on the pool. It reads only the mesh and the matrix's row pattern and writes only its
    // own slot; k.value is written only by consume.
    auto compute = [&](std::size_t e, ElementSlot& slot) {
        const Tri6& element = elements[e];
        fea::Tri6Nodes nodes;
        for (int j = 0; j < fea::kTri6Nodes; ++j) nodes[j] = centred[element[j]];
        fea::warping_element_terms(nodes, modulus_weights[e], poissons_ratios[e], moments, slot.terms);
        int jk = 0;
        for (int j = 0; j < fea::kTri6Nodes; ++j) {
            for (int kk = 0; kk < fea::kTri6Nodes; ++kk, ++jk) {
                const std::uint64_t r = element[j], c = element[kk];
                // For two distinct nodes, only the order with node(j) > node(k) is taken;
                // lower_index sends it to the element entry that (j, k) and (k, j) share. A node
                // listed twice in an element takes both orders, so both symmetric halves reach the
                // same diagonal entry.
                const bool taken = r >= c && r != kPinnedNode && c != kPinnedNode;
                slot.position[jk] = taken ? fea::lower_entry_position(k, r, c) : -1;
            }
        }
    };
    // Runs on the calling thread in element order, so shared entries are summed in the same order
    // for any thread count.
    auto consume = [&](std::size_t e, const ElementSlot& slot) {
        int jk = 0;
        for (int j = 0; j < fea::kTri6Nodes; ++j) {
            for (int kk = 0; kk < fea::kTri6Nodes; ++kk, ++jk) {
                if (slot.position[jk] >= 0) {
                    k.value[static_cast<std::size_t>(slot.position[jk])] +=
                        slot.terms.stiffness[fea::lower_index(j, kk)];
                }
            }
        }
        const Tri6& element = elements[e];
        // The pinned node's load is added too; the solve zeroes it only in the right-hand side.
        for (int j = 0; j < fea::kTri6Nodes; ++j) {
            system.torsion_load[element[j]] += slot.terms.torsion_load[j];
            system.psi_load[element[j]] += slot.terms.psi_load[j];
            system.phi_load[element[j]] += slot.terms.phi_load[j];
        }
    };
    fea::map_elements_in_order<ElementSlot>(elements.size(), compute, consume);
    return system;
}

Result<WarpingSolution> solve_warping_system(const Mesh& mesh, const PolygonMoments& moments,
                                             std::span<const double> modulus_weights,
                                             std::span<const double> poissons_ratios) {
    // A fresh solver on every call, so each call orders and factorises from scratch.
    return WarpingSolver(mesh).solve(moments, modulus_weights, poissons_ratios);
}

WarpingSolver::WarpingSolver(const Mesh& mesh) : mesh_(mesh) {}

Result<WarpingSolution> WarpingSolver::solve(const PolygonMoments& moments, std::span<const double> modulus_weights,
                                             std::span<const double> poissons_ratios) {
    const std::size_t n = mesh_.nodes.size();
    if (n == 0) return engine_error(EngineErrorKind::EmptyMesh, "warping solve on a mesh with no nodes");
    // A second component would need its own pinned value; with only node 0 pinned, the reduced
    // matrix cannot be factorised.
    if (fea::count_node_components(mesh_.elements, n) >= 2) {
        return engine_error(EngineErrorKind::SingularWarpingSystem,
                            "disjoint multi-region section: warping torsion is coupled across components; "
                            "solve each connected region separately");
    }
    const std::vector<Point> centred = centred_nodes(mesh_.nodes, moments.cx, moments.cy);
    WarpingSystem system =
        assemble_warping_system(mesh_.elements, centred, modulus_weights, poissons_ratios, moments);

    auto not_positive_definite = [](const std::string& description) {
        return engine_error(EngineErrorKind::SingularWarpingSystem,
                            "reduced warping system is not positive-definite (degenerate element or "
                            "numerically singular): " +
                                description);
    };
    if (factor_) {
        // Reuses the factor kept from an earlier solve. After a failure the factor is dropped, so
        // the next solve factorises afresh.
        auto refactored = factor_->refactorize(system.stiffness);
        if (!refactored.ok()) {
            factor_.reset();
            return not_positive_definite(refactored.error());
        }
    } else {
        auto factor = fea::CholeskyFactor::factorize(system.stiffness);
        if (!factor.ok()) return not_positive_definite(factor.error());
        factor_.emplace(std::move(factor).value());
    }
    system.stiffness = {};  // the factor holds what the solve needs

    // Columns torsion, psi, phi; the pinned node's value is fixed at zero.
    std::vector<double> rhs(3 * n);
    std::copy(system.torsion_load.begin(), system.torsion_load.end(), rhs.begin());
    std::copy(system.psi_load.begin(), system.psi_load.end(), rhs.begin() + n);
    std::copy(system.phi_load.begin(), system.phi_load.end(), rhs.begin() + 2 * n);
    // Column-major: column m of the n x 3 block starts at m * n, so the pinned entries are 0, n
    // and 2n. For n = 4, psi occupies rhs[4] to rhs[7].
    rhs[kPinnedNode] = rhs[n + kPinnedNode] = rhs[2 * n + kPinnedNode] = 0.0;
    // One call solves all three columns against the same factor.
    factor_->solve_in_place(rhs, 3);

    WarpingSolution solution;
    solution.omega.assign(rhs.begin(), rhs.begin() + n);
    solution.psi.assign(rhs.begin() + n, rhs.begin() + 2 * n);
    solution.phi.assign(rhs.begin() + 2 * n, rhs.end());
    // Exactly zero, not merely computed as such: a supernode may join the pinned
    // node to others through stored zeros, and 0 times a non-finite value is not 0.
    solution.omega[kPinnedNode] = solution.psi[kPinnedNode] = solution.phi[kPinnedNode] = 0.0;
    // Moved after the right-hand side was built, so it still holds the pinned node's assembled
    // entry.
    solution.torsion_load = std::move(system.torsion_load);
    return solution;
}

Result<WarpingSolution> solve_warping_system_homogeneous(const Mesh& mesh, const PolygonMoments& moments,
                                                         double nu) {
    const std::vector<double> weights(mesh.elements.size(), 1.0);
    const std::vector<double> ratios(mesh.elements.size(), nu);
    return solve_warping_system(mesh, moments, weights, ratios);
}

}  // namespace korval
