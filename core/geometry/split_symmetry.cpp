#include "split_symmetry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "clipper_adapter.hpp"
#include "exact_range.hpp"
#include "measures.hpp"
#include "planar.hpp"
#include "predicates.hpp"
#include "region.hpp"
#include "text.hpp"
#include "transforms.hpp"

namespace korval {

namespace {

// Points closer than this (mm) define no line.
constexpr double min_split_length = 1e-12;

EngineError non_finite_coordinate() {
    return engine_error(EngineErrorKind::DegeneratePolygon, "non-finite coordinate");
}

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

std::optional<Geometry> region_or_none(Result<Geometry> region) {
    if (!region.ok()) return std::nullopt;
    return std::move(region).value();
}

// Half the side of the square, centred on `mid` and aligned with (u, n), that
// covers the box: the reach the two half-plane rectangles need to hold all of it.
double reach_to_cover(const Bounds& box, Point mid, Point u, Point n) {
    double reach = 0.0;
    for (Point corner : {Point{box.xmin, box.ymin}, Point{box.xmax, box.ymin},
                         Point{box.xmax, box.ymax}, Point{box.xmin, box.ymax}}) {
        const double dx = corner.x - mid.x;
        const double dy = corner.y - mid.y;
        reach = std::max({reach, std::fabs(dx * u.x + dy * u.y), std::fabs(dx * n.x + dy * n.y)});
    }
    return reach;
}

// Whether a cut rectangle, with the region's box, spans beyond the exact range.
bool cut_beyond_exact_range(const Bounds& box, const Polygon& left, const Polygon& right) {
    Bounds joint = box;
    add_bounds(joint, bounds_of(left.exterior));
    add_bounds(joint, bounds_of(right.exterior));
    return exact_range_violation(joint).has_value();
}

// +1 when every corner of the box lies strictly left of the line from p1 to p2, -1
// when every corner lies strictly right of it, 0 when the line meets the box.
int side_of_box(const Bounds& box, Point p1, Point p2) {
    int left = 0, right = 0;
    for (Point corner : {Point{box.xmin, box.ymin}, Point{box.xmax, box.ymin},
                         Point{box.xmax, box.ymax}, Point{box.xmin, box.ymax}}) {
        const double turn = orient2d(p1, p2, corner);
        left += turn > 0.0;
        right += turn < 0.0;
    }
    return left == 4 ? 1 : right == 4 ? -1 : 0;
}

// One UTF-8 sequence at `i`: its code point and length, or length 0 when invalid.
struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;
};

Decoded decode_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return {};
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return Decoded{cp, length};
}

// The Unicode White_Space characters.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const Decoded first = decode_at(text, 0);
        if (first.length == 0 || !is_white_space(first.code_point)) break;
        text.remove_prefix(first.length);
    }
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        const Decoded last = decode_at(text, start);
        if (last.length != text.size() - start || !is_white_space(last.code_point)) break;
        text.remove_suffix(last.length);
    }
    return text;
}

AffineMap step_map(SymmetryAxis step) {
    return step == SymmetryAxis::FlipY ? AffineMap{1.0, 0.0, 0.0, 0.0, -1.0, 0.0}
                                       : AffineMap{-1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
}

}  // namespace

Polygon split_half_plane(Point mid, Point u, Point n, double reach, double side) {
    const Point a{mid.x - reach * u.x, mid.y - reach * u.y};
    const Point b{mid.x + reach * u.x, mid.y + reach * u.y};
    const Point c{b.x + side * reach * n.x, b.y + side * reach * n.y};
    const Point d{a.x + side * reach * n.x, a.y + side * reach * n.y};
    return Polygon{Ring{a, b, c, d, a}, {}};
}

