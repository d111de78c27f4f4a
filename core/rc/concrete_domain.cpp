#include "concrete_domain.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/measures.hpp"
#include "geometry/planar.hpp"
#include "text.hpp"

namespace korval {

namespace {

// Whether p lies on `side` of the ring (Inside or Outside) farther than the
// tolerance from its edges.
bool beyond_edge(Point p, std::span<const Point> ring, RingSide side, double tolerance) {
    return locate_point_in_ring(p, ring) == side && distance_to_ring(p, ring) > tolerance;
}

std::string position_text(Point p) { return "(" + plain_decimal(p.x) + ", " + plain_decimal(p.y) + ")"; }

EngineError outside(std::string_view kind, std::size_t index, Point p, const std::string& where) {
    return engine_error(EngineErrorKind::PointOutsideSectionDomain,
                        std::string(kind) + " " + std::to_string(index) + " at " + position_text(p) + " lies " + where);
}

Point centre_of(const Tendon& t) { return Point{t.x, t.y}; }

std::string duct_text(std::size_t index, const Tendon& t) {
    return "the duct of tendon " + std::to_string(index) + " (bore " + plain_decimal(t.duct_dia) + " at " +
           position_text(centre_of(t)) + ")";
}

// A duct whose centre lies `clearance` from the edge of `contour`, nearer than its
// radius; `remedy` says what to change.
EngineError duct_crosses(std::size_t index, const Tendon& t, const std::string& contour, double clearance,
                         std::string_view remedy) {
    return engine_error(EngineErrorKind::PointOutsideSectionDomain,
                        duct_text(index, t) + " crosses " + contour + ": its centre lies " + plain_decimal(clearance) +
                            " mm from it, less than the bore's radius " + plain_decimal(0.5 * t.duct_dia) + "; " +
                            std::string(remedy));
}

bool ducted(const Tendon& t) { return t.duct_dia > 0.0; }

// A duct is a void: steel whose centre lies strictly inside its bore, beyond round-off
// of the bore's edge, is refused as steel in a hole is. A centre on the bore's edge is
// taken, as on any edge of the concrete. A tendon without a bore holds nothing.
Status clear_of_bore(std::string_view kind, std::size_t index, Point p, std::size_t duct, const Tendon& t,
                     double tolerance) {
    const double apart = std::hypot(p.x - t.x, p.y - t.y);
    const double radius = 0.5 * t.duct_dia;
    if (!(apart < radius - tolerance)) return success();
    std::string where = "in " + duct_text(duct, t) + ": its centre lies " + plain_decimal(apart) +
                        " mm from the duct's centre, less than the bore's radius " + plain_decimal(radius) +
                        "; set their centres at least " + plain_decimal(radius) + " mm apart";
    if (apart > tolerance) where += " or reduce the bore to at most " + plain_decimal(2.0 * apart);
    return outside(kind, index, p, where);
}

// Steel at p against the ducts of every tendon but `own` (its own duct, if any).
Status clear_of_ducts(const ConcreteSection& section, std::string_view kind, std::size_t index, Point p,
                      std::size_t own, double tolerance) {
    for (std::size_t j = 0; j < section.tendons.size(); ++j) {
        if (j == own) continue;
        if (Status clear = clear_of_bore(kind, index, p, j, section.tendons[j], tolerance); !clear.ok()) return clear;
    }
    return success();
}

// The disc of tendon i against one contour of the concrete: its centre on the
// concrete's side of the ring and, for a ducted tendon, its radius within the
// centre's distance to it.
Status duct_clear_of(const ConcreteSection& section, std::size_t i, std::span<const Point> ring,
                     RingSide wrong_side, const std::string& contour, double tolerance, bool ring_is_new) {
    const Tendon& t = section.tendons[i];
    const Point p = centre_of(t);
    if (beyond_edge(p, ring, wrong_side, tolerance)) {
        return outside("tendon", i, p, (wrong_side == RingSide::Outside ? "outside " : "in ") + contour);
    }
    if (!ducted(t)) return success();
    const double clearance = distance_to_ring(p, ring);
    const double radius = 0.5 * t.duct_dia;
    if (clearance >= radius - tolerance) return success();
    if (ring_is_new) return duct_crosses(i, t, contour, clearance, "keep the void clear of the duct");
    std::string remedy = "move the tendon at least " + plain_decimal(radius) + " mm from it";
    if (clearance > tolerance) remedy += " or reduce the bore to at most " + plain_decimal(2.0 * clearance);
    return duct_crosses(i, t, contour, clearance, remedy);
}

}  // namespace

double concrete_edge_tolerance(const ConcreteSection& section) {
    const Bounds box = bounds_of(section.outer);
    const double extent = std::fmax(box.xmax - box.xmin, box.ymax - box.ymin);
    double magnitude = 0.0;
    for (Point p : section.outer) magnitude = std::fmax(magnitude, std::fmax(std::fabs(p.x), std::fabs(p.y)));
    // Round-off of positions worked out across the section and of outlines snapped to
    // the boolean grid (about 1e-9 of the size), with room to spare, and of
    // coordinates far from the origin.
    return 1e-8 * extent + 1e-12 * magnitude;
}

bool in_concrete(const ConcreteSection& section, Point p, double tolerance) {
    if (beyond_edge(p, section.outer, RingSide::Outside, tolerance)) return false;
    return std::none_of(section.holes.begin(), section.holes.end(),
                        [&](const Contour& hole) { return beyond_edge(p, hole, RingSide::Inside, tolerance); });
}

Status require_in_concrete(const ConcreteSection& section, std::span<const Point> positions,
                           std::string_view kind, std::size_t first_index) {
    const double tolerance = concrete_edge_tolerance(section);
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const Point p = positions[k];
        if (beyond_edge(p, section.outer, RingSide::Outside, tolerance)) {
            return outside(kind, first_index + k, p, "outside the outline");
        }
        for (std::size_t h = 0; h < section.holes.size(); ++h) {
            if (beyond_edge(p, section.holes[h], RingSide::Inside, tolerance)) {
                return outside(kind, first_index + k, p, "in hole " + std::to_string(h));
            }
        }
    }
    return success();
}

