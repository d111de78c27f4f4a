/*
 * Mirrors a partial section across one or two axes. The outline and holes are built into one
 * geometry, completed by the boolean engine and read back, and the result must have exactly one
 * exterior ring. Each region is completed on its own, and every exterior ring it yields becomes a
 * region of the same material. Bars and tendons are mirrored point by point, one step after
 * another. The ducts of all tendons then go through require_ducts_in_concrete.
 */
#include "section_symmetry.hpp"

#include <cmath>
#include <span>
#include <string>

#include "concrete_domain.hpp"
#include "geometry/measures.hpp"
#include "geometry/region.hpp"

namespace korval {

namespace {

constexpr double kSamePosition = 1e-9;  // mm, per coordinate

Result<GeometryContours> completed_contours(const Contour& outer, const std::vector<Contour>& holes,
                                            std::span<const SymmetryAxis> steps) {
    Result<Geometry> built = build_geometry({outer}, holes);
    if (!built.ok()) return std::move(built.error());
    Result<Geometry> whole = geometry_complete_symmetry(*built, steps);
    if (!whole.ok()) return std::move(whole.error());
    return geometry_contours(*whole);
}

Point mirrored(Point p, SymmetryAxis step) {
    return step == SymmetryAxis::FlipX ? Point{-p.x, p.y} : Point{p.x, -p.y};
}

// For each step, appends the image of every element present before the step,
// unless an element already sits there. `adjust` fixes what else the mirror
// changes on the image.
template <class Element, class Adjust>
void mirror_elements(std::vector<Element>& elements, std::span<const SymmetryAxis> steps, Adjust adjust) {
    for (SymmetryAxis step : steps) {
        // Only elements present before this step are mirrored in it, but the next step mirrors the
        // images too. A bar at (100, 50) under FlipX then FlipY gives (-100, 50), then (100, -50)
        // and (-100, -50).
        const std::size_t snapshot = elements.size();
        for (std::size_t i = 0; i < snapshot; ++i) {
            const Point image = mirrored(Point{elements[i].x, elements[i].y}, step);
            // An element on the axis, such as (0, 50) under FlipX, finds itself at its own image
            // and gets no copy.
            bool occupied = false;
            for (const Element& other : elements) {
                if (std::fabs(other.x - image.x) <= kSamePosition && std::fabs(other.y - image.y) <= kSamePosition) {
                    occupied = true;
                    break;
                }
            }
            if (occupied) continue;
            Element copy = elements[i];
            copy.x = image.x;
            copy.y = image.y;
            adjust(copy, step);
            elements.push_back(std::move(copy));
        }
    }
}

}  // namespace

Result<ConcreteSection> concrete_section_complete_symmetry(const ConcreteSection& section, SymmetryAxes axes) {
    const std::span<const SymmetryAxis> steps = symmetry_steps(axes);
    Result<GeometryContours> outline = completed_contours(section.outer, section.holes, steps);
    if (!outline.ok()) return std::move(outline.error());
    // Any count other than one exterior ring cannot be stored in `outer`, so completion is
    // refused.
    if (outline->outers.size() != 1) {
        return engine_error(EngineErrorKind::UnsupportedOperation,
                            "symmetric completion produced " + std::to_string(outline->outers.size()) +
                                " exterior rings; a ConcreteSection holds a single outer contour");
    }
    ConcreteSection whole;
    whole.concrete = section.concrete;
    whole.section_type = section.section_type;
    whole.outer = std::move(outline->outers.front());
    whole.holes = std::move(outline->holes);
    for (const ConcreteRegion& region : section.regions) {
        Result<GeometryContours> completed = completed_contours(region.polygon, {}, steps);
        if (!completed.ok()) return std::move(completed.error());
        for (Contour& ring : completed->outers) whole.regions.push_back(ConcreteRegion{region.material, std::move(ring)});
    }
    whole.bars = section.bars;
    mirror_elements(whole.bars, steps, [](Bar&, SymmetryAxis) {});
    whole.tendons = section.tendons;
    // The mirror step also negates one inclination of the tendon: alpha_y for FlipX, alpha_z
    // otherwise.
    mirror_elements(whole.tendons, steps, [](Tendon& t, SymmetryAxis step) {
        if (step == SymmetryAxis::FlipX) {
            t.alpha_y = -t.alpha_y;
        } else {
            t.alpha_z = -t.alpha_z;
        }
    });
    // Zones are copied as declared, not mirrored.
    whole.zones = section.zones;
    // A duct nearer a mirror axis than its radius meets its own image.
    if (Status ducts = require_ducts_in_concrete(whole, 0, whole.tendons.size()); !ducts.ok()) {
        EngineError error = std::move(ducts.error());
        // The prefix tells the caller that the failing tendon may be an image rather than a
        // declared one.
        error.detail = "in the completed section, " + error.detail;
        return error;
    }
    return whole;
}

}  // namespace korval
