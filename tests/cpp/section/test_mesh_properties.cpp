// Properties integrated from a mesh alone: area moments of the corner triangles,
// boundary perimeter, the geometric set and the warping solve on the mesh centroid.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>
#include <string>
#include <vector>

#include "fea/fea_test_support.hpp"
#include "geometry/geometry_support.hpp"
#include "section/mesh_properties.hpp"
#include "section/solved_section.hpp"

using namespace korval;
using namespace fea_test;

namespace {

// A 10 x 10 square as two six-node triangles sharing the diagonal 0-2.
const std::vector<Point> square_nodes = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0},
                                         {10, 5}, {5, 5},  {5, 10},  {0, 5}};
const std::vector<Tri6> square_ccw = {{0, 1, 2, 4, 5, 6}, {0, 2, 3, 6, 7, 8}};
const std::vector<Tri6> square_cw = {{0, 2, 1, 6, 5, 4}, {0, 3, 2, 8, 7, 6}};

Mesh mesh_of(std::vector<Point> nodes, std::vector<Tri6> elements, std::vector<std::uint64_t> regions = {}) {
    return build_mesh(std::move(nodes), std::move(elements), std::move(regions), 0, 45.0, 50.0);
}

Mesh meshed(const Geometry& geometry, double max_area) {
    return mesh_geometry(geometry, MeshOptions{max_area, 30.0, 200000}, {}).value();
}

std::vector<double> fields(const GeometricResults& r) {
    return {r.area,     r.cx,        r.cy,       r.ixx_c,     r.iyy_c, r.ixy_c, r.i11,  r.i22,
            r.phi_deg,  r.zxx_plus,  r.zxx_minus, r.zyy_plus, r.zyy_minus, r.rx,  r.ry,   r.perimeter};
}

void check_fields_near(const GeometricResults& got, const GeometricResults& want, double rel, double abs_floor) {
    const std::vector<double> a = fields(got), b = fields(want);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i] - b[i]) <= rel * std::fabs(b[i]) + abs_floor)) {
            ktest::fail("geometric field " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " +
                            std::to_string(b[i]),
                        std::source_location::current());
        }
    }
}

}  // namespace

KTEST(mesh_square_of_two_six_node_triangles) {
    for (const std::vector<Tri6>* elements : {&square_ccw, &square_cw}) {
        const Mesh mesh = mesh_of(square_nodes, *elements);
        const PolygonMoments m = mesh_area_properties(mesh);
        CHECK_EQ(m.area, 100.0);
        const GeometricResults g = mesh_geometric_properties(mesh);
        const double i = 10000.0 / 12.0;
        CHECK_NEAR(g.cx, 5.0, 1e-12);
        CHECK_NEAR(g.cy, 5.0, 1e-12);
        CHECK_NEAR(g.ixx_c, i, 1e-9);
        CHECK_NEAR(g.iyy_c, i, 1e-9);
        CHECK_NEAR(g.ixy_c, 0.0, 1e-9);
        CHECK_NEAR(g.i11, i, 1e-9);
        CHECK_NEAR(g.i22, i, 1e-9);
        CHECK_NEAR(g.zxx_plus, i / 5.0, 1e-9);
        CHECK_NEAR(g.zyy_minus, i / 5.0, 1e-9);
        CHECK_NEAR(g.rx, std::sqrt(i / 100.0), 1e-12);
        CHECK_NEAR(g.ry, std::sqrt(i / 100.0), 1e-12);
        CHECK_EQ(g.perimeter, 40.0);  // the shared diagonal is interior
    }
    // Winding does not change a single value.
    const std::vector<double> ccw = fields(mesh_geometric_properties(mesh_of(square_nodes, square_ccw)));
    CHECK(ccw == fields(mesh_geometric_properties(mesh_of(square_nodes, square_cw))));
}

KTEST(mesh_integrals_match_the_exact_outline_properties) {
    // A polygonal outline meshed exactly: the corner triangles tile it, so every
    // property agrees with the mesh-free one up to rounding, holes included.
    std::vector<Point> hole = rectangle_points(10, 10, 20, 20);
    const Geometry square_tube{{Polygon{closed(rectangle_points(0, 0, 30, 30)), {closed({hole.rbegin(), hole.rend()})}}}};
    for (const Geometry& geometry : {channel(200, 80, 12, 8), i_section(300, 150, 10, 7)}) {
        check_fields_near(mesh_geometric_properties(meshed(geometry, 40.0)), geometric_properties(geometry), 1e-11,
                          1e-9);
    }
    // The mesh-free perimeter counts exteriors only; the mesh boundary has the hole too.
    const Mesh tube = meshed(square_tube, 5.0);
    CHECK_NEAR(mesh_boundary_perimeter(tube), 4 * 30.0 + 4 * 10.0, 1e-11);
    const PolygonMoments m = mesh_area_properties(tube), exact = polygon_moments(square_tube);
    CHECK_NEAR(m.area, exact.area, 1e-10);
    CHECK_NEAR(m.ixx, exact.ixx, 1e-7);
    CHECK_NEAR(m.iyy, exact.iyy, 1e-7);
}

KTEST(mesh_section_moduli_ignore_nodes_no_element_uses) {
    // An arc centre left in an imported file lies far outside the section; the box of
    // the nodes that elements use is the square's own, so the moduli are unchanged.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Point> nodes = square_nodes;
    nodes.push_back({5, -1000});
    nodes.push_back({nan, 2000});
    const GeometricResults with_spare = mesh_geometric_properties(mesh_of(nodes, square_ccw));
    CHECK(fields(with_spare) == fields(mesh_geometric_properties(mesh_of(square_nodes, square_ccw))));
    CHECK_NEAR(with_spare.zxx_minus, 10000.0 / 12.0 / 5.0, 1e-9);
    // A NaN coordinate of a used node is passed over by the box.
    nodes[4] = {5, nan};
    CHECK_NEAR(mesh_geometric_properties(mesh_of(nodes, square_ccw)).zxx_minus, 10000.0 / 12.0 / 5.0, 1e-9);
}

