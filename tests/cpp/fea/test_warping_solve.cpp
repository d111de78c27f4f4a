// The assembled warping system and its solve: pinning, determinism across worker
// counts, failures, and invariances of the solution.
#include <algorithm>
#include <cmath>
#include <vector>

#include "fea/warping_solve.hpp"
#include "fea_test_support.hpp"
#include "geometry/properties.hpp"
#include "mesh/mesh.hpp"

using namespace korval;
using namespace fea_test;

namespace {

// Meshes with max_area as the area limit and fails the test with the mesher's message if meshing
// does not succeed, so every caller gets a usable Mesh.
Mesh mesh_of(const Geometry& geometry, double max_area) {
    Result<Mesh> mesh = mesh_geometry(geometry, {max_area, 30.0, 200000}, {});
    if (!mesh.ok()) ktest::fail("meshing failed: " + mesh.error().message(), std::source_location::current());
    return std::move(mesh).value();
}

// y = A x for the symmetric matrix stored by its lower triangle.
std::vector<double> multiply(const fea::LowerCscMatrix& a, const std::vector<double>& x) {
    // Only the lower triangle is stored, so each off-diagonal entry at row r, column c adds to
    // y[r] and, mirrored, to y[c]; an entry at row 2 of column 0 adds value * x[0] to y[2] and
    // value * x[2] to y[0], while a diagonal entry is added once.
    std::vector<double> y(a.size, 0.0);
    for (std::size_t c = 0; c < a.size; ++c) {
        for (auto p = a.column_start[c]; p < a.column_start[c + 1]; ++p) {
            const auto r = static_cast<std::size_t>(a.row[p]);
            y[r] += a.value[p] * x[c];
            if (r != c) y[c] += a.value[p] * x[r];
        }
    }
    return y;
}

double max_abs(const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// Leading text of a failed factorisation; details follow it, so the tests match it only as a
// prefix.
const std::string kNotPositiveDefinite =
    "singular warping system: reduced warping system is not positive-definite (degenerate element or numerically "
    "singular): ";
// Whole message for a mesh whose nodes fall into more than one connected piece, compared exactly.
const std::string kDisjoint =
    "singular warping system: disjoint multi-region section: warping torsion is coupled across components; solve "
    "each connected region separately";

}  // namespace

KTEST(warping_solve_pins_node_zero_and_solves_the_other_rows) {
    const Geometry geometry = channel(120, 60, 10, 8);
    const Mesh mesh = mesh_of(geometry, 40.0);
    const PolygonMoments moments = polygon_moments(geometry);
    const std::vector<double> weights(mesh.elements.size(), 1.0), ratios(mesh.elements.size(), 0.3);
    const std::vector<Point> centred = centred_nodes(mesh.nodes, moments.cx, moments.cy);
    const WarpingSystem system = assemble_warping_system(mesh.elements, centred, weights, ratios, moments);
    const fea::LowerCscMatrix& k = system.stiffness;
    // Column 0 holds a single entry equal to 1: node 0 is pinned by a unit diagonal with no
    // coupling to other nodes, which fixes the constant that the element stiffness alone leaves
    // free.
    CHECK_EQ(k.column_start[1], std::int64_t{1});
    CHECK_EQ(k.value[0], 1.0);

    const auto solution = solve_warping_system(mesh, moments, weights, ratios);
    CHECK(solution.ok());
    for (const std::vector<double>* field : {&solution->omega, &solution->psi, &solution->phi}) {
        // The pinned value must be exactly +0.0, not -0.0, and each field must be nonzero
        // somewhere.
        CHECK((*field)[0] == 0.0 && !std::signbit((*field)[0]));
        CHECK(max_abs(*field) > 0.0);
    }
    // Pinning leaves the load at node 0 in place, so row 0 cannot satisfy K x = load and is
    // excluded from the residual check below.
    CHECK(system.torsion_load[0] != 0.0);
    CHECK(solution->torsion_load == system.torsion_load);

    // K x = load on every row but the pinned one, for all three problems.
    const std::pair<const std::vector<double>*, const std::vector<double>*> problems[] = {
        {&solution->omega, &system.torsion_load}, {&solution->psi, &system.psi_load}, {&solution->phi, &system.phi_load}};
    for (const auto& [x, load] : problems) {
        std::vector<double> residual = multiply(k, *x);
        for (std::size_t i = 1; i < residual.size(); ++i) residual[i] -= (*load)[i];
        // Row 0 of K x is 1 * x[0] = 0 against a nonzero load, so its residual is dropped rather
        // than checked.
        residual[0] = 0.0;
        CHECK(max_abs(residual) <= 1e-9 * max_abs(*load));
    }
}

KTEST(one_worker_and_many_assemble_bit_identical_systems) {
    // More elements than one parallel block, so block boundaries are crossed.
    const Geometry geometry = rectangle(100, 50);
    const Mesh mesh = mesh_of(geometry, 0.4);
    // Guards that max_area 0.4 on a 100 by 50 rectangle yields more than 16384 elements, so the
    // mesh crosses the block boundaries named above.
    CHECK(mesh.elements.size() > 16384);
    const PolygonMoments moments = polygon_moments(geometry);
    const std::vector<double> weights(mesh.elements.size(), 1.0), ratios(mesh.elements.size(), 0.3);
    const std::vector<Point> centred = centred_nodes(mesh.nodes, moments.cx, moments.cy);
    auto assemble = [&] { return assemble_warping_system(mesh.elements, centred, weights, ratios, moments); };
    const WarpingSystem one = with_threads(1, assemble);
    const WarpingSystem many = with_threads(8, assemble);
    // Exact equality, not a tolerance: floating-point addition depends on order, so any change of
    // summation order with the thread count would show in the last bits.
    CHECK(one.stiffness.column_start == many.stiffness.column_start);
    CHECK(one.stiffness.row == many.stiffness.row);
    CHECK(one.stiffness.value == many.stiffness.value);
    CHECK(one.torsion_load == many.torsion_load);
    CHECK(one.psi_load == many.psi_load);
    CHECK(one.phi_load == many.phi_load);
}

KTEST(warping_solve_failures) {
    const Geometry square = rectangle(10, 10);
    const PolygonMoments moments = polygon_moments(square);
    Mesh two_pieces = mesh_of(
        Geometry{{Polygon{closed(rectangle_points(0, 0, 10, 10)), {}}, Polygon{closed(rectangle_points(20, 0, 30, 10)), {}}}},
        20.0);
    Mesh stray_node = mesh_of(square, 20.0);
    // A node used by no element forms a component of its own and is reported as the disjoint case,
    // the same as two separate rectangles.
    stray_node.nodes.push_back({50, 50});
    Mesh clockwise = mesh_of(square, 20.0);
    // Swaps corners 1 and 2 and mid-side nodes 3 and 5 (node 4 still lies between them), reversing
    // each element so its signed determinant, and with it the stiffness, turns negative.
    for (Tri6& e : clockwise.elements) e = {e[0], e[2], e[1], e[5], e[4], e[3]};

    struct Case {
        const char* name;
        const Mesh* mesh;
        std::string expected;
        // Set when the expected text is only the leading part of the message; the check then also
        // demands that more text follows it.
        bool prefix_only;
    };
    const Mesh empty;
    const Case cases[] = {
        {"no nodes", &empty, "empty mesh: warping solve on a mesh with no nodes", false},
        {"two separate rectangles", &two_pieces, kDisjoint, false},
        {"a node used by no element", &stray_node, kDisjoint, false},
        {"clockwise elements", &clockwise, kNotPositiveDefinite, true},
    };
    for (const Case& c : cases) {
        // Every case uses the square's moments and a homogeneous ratio of 0.3; only the mesh
        // differs.
        const std::string message = failure_of(solve_warping_system_homogeneous(*c.mesh, moments, 0.3));
        const bool matches = c.prefix_only ? starts_with(message, c.expected) && message.size() > c.expected.size()
                                           : message == c.expected;
        if (!matches) ktest::fail(std::string(c.name) + ": " + message, std::source_location::current());
    }
}

KTEST(warping_solution_is_unchanged_by_uniform_weights_and_element_order) {
    const Geometry geometry = channel(120, 60, 10, 8);
    const Mesh mesh = mesh_of(geometry, 30.0);
    const PolygonMoments moments = polygon_moments(geometry);
    const std::size_t n = mesh.elements.size();
    const auto base = solve_warping_system(mesh, moments, std::vector<double>(n, 1.0), std::vector<double>(n, 0.3));
    const auto doubled = solve_warping_system(mesh, moments, std::vector<double>(n, 2.0), std::vector<double>(n, 0.3));
    Mesh reordered = mesh;
    std::reverse(reordered.elements.begin(), reordered.elements.end());
    const auto renumbered = solve_warping_system_homogeneous(reordered, moments, 0.3);
    CHECK(base.ok() && doubled.ok() && renumbered.ok());
    // Doubling every weight doubles the load exactly, and the stiffness with it, so the fields
    // should not change; reversing the elements changes only the order of summation.
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) CHECK_EQ(doubled->torsion_load[i], 2.0 * base->torsion_load[i]);
    for (const auto* other : {&doubled.value(), &renumbered.value()}) {
        const std::pair<const std::vector<double>*, const std::vector<double>*> fields[] = {
            {&base->omega, &other->omega}, {&base->psi, &other->psi}, {&base->phi, &other->phi}};
        for (const auto& [a, b] : fields) {
            const double scale = max_abs(*a);
            // Fields are compared within 1e-10 of their largest magnitude, since reordered sums
            // differ in the last bits.
            for (std::size_t i = 0; i < a->size(); ++i) CHECK_NEAR((*a)[i], (*b)[i], 1e-10 * scale);
        }
    }
}

