// DXB, the binary drawing-interchange subset: a sentinel, then items, each a type
// byte and its data, little-endian.
//
// Data kinds: w is a 16-bit integer; in integer mode (the initial mode) n is a
// 16-bit integer times the current scale factor, u a 32-bit integer in units of
// 1/65536 and a an angle as a 32-bit integer in millionths of a degree; in
// floating-point mode n, u and a are doubles (a in degrees). The scale factor is
// always a double. Polylines are an item 19, vertex items, and an item 17; a
// bulge item applies to the vertex that follows it. DXB has no header, so its
// unit is always unitless.
#include <cstring>

#include "io/dxf_drawing.hpp"
#include "io/dxf_strings.hpp"

namespace korval {

namespace {

// The decoder passes over the sentinel without reading it, since parsing starts at this offset, so
// data of 19 bytes or fewer yields an empty drawing.
constexpr std::size_t sentinel_size = 19;

// Type bytes that read_item handles; any other value fails the load with "unknown DXB item type"
// and the number.
enum Item : unsigned char {
    end_of_file = 0,
    line = 1,
    point = 2,
    circle = 3,
    arc = 8,
    trace = 9,
    solid = 11,
    seqend = 17,
    polyline = 19,
    vertex = 20,
    line3d = 21,
    face3d = 22,
    scale_factor = 128,
    new_layer = 129,
    line_extension = 130,
    trace_extension = 131,
    block_base = 132,
    bulge = 133,
    width = 134,
    number_mode = 135,
    new_color = 136,
    line3d_extension = 137,
};

// Reads the items in one forward pass, where earlier items set state that later ones use: number
// mode, scale factor, current layer, last line end and the open polyline.
class DxbDecoder {
public:
    explicit DxbDecoder(std::string_view data) : data_(data), offset_(sentinel_size) {}

    // The loop stops at an end_of_file item or at the end of the data, and in both cases an open
    // polyline is still emitted; the first item that fails aborts the whole load.
    Result<DxfDrawing> run() {
        while (offset_ < data_.size()) {
            item_start_ = offset_;
            const auto type = static_cast<unsigned char>(data_[offset_++]);
            if (type == end_of_file) break;
            if (Status s = read_item(type); !s) return std::move(s).error();
        }
        if (Status s = finish_polyline(); !s) return std::move(s).error();
        return std::move(drawing_);
    }

private:
    // Errors point at the item's type byte, not at the byte where reading ran out.
    DxfPosition here() const { return {DxfPosition::Unit::ByteOffset, item_start_}; }

    EngineError cut_short() const {
        return dxf_load_failure(here(), "DXB item is cut short by the end of the file");
    }

    // Little-endian, taken from the last byte down, so 0x34 0x12 gives 0x1234; on too few bytes
    // offset_ is left unchanged.
    bool raw(std::size_t size, std::uint64_t& bits) {
        if (data_.size() - offset_ < size) return false;
        bits = 0;
        for (std::size_t k = size; k-- > 0;)
            bits = (bits << 8) | static_cast<unsigned char>(data_[offset_ + k]);
        offset_ += size;
        return true;
    }

