#include "section_contours.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "concrete_domain.hpp"
#include "geometry/exact_range.hpp"
#include "geometry/measures.hpp"
#include "geometry/region.hpp"

namespace korval {

namespace {

EngineError named(std::string_view name, EngineError error) {
    error.detail = std::string(name) + ": " + error.detail;
    return error;
}

EngineError hole_refused(const std::string& why) {
    return engine_error(EngineErrorKind::DegeneratePolygon, "hole: " + why);
}

// The net area of a boolean result (mm^2); 0 when nothing is left, which the
// boolean operations report as an error.
double area_of(Result<Geometry> region) { return region.ok() ? geometry_area(*region) : 0.0; }

}  // namespace

Status require_simple_contour(std::string_view name, std::span<const Point> contour) {
    Result<Geometry> region = simple_contour_region(contour);
    if (!region.ok()) return named(name, std::move(region.error()));
    return success();
}

Status require_concrete_hole(const ConcreteSection& section, std::span<const Point> hole) {
    Result<Geometry> outline = simple_contour_region(section.outer);
    if (!outline.ok()) return named("outer", std::move(outline.error()));
    Result<Geometry> opening = simple_contour_region(hole);
    if (!opening.ok()) return named("hole", std::move(opening.error()));

    std::vector<Contour> contours{section.outer, Contour(hole.begin(), hole.end())};
    contours.insert(contours.end(), section.holes.begin(), section.holes.end());
    // The booleans below would refuse a void too far from the outline to share its
    // grid, and a refused boolean reads as an empty one.
    if (Status in_range = require_exact_range(contours_bounds(contours)); !in_range) {
        return named("hole", std::move(in_range).error());
    }
    const double tolerance = snapped_area_tolerance(contours);
    if (area_of(geometry_difference(*opening, *outline)) > tolerance) {
        return hole_refused("the void is not inside the outline");
    }
    double concrete = geometry_area(*outline) - geometry_area(*opening);
    for (std::size_t i = 0; i < section.holes.size(); ++i) {
        Result<Geometry> other = simple_contour_region(section.holes[i]);
        if (!other.ok()) continue;  // a void the engine was given directly; the bindings check theirs
        if (area_of(geometry_intersection(*opening, *other)) > tolerance) {
            return hole_refused("the void overlaps hole " + std::to_string(i));
        }
        concrete -= geometry_area(*other);
    }
    if (!(concrete > tolerance)) return hole_refused("the voids leave no concrete");
    return require_void_clear_of_steel(section, hole);
}

}  // namespace korval
