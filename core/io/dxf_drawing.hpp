// The drawing as the reader decodes it: the unit code of the header and the
// model-space entities of the entity section, in file order, coordinates in
// drawing units. Entities in paper space (flagged so by group 67, owned by a
// paper-space block record, or, for the sheet layouts other than the active one,
// defined in a paper-space block) belong to a sheet layout, not to the section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"
#include "io/dxf_failure.hpp"

namespace korval {

struct DxfVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;  // of the segment to the next vertex: tan(included angle / 4), > 0 counter-clockwise
};

struct DxfLine {
    Point start;
    Point end;
};

struct DxfCircle {
    Point centre;
    double radius = 0.0;
};

struct DxfArc {
    Point centre;
    double radius = 0.0;
    double start_deg = 0.0;  // counter-clockwise from +x
    double end_deg = 0.0;
};

// LWPOLYLINE, or POLYLINE with its VERTEX entities.
struct DxfPolyline {
    std::vector<DxfVertex> vertices;
    bool closed = false;  // flags bit 0
};

struct DxfSpline {
    std::int64_t degree = 0;  // as written; may be anything
    bool closed = false;      // flags bit 0
    std::vector<double> knots;
    std::vector<double> weights;  // empty for a non-rational spline
    std::vector<Point> control;
    std::vector<Point> fit;
    // Curve directions at the first and last fit point; absent when not written.
    std::optional<Point> start_tangent;
    std::optional<Point> end_tangent;
};

enum class DxfEntityKind : std::uint8_t { Line, Circle, Arc, LwPolyline, Polyline, Spline };

std::string_view dxf_entity_name(DxfEntityKind kind);  // "LINE", "LWPOLYLINE", ...

struct DxfEntity {
    DxfEntityKind kind = DxfEntityKind::Line;
    std::string layer;  // UTF-8
    DxfPosition where;
    // Drawn in object coordinates with the extrusion direction (0, 0, -1), whose
    // x axis is the world's -x: the points are mirrored in x once flattened.
    bool mirrored = false;
    std::variant<DxfLine, DxfCircle, DxfArc, DxfPolyline, DxfSpline> shape;
};

// Entity kinds that can carry section geometry but are not read: the import
// reports them instead of dropping them unseen. Text, dimensions and points carry
// none and are passed over silently.
enum class DxfSkippedKind : std::uint8_t { Ellipse, Insert, Hatch, Solid, Region, Face3d, Mline };

inline constexpr DxfSkippedKind dxf_skipped_kinds[] = {
    DxfSkippedKind::Ellipse, DxfSkippedKind::Insert, DxfSkippedKind::Hatch, DxfSkippedKind::Solid,
    DxfSkippedKind::Region,  DxfSkippedKind::Face3d, DxfSkippedKind::Mline};

std::string_view dxf_skipped_name(DxfSkippedKind kind);  // "ELLIPSE", "3DFACE", ...

struct DxfSkippedEntity {
    DxfSkippedKind kind = DxfSkippedKind::Ellipse;
    std::string layer;  // UTF-8
};

struct DxfDrawing {
    int insunits = 0;  // $INSUNITS, 0 (unitless) when absent or outside 0 to 24
    std::vector<DxfEntity> entities;
    std::vector<DxfSkippedEntity> skipped;  // in file order
    // Entities of the kinds read above, on every sheet layout: not read, a sheet layout is no section.
    std::size_t paper_space_entities = 0;
};

// Loads a drawing held in memory: text DXF (ASCII, UTF-8 with or without a
// byte-order mark, UTF-16 with a byte-order mark, a legacy code page), binary
// DXF or DXB, told apart by the start of the data.
Result<DxfDrawing> load_dxf_drawing(std::string_view bytes);

// Reads the whole file at `path`, then loads it as above. A file that cannot be
// read fails with the operating system's text for the cause.
Result<DxfDrawing> load_dxf_drawing_file(const std::string& path);

// The stages behind load_dxf_drawing, one per file format.
class DxfGroupReader;
class DxfTextDecoder;
Result<DxfDrawing> decode_dxf_groups(DxfGroupReader& groups, DxfTextDecoder& decoder);
Result<DxfDrawing> decode_dxb(std::string_view bytes);  // the whole file, sentinel included

}  // namespace korval
