// Composite stresses: the one-pass per-region averaging against a region-by-region
// scan, independence of the worker count, the region of interface points and the
// preconditions.
#include <cstring>
#include <vector>

#include "composite/composite_stress.hpp"
#include "fea/fea_test_support.hpp"
#include "ktest.hpp"
#include "stress/stress_test_support.hpp"

using namespace korval;
using fea_test::closed;
using fea_test::failure_of;
using fea_test::ngon_points;
using fea_test::with_threads;

namespace {

// Two materials with different moduli and Poisson ratios, so averaging and weighting differ by
// region.
const Material kSteel{"steel", 200000.0, 0.3, 355.0, 0.0};
const Material kConcrete{"concrete", 30000.0, 0.2, 30.0, 0.0};

// A steel tube around a concrete core (concentric 48-gons), or any two regions.
CompositeSolvedSection solve(std::vector<MaterialRegion> regions, std::vector<double> sizes) {
    Result<CompositeSection> section = build_composite_section(CompoundGeometry{std::move(regions)});
    // `ktest::fail` stops the test with the message at this call site, so the later tests never
    // see a half-built section.
    if (!section.ok()) ktest::fail("build failed: " + section.error().message(), std::source_location::current());
    Result<CompositeSolvedSection> solved = analyze_composite_section(*section, sizes, composite_mesh_options());
    if (!solved.ok()) ktest::fail("analysis failed: " + solved.error().message(), std::source_location::current());
    return std::move(solved).value();
}

// A closed regular n-gon of radius `r`, with no holes.
Geometry ngon(int n, double r) { return Geometry{{Polygon{closed(ngon_points(n, r)), {}}}}; }

CompositeSolvedSection filled_tube(double size) {
    // Both regions are meshed at the same element size.
    return solve({{ngon(48, 100.0), kSteel}, {ngon(48, 60.0), kConcrete}}, {size, size});
}

// The recovery as a region-by-region scan: for each region, every element of it
// in element order, its stresses summed at its nodes, then each sum times 1/count.
std::vector<StressField> region_by_region(const CompositeSolvedSection& s, const LoadCase& load) {
    // Builds the expected result without sharing the implementation's element loop.
    const StressMeshView mesh = composite_stress_mesh(s);
    std::vector<StressField> fields;
    for (std::size_t r = 0; r < s.region_names.size(); ++r) {
        NodalComponents sums;
        for (auto& sum : sums) sum.assign(s.centred_nodes.size(), 0.0);
        std::vector<std::uint32_t> counts(s.centred_nodes.size(), 0);
        for (std::size_t e = 0; e < s.mesh.elements.size(); ++e) {
            // Elements of other regions are skipped, so a node on an interface gets a separate
            // average in each region.
            if (s.mesh.regions[e] != r) continue;
            const ElementStresses values = element_stresses(gather_element(mesh, e), s.constants, load,
                                                            s.element_moduli[e], s.element_poissons_ratios[e]);
            for (int k = 0; k < fea::kTri6Nodes; ++k) {
                const std::uint64_t node = s.mesh.elements[e][k];
                for (int c = 0; c < stress_component::count; ++c) sums[c][node] += values[k][c];
                // A node is counted once for each element of the region that uses it; a node used
                // by three such elements is averaged with a factor of 1/3.
                ++counts[node];
            }
        }
        for (std::size_t node = 0; node < counts.size(); ++node) {
            // Nodes outside the region keep zero sums and are not divided.
            if (counts[node] == 0) continue;
            // The reference multiplies by the reciprocal as the implementation is described to do:
            // `x * (1/n)` can differ from `x / n` in the last bit, and `check_identical` compares
            // bits.
            const double reciprocal = 1.0 / static_cast<double>(counts[node]);
            for (auto& sum : sums) sum[node] *= reciprocal;
        }
        fields.push_back(derive_stress_fields(std::move(sums)));
    }
    return fields;
}

void check_identical(const StressField& a, const StressField& b) {
    for (int slot = 0; slot < stress_slot::count; ++slot) {
        CHECK_EQ(a.slots[slot].size(), b.slots[slot].size());
        // `memcmp` compares bit patterns, which is stricter than `==`: it tells −0.0 from 0.0 and
        // any last-bit difference.
        CHECK(std::memcmp(a.slots[slot].data(), b.slots[slot].data(), a.slots[slot].size() * sizeof(double)) == 0);
    }
}

std::vector<std::pair<std::string, StressField>> recover(const CompositeSolvedSection& s, const LoadCase& load) {
    auto fields = composite_section_stress(s, load);
    if (!fields.ok()) ktest::fail("recovery failed: " + fields.error().message(), std::source_location::current());
    return std::move(fields).value();
}

// Every load component is non-zero, so each stress term takes part.
const LoadCase kEveryAction{2.0e4, 3.0e3, -5.0e3, 1.0e6, -2.0e6, 0.5e6, 0.3e6, 4.0e5};

}  // namespace

KTEST(composite_stress_averages_each_region_over_its_own_elements) {
    const CompositeSolvedSection s = filled_tube(60.0);
    const auto fields = recover(s, kEveryAction);
    const std::vector<StressField> expected = region_by_region(s, kEveryAction);
    CHECK_EQ(fields.size(), std::size_t{2});
    // Regions come back in the order given to `solve`: steel first, then concrete.
    CHECK(fields[0].first == "steel" && fields[1].first == "concrete");
    for (std::size_t r = 0; r < fields.size(); ++r) check_identical(fields[r].second, expected[r]);
}