Result<SplitResult> split_geometry(const Geometry& geometry, Point p1, Point p2) {
    if (!finite(p1) || !finite(p2)) return non_finite_coordinate();
    const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    if (!std::isfinite(length)) return non_finite_coordinate();
    if (length <= min_split_length) {
        return SplitResult{region_or_none(geometry_from_overlay(geometry.polygons)), std::nullopt};
    }

    const Point u{(p2.x - p1.x) / length, (p2.y - p1.y) / length};
    const Point n{-u.y, u.x};
    const Bounds box = exterior_bounds(geometry.polygons);
    const double diagonal = std::max(std::hypot(box.xmax - box.xmin, box.ymax - box.ymin), 1.0);
    const Point mid{(p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0};
    double reach = 10.0 * (std::fabs(p1.x) + std::fabs(p1.y) + std::fabs(p2.x) + std::fabs(p2.y) + 1.0) +
                   10.0 * diagonal;
    // That reach is measured from the origin: a region far from both the origin
    // and the line points would fall outside both rectangles and be lost. Such a
    // region gets twice the reach that covers its box, so that the rounding of the
    // rectangle corners cannot shave it.
    const double needed = reach_to_cover(box, mid, u, n);
    if (!(reach >= needed)) reach = 2.0 * needed + diagonal;

    Polygon left_rectangle = split_half_plane(mid, u, n, reach, 1.0);
    Polygon right_rectangle = split_half_plane(mid, u, n, reach, -1.0);
    if (cut_beyond_exact_range(box, left_rectangle, right_rectangle)) {
        // Far from the origin, or from the line points, rectangles of that reach
        // would snap the region onto a grid far coarser than its own. A region on
        // one side of the line is that side whole; a region that the line crosses
        // is cut by rectangles centred on it, just large enough to cover it.
        const int side = side_of_box(box, p1, p2);
        if (side != 0) {
            std::optional<Geometry> whole = region_or_none(geometry_from_overlay(geometry.polygons));
            return side > 0 ? SplitResult{std::move(whole), std::nullopt} : SplitResult{std::nullopt, std::move(whole)};
        }
        const Point centre{box.xmin / 2.0 + box.xmax / 2.0, box.ymin / 2.0 + box.ymax / 2.0};
        const double along = (centre.x - p1.x) * u.x + (centre.y - p1.y) * u.y;
        const Point foot{p1.x + along * u.x, p1.y + along * u.y};
        const double cover = 2.0 * reach_to_cover(box, foot, u, n) + diagonal;
        left_rectangle = split_half_plane(foot, u, n, cover, 1.0);
        right_rectangle = split_half_plane(foot, u, n, cover, -1.0);
    }
    if (!all_coordinates_finite(left_rectangle.exterior) ||
        !all_coordinates_finite(right_rectangle.exterior)) {
        return non_finite_coordinate();
    }
    auto side = [&](const Polygon& rectangle) {
        return region_or_none(geometry_from_overlay(
            polygon_boolean(geometry.polygons, std::span(&rectangle, 1), BooleanOp::Intersection)));
    };
    SplitResult result;
    result.left = side(left_rectangle);
    result.right = side(right_rectangle);
    return result;
}

Result<SymmetryAxes> parse_symetrie(std::string_view text) {
    std::string word(trim_white_space(text));
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (word == "y") return SymmetryAxes::Y;
    if (word == "z") return SymmetryAxes::Z;
    if (word == "yz" || word == "zy") return SymmetryAxes::YZ;
    return engine_error(EngineErrorKind::UnsupportedOperation,
                        "unknown SYMETRIE " + quoted(word) + " (expected Y, Z, or YZ)");
}

std::span<const SymmetryAxis> symmetry_steps(SymmetryAxes axes) {
    static constexpr std::array<SymmetryAxis, 1> flip_y{SymmetryAxis::FlipY};
    static constexpr std::array<SymmetryAxis, 1> flip_x{SymmetryAxis::FlipX};
    static constexpr std::array<SymmetryAxis, 2> both{SymmetryAxis::FlipX, SymmetryAxis::FlipY};
    switch (axes) {
        case SymmetryAxes::Y: return flip_y;
        case SymmetryAxes::Z: return flip_x;
        case SymmetryAxes::YZ: return both;
    }
    panic("unknown symmetry axes");
}

Result<Geometry> geometry_complete_symmetry(const Geometry& geometry,
                                            std::span<const SymmetryAxis> steps) {
    Geometry current = geometry;
    for (SymmetryAxis step : steps) {
        Result<Geometry> mirrored = affine_transform_geometry(current, step_map(step));
        if (!mirrored.ok()) return std::move(mirrored).error();
        Result<Geometry> united = geometry_from_overlay(
            polygon_boolean(current.polygons, mirrored->polygons, BooleanOp::Union));
        if (!united.ok()) return std::move(united).error();
        current = std::move(united).value();
    }
    return current;
}

Result<Geometry> complete_symmetry(const Geometry& geometry, std::string_view sym) {
    Result<SymmetryAxes> axes = parse_symetrie(sym);
    if (!axes.ok()) return std::move(axes).error();
    return geometry_complete_symmetry(geometry, symmetry_steps(*axes));
}

}  // namespace korval
