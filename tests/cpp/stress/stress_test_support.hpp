// Helpers shared by the stress-recovery, point-stress and adaptive-analysis tests.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "fea/fea_test_support.hpp"
#include "section/solved_section.hpp"
#include "stress/element_locator.hpp"

namespace stress_test {

using namespace korval;

inline const Material kSteel{"S355", 210000.0, 0.3, 355.0, 7.85e-6};
inline const Material kNoPoisson{"nu0", 210000.0, 0.0, 355.0, 7.85e-6};

inline SolvedSection solve(const Geometry& geometry, double mesh_size, std::optional<Material> material = kSteel) {
    Result<SolvedSection> solved = analyze_section(Section{geometry, std::move(material)}, analysis_mesh_options(mesh_size));
    if (!solved.ok()) ktest::fail("analysis failed: " + solved.error().message(), std::source_location::current());
    return std::move(solved).value();
}

// The reference search: every element in order, the first that passes wins.
inline std::optional<ElementHit> scan_for_element(std::span<const Tri6> elements, std::span<const Point> nodes,
                                                  Point p) {
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const Tri6& t = elements[e];
        if (auto at = corner_barycentric(nodes[t[0]], nodes[t[1]], nodes[t[2]], p)) return ElementHit{e, *at};
    }
    return std::nullopt;
}

// Relative difference against a scale (not against the value: it may be ~0).
inline bool close_to(double value, double expected, double scale, double tolerance) {
    return std::fabs(value - expected) <= tolerance * std::fabs(scale);
}

}  // namespace stress_test
