// The drawing as the reader decodes it: the unit code of the header and the
// supported entities of the entity section, in file order, coordinates in
// drawing units.
#pragma once

#include <cstdint>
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
    std::vector<double> knots;
    std::vector<double> weights;  // empty for a non-rational spline
    std::vector<Point> control;
    std::vector<Point> fit;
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

struct DxfDrawing {
    int insunits = 0;  // $INSUNITS, 0 (unitless) when absent or outside 0 to 24
    std::vector<DxfEntity> entities;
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