KTEST(warping_solver_reuses_its_ordering_for_other_weights) {
    // Two weightings of one mesh (a stiff flange, a soft web): the second solve
    // refactorises with the first one's ordering and must agree with a fresh solve.
    const Geometry geometry = channel(120, 60, 10, 8);
    const Mesh mesh = mesh_of(geometry, 20.0);
    const PolygonMoments moments = polygon_moments(geometry);
    const std::size_t n = mesh.elements.size();
    std::vector<double> stiff(n), soft(n), ratios(n);
    for (std::size_t e = 0; e < n; ++e) {
        // Every third element gets one material and the rest another, so the two weightings differ
        // in their ratio across the mesh, not just by a common factor.
        stiff[e] = e % 3 == 0 ? 200000.0 : 30000.0;
        soft[e] = e % 3 == 0 ? 76923.0 : 12500.0;
        ratios[e] = e % 3 == 0 ? 0.3 : 0.2;
    }
    WarpingSolver solver(mesh);
    const auto first = solver.solve(moments, stiff, ratios);
    const auto second = solver.solve(moments, soft, ratios);
    const auto fresh_first = solve_warping_system(mesh, moments, stiff, ratios);
    const auto fresh_second = solve_warping_system(mesh, moments, soft, ratios);
    CHECK(first.ok() && second.ok() && fresh_first.ok() && fresh_second.ok());
    for (const auto& [reused, fresh] : {std::pair{&first.value(), &fresh_first.value()},
                                        std::pair{&second.value(), &fresh_second.value()}}) {
        // Reuse must be bit-identical to a fresh solve, not merely close.
        CHECK(reused->omega == fresh->omega && reused->psi == fresh->psi && reused->phi == fresh->phi);
    }
    // Guards against a vacuous comparison: the two weightings must give different warping fields.
    CHECK(first->omega != second->omega);

    // A failed refactorisation is reported like a failed factorisation, and the
    // solver factorises afresh afterwards.
    std::vector<double> broken = soft;
    // A large negative weight on element 0 makes the reduced system indefinite, so the
    // refactorisation must fail.
    broken[0] = -1e9;
    CHECK(starts_with(failure_of(solver.solve(moments, broken, ratios)), kNotPositiveDefinite));
    const auto again = solver.solve(moments, soft, ratios);
    // After the failure the solver succeeds again and matches the fresh solve exactly.
    CHECK(again.ok() && again->omega == fresh_second->omega);

    // A not-a-number pivot fails on refactorisation as it does on a first
    // factorisation, instead of handing back a solution of NaNs.
    std::vector<double> nan_weight = soft;
    nan_weight[0] = std::nan("");
    CHECK(starts_with(failure_of(solve_warping_system(mesh, moments, nan_weight, ratios)), kNotPositiveDefinite));
    // A successful solve first, so the following NaN solve goes through refactorisation rather
    // than a first factorisation.
    CHECK(solver.solve(moments, soft, ratios).ok());
    CHECK(starts_with(failure_of(solver.solve(moments, nan_weight, ratios)), kNotPositiveDefinite));
}