KTEST(mesh_region_count_is_the_number_of_distinct_indices) {
    std::vector<Point> nodes = square_nodes;
    const std::vector<Tri6> four = {square_ccw[0], square_ccw[1], square_cw[0], square_cw[1]};
    CHECK_EQ(mesh_region_count(mesh_of(nodes, four, {0, 2, 2, 5})), std::uint64_t{3});
    CHECK_EQ(mesh_region_count(mesh_of(nodes, four, {5, 5, 5, 5})), std::uint64_t{1});
    CHECK_EQ(mesh_region_count(mesh_of(nodes, {})), std::uint64_t{0});
}

KTEST(mesh_warping_is_the_single_material_solve_on_the_mesh_centroid) {
    const Geometry geometry = channel(200, 80, 12, 8);
    const Mesh mesh = meshed(geometry, 40.0);
    const PolygonMoments moments = mesh_area_properties(mesh);
    const WarpingResults plain = mesh_warping_properties(mesh, moments, 0.0).value();
    const WarpingResults steel = mesh_warping_properties(mesh, moments, 0.3).value();
    CHECK_EQ(plain.j, steel.j);  // nu enters the shear terms only
    CHECK(std::fabs(plain.a_sx - steel.a_sx) > 1e-6 * plain.a_sx);
    // Against the analysis of the same mesh on the exact centroid.
    const SolvedSection solved =
        solve_meshed_section(Section{geometry, Material{"m", 1.0, 0.3, 1.0, 1.0}}, LocalMesh{mesh, {}}).value();
    CHECK(relative_error(steel.j, solved.warping.j) < 1e-9);
    CHECK(relative_error(steel.cw, solved.warping.cw) < 1e-7);
    CHECK(relative_error(steel.a_sx, solved.warping.a_sx) < 1e-9);
    CHECK_NEAR(steel.x_se, solved.warping.x_se, 1e-7);

    // The node numbering and the element order are the writer's choice and change nothing.
    Mesh shuffled = mesh;
    const std::size_t n = mesh.nodes.size();
    for (std::size_t i = 0; i < n; ++i) shuffled.nodes[(i * 7919) % n] = mesh.nodes[i];  // 7919 is prime to n
    for (Tri6& element : shuffled.elements) {
        for (std::uint64_t& node : element) node = (node * 7919) % n;
    }
    std::reverse(shuffled.elements.begin(), shuffled.elements.end());
    CHECK(std::gcd(n, std::size_t{7919}) == 1);
    const WarpingResults again = mesh_warping_properties(shuffled, mesh_area_properties(shuffled), 0.3).value();
    // Rounding of the sparse solve only.
    CHECK(relative_error(again.j, steel.j) < 1e-10);
    CHECK(relative_error(again.cw, steel.cw) < 1e-9);
    CHECK(relative_error(again.a_sy, steel.a_sy) < 1e-10);
    CHECK_NEAR(again.y_st, steel.y_st, 1e-8);
}

KTEST(mesh_warping_failures) {
    // Two triangles that share no node.
    std::vector<Point> nodes = {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}};
    for (const Point& p : std::vector<Point>(nodes)) nodes.push_back({p.x + 10, p.y});
    const Mesh apart = mesh_of(nodes, {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}});
    CHECK_EQ(geometry_test::failure_of(mesh_warping_properties(apart, mesh_area_properties(apart), 0.0)),
             std::string("singular warping system: disjoint multi-region section: warping torsion is coupled "
                         "across components; solve each connected region separately"));
    const Mesh empty = mesh_of({}, {});
    CHECK_EQ(geometry_test::failure_of(mesh_warping_properties(empty, mesh_area_properties(empty), 0.0)),
             std::string("empty mesh: warping solve on a mesh with no nodes"));

    // An imported file may hold an element whose corners coincide, or a NaN
    // coordinate: its terms are NaN, and the factorisation must refuse them rather
    // than hand back NaN properties.
    std::vector<Point> collapsed = square_nodes;
    collapsed[3] = {0, 0};  // corner 3 onto corner 0: element 1 lies on the diagonal
    collapsed[7] = {5, 5};
    collapsed[8] = {0, 0};
    std::vector<Point> not_a_number = square_nodes;
    not_a_number[3] = {std::numeric_limits<double>::quiet_NaN(), 10};
    for (const std::vector<Point>* bad : {&collapsed, &not_a_number}) {
        const Mesh mesh = mesh_of(*bad, square_ccw);
        CHECK(geometry_test::failure_of(mesh_warping_properties(mesh, mesh_area_properties(mesh), 0.0))
                  .starts_with("singular warping system: reduced warping system is not positive-definite "
                               "(degenerate element or numerically singular): not positive definite at column "));
    }
}

KTEST(mesh_corner_index_out_of_range_is_an_internal_failure) {
    const Mesh broken = mesh_of(square_nodes, {{0, 1, 9, 4, 5, 6}});
    CHECK(geometry_test::panic_of([&] { (void)mesh_area_properties(broken); }) != "<no panic>");
    CHECK(geometry_test::panic_of([&] { (void)mesh_boundary_perimeter(broken); }) != "<no panic>");
}