Status require_bars_in_concrete(const ConcreteSection& section, std::span<const Point> positions) {
    const std::size_t first = section.bars.size();
    if (Status inside = require_in_concrete(section, positions, "bar", first); !inside.ok()) return inside;
    const double tolerance = concrete_edge_tolerance(section);
    const std::size_t no_tendon = section.tendons.size();
    for (std::size_t k = 0; k < positions.size(); ++k) {
        Status clear = clear_of_ducts(section, "bar", first + k, positions[k], no_tendon, tolerance);
        if (!clear.ok()) return clear;
    }
    return success();
}

Status require_ducts_in_concrete(const ConcreteSection& section, std::size_t first, std::size_t last) {
    const double tolerance = concrete_edge_tolerance(section);
    const std::vector<Tendon>& tendons = section.tendons;
    last = std::min(last, tendons.size());
    for (std::size_t i = first; i < last; ++i) {
        if (!ducted(tendons[i])) {
            Status clear = clear_of_ducts(section, "tendon", i, centre_of(tendons[i]), i, tolerance);
            if (!clear.ok()) return clear;
            continue;
        }
        Status in_outline =
            duct_clear_of(section, i, section.outer, RingSide::Outside, "the outline", tolerance, false);
        if (!in_outline.ok()) return in_outline;
        for (std::size_t h = 0; h < section.holes.size(); ++h) {
            Status clear = duct_clear_of(section, i, section.holes[h], RingSide::Inside, "hole " + std::to_string(h),
                                         tolerance, false);
            if (!clear.ok()) return clear;
        }
        // Against every other duct once: those before the range, and those after i.
        for (std::size_t j = 0; j < tendons.size(); ++j) {
            if (j == i || (j >= first && j < i) || !ducted(tendons[j])) continue;
            const Tendon& a = tendons[std::min(i, j)];
            const Tendon& b = tendons[std::max(i, j)];
            const double apart = std::hypot(b.x - a.x, b.y - a.y);
            const double needed = 0.5 * (a.duct_dia + b.duct_dia);
            if (apart >= needed - tolerance) continue;
            return engine_error(EngineErrorKind::UnsupportedOperation,
                                "the ducts of tendons " + std::to_string(std::min(i, j)) + " and " +
                                    std::to_string(std::max(i, j)) + " overlap: bores " + plain_decimal(a.duct_dia) +
                                    " and " + plain_decimal(b.duct_dia) + " at " + position_text(centre_of(a)) +
                                    " and " + position_text(centre_of(b)) + " need their centres " +
                                    plain_decimal(needed) + " mm apart, not " + plain_decimal(apart) +
                                    "; move the tendons apart or reduce the bores");
        }
        // The steel it would swallow: every bar and every strand without a bore (one
        // with a bore meets this duct in the overlap above).
        for (std::size_t b = 0; b < section.bars.size(); ++b) {
            const Point p{section.bars[b].x, section.bars[b].y};
            if (Status clear = clear_of_bore("bar", b, p, i, tendons[i], tolerance); !clear.ok()) return clear;
        }
        for (std::size_t j = 0; j < tendons.size(); ++j) {
            if (j == i || ducted(tendons[j])) continue;
            Status clear = clear_of_bore("tendon", j, centre_of(tendons[j]), i, tendons[i], tolerance);
            if (!clear.ok()) return clear;
        }
    }
    return success();
}

Status require_void_clear_of_steel(const ConcreteSection& section, std::span<const Point> hole) {
    const double tolerance = concrete_edge_tolerance(section);
    for (std::size_t i = 0; i < section.bars.size(); ++i) {
        const Point p{section.bars[i].x, section.bars[i].y};
        if (beyond_edge(p, hole, RingSide::Inside, tolerance)) return outside("bar", i, p, "in the new hole");
    }
    for (std::size_t i = 0; i < section.tendons.size(); ++i) {
        Status clear = duct_clear_of(section, i, hole, RingSide::Inside, "the new hole", tolerance, true);
        if (!clear.ok()) return clear;
    }
    return success();
}

}  // namespace korval