KTEST(composite_stress_is_the_same_for_one_worker_and_many) {
    // More elements than one block of the element loop.
    const CompositeSolvedSection s = filled_tube(1.5);
    // With element size 1.5, the mesh has more elements than one block, so the work is split
    // across workers; bitwise equality then shows that summation order does not depend on the
    // worker count.
    CHECK(s.mesh.elements.size() > fea::kElementBlock);
    const auto one = with_threads(1, [&] { return recover(s, kEveryAction); });
    const auto many = with_threads(8, [&] { return recover(s, kEveryAction); });
    for (std::size_t r = 0; r < one.size(); ++r) check_identical(one[r].second, many[r].second);
}

KTEST(composite_interface_point_takes_the_lowest_numbered_element) {
    // Two squares sharing the edge x = 10: points on it lie in elements of both.
    const CompositeSolvedSection s = solve({{fea_test::rectangle(10, 10), kSteel},
                                            {fea_test::rectangle(10, 10, 10, 0), kConcrete}},
                                           {4.0, 4.0});
    const LoadCase load{1000.0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<Point> points;
    for (const Point& node : s.mesh.nodes) {
        if (node.x == 10.0) points.push_back(node);
    }
    // This point lies on the shared edge but need not be a mesh node.
    points.push_back({10.0, 3.3});
    const std::vector<Point>& centred = s.centred_nodes;
    auto sampled = composite_stress_at_points(s, load, points);
    CHECK(sampled.ok());
    bool shared = false;  // some point lies in elements of both regions
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Sample points are shifted by the centroid into the same coordinates as `centred_nodes`.
        const Point p{points[i].x - s.composite.cx, points[i].y - s.composite.cy};
        const auto hit = stress_test::scan_for_element(s.mesh.elements, centred, p);
        CHECK(hit.has_value());
        const std::uint64_t region = s.mesh.regions[hit->element];
        const CompositePointStress& at = (*sampled)[i];
        CHECK_EQ(at.region, region);
        CHECK(at.material == (region == 0 ? "steel" : "concrete"));
        // The reported x stays in the caller's coordinates, not the centred ones.
        CHECK_EQ(at.stress.x, points[i].x);
        for (std::size_t e = 0; e < s.mesh.elements.size(); ++e) {
            const Tri6& t = s.mesh.elements[e];
            // `shared` becomes true when an element of another region also contains the point,
            // which proves that a tie between regions was actually tested.
            if (s.mesh.regions[e] != region && corner_barycentric(centred[t[0]], centred[t[1]], centred[t[2]], p)) {
                shared = true;
            }
        }
    }
    CHECK(shared);
}

KTEST(composite_stress_preconditions_name_ej) {
    // These constants fail only the checks the load needs: a torque trips the `ej` check, a shear
    // the `delta_s` check, and a zero load trips neither.
    StressConstants constants{1.0, 1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.3};
    const LoadCase torque{0, 0, 0, 0, 0, 0, 0, 1.0};
    const LoadCase shear{0, 1.0, 0, 0, 0, 0, 0, 0};
    CHECK_EQ(failure_of(check_composite_stress_preconditions(constants, torque)),
             std::string("singular warping system: torsion stress: ej ~ 0"));
    CHECK_EQ(failure_of(check_composite_stress_preconditions(constants, shear)),
             std::string("singular warping system: shear stress: delta_s ~ 0"));
    CHECK(check_composite_stress_preconditions(constants, LoadCase{}).ok());

    // Checked before any point, even for none.
    CompositeSolvedSection s = filled_tube(200.0);
    // With `j` zeroed, a torque fails even with no points requested, and the whole-section
    // recovery fails the same way.
    s.constants.j = 0.0;
    CHECK_EQ(failure_of(composite_stress_at_points(s, torque, {})),
             std::string("singular warping system: torsion stress: ej ~ 0"));
    CHECK_EQ(failure_of(composite_section_stress(s, torque)),
             std::string("singular warping system: torsion stress: ej ~ 0"));
    // A zero load passes with `j` zeroed, so the preconditions depend on which actions are
    // non-zero.
    CHECK(composite_section_stress(s, LoadCase{}).ok());
}

KTEST(composite_analysis_weights_each_element_by_its_region) {
    const CompositeSolvedSection s = filled_tube(200.0);
    CHECK_EQ(s.element_moduli.size(), s.mesh.elements.size());
    bool both = false;
    for (std::size_t e = 0; e < s.mesh.elements.size(); ++e) {
        // Region 0 is steel and region 1 is concrete, as given to `filled_tube`.
        const Material& m = s.mesh.regions[e] == 0 ? kSteel : kConcrete;
        CHECK_EQ(s.element_moduli[e], m.elastic_modulus);
        CHECK_EQ(s.element_poissons_ratios[e], m.poissons_ratio);
        both = both || s.mesh.regions[e] != s.mesh.regions[0];
    }
    // `both` confirms the mesh holds elements of two regions, so the per-element checks cover each
    // material.
    CHECK(both);
    // The section constants must be the modulus-weighted ones: `j` from the weighted warping
    // solve, `area` from `ea`, and `nu` from `nu_eff`.
    CHECK_EQ(s.constants.j, s.warping.weighted.j);
    CHECK_EQ(s.constants.area, s.composite.ea);
    CHECK_EQ(s.constants.nu, s.composite.nu_eff);
}