    // The eight bytes are copied as the bit pattern of a double.
    bool read_double(double& value) {
        std::uint64_t bits;
        if (!raw(8, bits)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

    // Sign-extended: bytes 0xFF 0xFF give -1.
    bool read_w(std::int64_t& value) {
        std::uint64_t bits;
        if (!raw(2, bits)) return false;
        value = static_cast<std::int16_t>(bits);
        return true;
    }

    // An n, u or a value: `divisor` turns the integer-mode form into the value.
    bool read_number(double& value, int integer_bytes, double divisor, bool scaled) {
        // In floating-point mode the double is used as read, neither divided nor multiplied by the
        // scale factor.
        if (floating_) return read_double(value);
        std::uint64_t bits;
        if (!raw(integer_bytes, bits)) return false;
        double integer =
            integer_bytes == 2 ? static_cast<std::int16_t>(bits) : static_cast<std::int32_t>(bits);
        // Example: n bytes 0xFE 0xFF are -2, and with scale 2.5 the value is -5.0.
        value = integer / divisor;
        if (scaled) value *= scale_;
        return true;
    }

    // A failure part-way leaves the earlier values read and offset_ advanced, but every caller
    // then fails the load.
    bool read_n(double* values, int count) {
        for (int k = 0; k < count; ++k) {
            if (!read_number(values[k], 2, 1.0, true)) return false;
        }
        return true;
    }

    // The current layer's name as UTF-8, decoded once per layer item.
    Status decode_layer() {
        // Decoding waits for the first entity or reported shape on the layer, so a layer name that
        // nothing uses is never decoded and cannot fail the load.
        if (has_layer_) return success();
        Result<std::string> name = text_.decode(layer_raw_, layer_where_);
        if (!name) return std::move(name).error();
        layer_ = std::move(*name);
        has_layer_ = true;
        return success();
    }

    // Each entity takes the current layer and the position passed in; for a polyline that is the
    // position of the item 19 that opened it.
    Status add(DxfEntityKind kind, std::variant<DxfLine, DxfCircle, DxfArc, DxfPolyline, DxfSpline> shape,
               const DxfPosition& where) {
        if (Status s = decode_layer(); !s) return s;
        DxfEntity entity;
        entity.kind = kind;
        entity.layer = layer_;
        entity.where = where;
        entity.shape = std::move(shape);
        drawing_.entities.push_back(std::move(entity));
        return success();
    }

    // The polyline is emitted even with no vertices, as when an item 19 is followed directly by an
    // item 17.
    Status finish_polyline() {
        if (!in_polyline_) return success();
        in_polyline_ = false;
        return add(DxfEntityKind::Polyline, std::move(polyline_), polyline_where_);
    }

    // Twelve slots hold the largest count skipped, the twelve n values of a 3D face.
    Status skip_n(int count) {
        double values[12];
        return read_n(values, count) ? success() : Status(cut_short());
    }

    // A filled shape the import does not read: its data passed over, the entity reported.
    Status skip_reported(DxfSkippedKind kind, int count) {
        if (Status s = skip_n(count); !s) return s;
        if (Status s = decode_layer(); !s) return s;
        // The shape is recorded in skipped, in file order, under the current layer.
        drawing_.skipped.push_back({kind, layer_});
        return success();
    }

    Status read_item(unsigned char type) {
        // Any item but a vertex or a bulge ends an open polyline.
        if (in_polyline_ && type != vertex && type != bulge && type != width) {
            if (Status s = finish_polyline(); !s) return s;
            if (type == seqend) return success();
        }
        double v[6];
        switch (type) {
            case line:
            case line3d: {
                // A 3D line has x, y and z for each end; the z values v[2] and v[5] are dropped.
                const int count = type == line ? 4 : 6;
                if (!read_n(v, count)) return cut_short();
                const Point to = type == line ? Point{v[2], v[3]} : Point{v[3], v[4]};
                // Kept so that a later line extension starts here.
                last_end_ = to;
                has_last_end_ = true;
                return add(DxfEntityKind::Line, DxfLine{{v[0], v[1]}, to}, here());
            }
            case line_extension:
            case line3d_extension: {
                // An extension draws from the last line end to the new point; a 3D extension's z
                // is read and dropped.
                if (!read_n(v, type == line_extension ? 2 : 3)) return cut_short();
                const Point to{v[0], v[1]};
                const Point from = last_end_;
                const bool drawn = has_last_end_;
                last_end_ = to;
                has_last_end_ = true;
                // Without an earlier line end, the point only becomes the start for the next
                // extension.
                if (!drawn) return success();  // nothing to extend
                return add(DxfEntityKind::Line, DxfLine{from, to}, here());
            }
            case circle:
                if (!read_n(v, 3)) return cut_short();
                return add(DxfEntityKind::Circle, DxfCircle{{v[0], v[1]}, v[2]}, here());
            case arc:
                // Angles are a values: in integer mode, four bytes in millionths of a degree, not
                // scaled, so 90000000 gives 90 degrees.
                if (!read_n(v, 3) || !read_number(v[3], 4, 1e6, false) || !read_number(v[4], 4, 1e6, false)) {
                    return cut_short();
                }
                return add(DxfEntityKind::Arc, DxfArc{{v[0], v[1]}, v[2], v[3], v[4]}, here());
            case polyline: {
                std::int64_t closure;
                if (!read_w(closure)) return cut_short();
                in_polyline_ = true;
                polyline_ = DxfPolyline{};
                // Only bit 0 of the w word is kept, and a new polyline starts with no pending
                // bulge.
                polyline_.closed = (closure & 1) != 0;
                polyline_where_ = here();
                pending_bulge_ = 0.0;
                return success();
            }
            case vertex:
                if (!read_n(v, 2)) return cut_short();
                // A vertex outside a polyline is read and discarded; the pending bulge goes to
                // this vertex and is then reset.
                if (in_polyline_) polyline_.vertices.push_back({v[0], v[1], pending_bulge_});
                pending_bulge_ = 0.0;
                return success();
            case bulge:
                // A u value: in integer mode, 32768 over 65536 gives a bulge of 0.5.
                if (!read_number(pending_bulge_, 4, 65536.0, false)) return cut_short();
                return success();
            case seqend: return success();
            case point:
            // Points and block bases carry no section geometry, so their two n values are passed
            // over without a report, as are widths, traces and trace extensions.
            case block_base: return skip_n(2);
            case width: return skip_n(2);
            case trace_extension: return skip_n(4);
            case trace: return skip_n(8);
            case solid: return skip_reported(DxfSkippedKind::Solid, 8);
            case face3d: return skip_reported(DxfSkippedKind::Face3d, 12);
            case scale_factor:
                // This affects only the n values read after it.
                if (!read_double(scale_)) return cut_short();
                return success();
            case number_mode: {
                std::int64_t mode;
                if (!read_w(mode)) return cut_short();
                // Any nonzero w selects floating-point mode, and zero returns to integer mode.
                floating_ = mode != 0;
                return success();
            }
            case new_color: {
                std::int64_t color;
                // The colour is read and discarded.
                return read_w(color) ? success() : Status(cut_short());
            }
            case new_layer: {
                // The name runs to the next NUL byte, which is consumed; it is kept raw until
                // decode_layer needs it.
                std::size_t nul = data_.find('\0', offset_);
                if (nul == std::string_view::npos) return cut_short();
                layer_raw_ = data_.substr(offset_, nul - offset_);
                layer_where_ = here();
                has_layer_ = false;
                offset_ = nul + 1;
                return success();
            }
            default: break;
        }
        return dxf_load_failure(here(), "unknown DXB item type " + std::to_string(type));
    }

    std::string_view data_;
    std::size_t offset_;
    std::size_t item_start_ = 0;
    DxfDrawing drawing_;
    DxfTextDecoder text_;
    bool floating_ = false;
    double scale_ = 1.0;
    // Entities before any layer item are on layer "0", and layer_where_ then keeps its default
    // position.
    std::string_view layer_raw_ = "0";
    DxfPosition layer_where_;
    std::string layer_;
    bool has_layer_ = false;
    // Meaningful only while has_last_end_ is set.
    Point last_end_;
    bool has_last_end_ = false;
    bool in_polyline_ = false;
    DxfPolyline polyline_;
    DxfPosition polyline_where_;
    // In file units, already divided by 65536 in integer mode.
    double pending_bulge_ = 0.0;
};

}  // namespace

// `bytes` must include the sentinel, which the decoder skips by size.
Result<DxfDrawing> decode_dxb(std::string_view bytes) {
    return DxbDecoder(bytes).run();
}

}  // namespace korval
