// Sections, header variables and entities of a DXF group stream.
#include <algorithm>
#include <cmath>
#include <optional>

#include "io/dxf_drawing.hpp"
#include "io/dxf_groups.hpp"
#include "io/dxf_strings.hpp"

namespace korval {

std::string_view dxf_entity_name(DxfEntityKind kind) {
    switch (kind) {
        case DxfEntityKind::Line: return "LINE";
        case DxfEntityKind::Circle: return "CIRCLE";
        case DxfEntityKind::Arc: return "ARC";
        case DxfEntityKind::LwPolyline: return "LWPOLYLINE";
        case DxfEntityKind::Polyline: return "POLYLINE";
        case DxfEntityKind::Spline: return "SPLINE";
    }
    return "?";
}

namespace {

constexpr int code_entity = 0;
constexpr int code_name = 2;
constexpr int code_layer = 8;
constexpr int code_variable = 9;
constexpr int code_comment = 999;

constexpr DxfEntityKind supported_kinds[] = {DxfEntityKind::Line,     DxfEntityKind::Circle,
                                             DxfEntityKind::Arc,      DxfEntityKind::LwPolyline,
                                             DxfEntityKind::Polyline, DxfEntityKind::Spline};

// POLYLINE flags that make it a 3D polyline, a polygon mesh or a polyface mesh,
// all drawn in world coordinates.
constexpr std::int64_t polyline_not_2d = 8 | 16 | 64;

// The current group of a reader, one group at a time.
class GroupCursor {
public:
    explicit GroupCursor(DxfGroupReader& reader) : reader_(reader) {}

    Status advance() {
        Result<bool> read = reader_.next(group_);
        if (!read) return std::move(read).error();
        at_end_ = !*read;
        return success();
    }
    bool at_end() const { return at_end_; }
    const DxfGroup& group() const { return group_; }
    bool at(int code, std::string_view keyword) const {
        return !at_end_ && group_.code == code && group_keyword(group_) == keyword;
    }

private:
    DxfGroupReader& reader_;
    DxfGroup group_;
    bool at_end_ = false;
};

// Field values of one entity as its groups arrive.
struct EntityFields {
    std::string_view layer = "0";  // the layer of an entity that names none
    DxfPosition layer_where;
    double extrusion[3] = {0.0, 0.0, 1.0};
    std::int64_t flags = 0;
    DxfLine line;
    DxfArc arc;
    DxfPolyline polyline;
    DxfSpline spline;
};

class SectionDecoder {
public:
    SectionDecoder(DxfGroupReader& reader, DxfTextDecoder& text) : cursor_(reader), text_(text) {}

    Result<DxfDrawing> run() {
        if (Status s = cursor_.advance(); !s) return std::move(s).error();
        while (!cursor_.at_end()) {
            const DxfGroup& group = cursor_.group();
            if (group.code == code_comment) {
                if (Status s = cursor_.advance(); !s) return std::move(s).error();
                continue;
            }
            if (cursor_.at(code_entity, "EOF")) break;  // anything after it is not read
            if (!cursor_.at(code_entity, "SECTION")) {
                return dxf_load_failure(group.where, "expected SECTION or EOF, found " + describe(group));
            }
            if (Status s = read_section(); !s) return std::move(s).error();
        }
        return std::move(drawing_);
    }

private:
    // A section name as messages show it: a plain word as it is, anything else
    // (bytes that are not UTF-8 included) as a quoted excerpt.
    static std::string shown_section_name(std::string_view name) {
        const bool plain = !name.empty() && name.size() <= 60 &&
                           std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
        return plain ? std::string(name) : dxf_quoted_excerpt(name);
    }

    static std::string describe(const DxfGroup& group) {
        std::string text = "group code " + std::to_string(group.code);
        if (group.type == DxfGroup::Type::Text) text += " " + dxf_quoted_excerpt(trim_blanks(group.text));
        return text;
    }

    Status read_section() {
        const DxfPosition start = cursor_.group().where;
        if (Status s = cursor_.advance(); !s) return s;
        if (cursor_.at_end())
            return dxf_load_failure(start, "SECTION without a name (the file is cut short)");
        if (cursor_.group().code != code_name) {
            return dxf_load_failure(cursor_.group().where,
                                    "expected a section name, found " + describe(cursor_.group()));
        }
        const std::string name(group_keyword(cursor_.group()));
        section_ = shown_section_name(name);
        section_start_ = start;
        if (Status s = cursor_.advance(); !s) return s;
        if (name == "HEADER") return read_header();
        if (name == "ENTITIES") return read_entities();
        return skip_section();  // block definitions and tables are not read
    }

    // Fails at the end of the data: every section must end with ENDSEC.
    Status check_not_at_end() const {
        if (!cursor_.at_end()) return success();
        return dxf_load_failure(section_start_,
                                "the " + section_ + " section has no ENDSEC (the file is cut short)");
    }

    Status skip_section() {
        while (true) {
            if (Status s = check_not_at_end(); !s) return s;
            bool last = cursor_.at(code_entity, "ENDSEC");
            if (Status s = cursor_.advance(); !s) return s;
            if (last) return success();
        }
    }

    Status read_header() {
        std::string_view variable;
        std::string_view acadver;
        std::string_view codepage;
        while (true) {
            if (Status s = check_not_at_end(); !s) return s;
            const DxfGroup& group = cursor_.group();
            if (group.code == code_entity) {
                if (!cursor_.at(code_entity, "ENDSEC")) {
                    return dxf_load_failure(group.where,
                                            "unexpected " + describe(group) + " in the HEADER section");
                }
                if (Status s = cursor_.advance(); !s) return s;
                break;
            }
            if (group.code == code_variable) {
                variable = group_keyword(group);
            } else if (variable == "$INSUNITS" && group.code == 70) {
                Result<std::int64_t> code = group_integer(group);
                if (!code) return std::move(code).error();
                drawing_.insunits = *code >= 0 && *code <= 24 ? static_cast<int>(*code) : 0;
            } else if (variable == "$ACADVER" && group.code == 1) {
                acadver = group.text;
            } else if (variable == "$DWGCODEPAGE" && group.code == 3) {
                codepage = group.text;
            }
            if (Status s = cursor_.advance(); !s) return s;
        }
        text_.configure(acadver, codepage);
        has_last_layer_ = false;  // a header after entities changes how later names decode
        return success();
    }

    Status read_entities() {
        while (true) {
            if (Status s = check_not_at_end(); !s) return s;
            const DxfGroup& group = cursor_.group();
            if (group.code == code_comment) {
                if (Status s = cursor_.advance(); !s) return s;
                continue;
            }
            if (group.code != code_entity) {
                return dxf_load_failure(group.where, "expected an entity, found " + describe(group));
            }
            if (cursor_.at(code_entity, "ENDSEC")) return cursor_.advance();
            if (Status s = read_entity(); !s) return s;
        }
    }

    // Reads the groups of one entity up to the next group 0, handing each to
    // `take`, which may fail.
    template <class Take>
    Status read_body(Take&& take) {
        while (true) {
            if (Status s = cursor_.advance(); !s) return s;
            if (cursor_.at_end() || cursor_.group().code == code_entity) return success();
            if (Status s = take(cursor_.group()); !s) return s;
        }
    }

    Status read_entity() {
        const std::string_view word = group_keyword(cursor_.group());
        const DxfPosition start = cursor_.group().where;
        std::optional<DxfEntityKind> found;
        for (DxfEntityKind candidate : supported_kinds) {
            if (word == dxf_entity_name(candidate)) found = candidate;
        }
        if (!found) return read_body([](const DxfGroup&) { return success(); });  // skipped
        const DxfEntityKind kind = *found;

        EntityFields fields;
        fields.layer_where = start;
        Status body = read_body([&](const DxfGroup& group) { return take_field(kind, group, fields); });
        if (!body) return body;
        if (kind == DxfEntityKind::Polyline) {
            if (Status s = read_vertices(fields.polyline); !s) return s;
        }
        return add_entity(kind, start, fields);
    }

    // Real value into `target`.
    static Status set(double& target, const DxfGroup& group) {
        Result<double> value = group_real(group);
        if (!value) return std::move(value).error();
        target = *value;
        return success();
    }

    static Status take_field(DxfEntityKind kind, const DxfGroup& group, EntityFields& f) {
        const int code = group.code;
        if (code == code_layer) {
            f.layer = group.text;
            f.layer_where = group.where;
            return success();
        }
        if (code == 210 || code == 220 || code == 230) return set(f.extrusion[(code - 210) / 10], group);
        if (code == 70 && (kind == DxfEntityKind::LwPolyline || kind == DxfEntityKind::Polyline)) {
            Result<std::int64_t> flags = group_integer(group);
            if (!flags) return std::move(flags).error();
            f.flags = *flags;
            return success();
        }
        switch (kind) {
            case DxfEntityKind::Line:
                if (code == 10) return set(f.line.start.x, group);
                if (code == 20) return set(f.line.start.y, group);
                if (code == 11) return set(f.line.end.x, group);
                if (code == 21) return set(f.line.end.y, group);
                break;
            case DxfEntityKind::Circle:
            case DxfEntityKind::Arc: {
                DxfArc& arc = f.arc;  // a circle's fields are an arc's first three
                if (code == 10) return set(arc.centre.x, group);
                if (code == 20) return set(arc.centre.y, group);
                if (code == 40) return set(arc.radius, group);
                if (kind == DxfEntityKind::Arc && code == 50) return set(arc.start_deg, group);
                if (kind == DxfEntityKind::Arc && code == 51) return set(arc.end_deg, group);
                break;
            }
            case DxfEntityKind::LwPolyline: {
                std::vector<DxfVertex>& vertices = f.polyline.vertices;
                if (code == 10) {
                    vertices.emplace_back();
                    return set(vertices.back().x, group);
                }
                // Values before the first vertex belong to none.
                if (code == 20 && !vertices.empty()) return set(vertices.back().y, group);
                if (code == 42 && !vertices.empty()) return set(vertices.back().bulge, group);
                break;
            }
            case DxfEntityKind::Polyline: break;  // the vertices are separate entities
            case DxfEntityKind::Spline: {
                DxfSpline& spline = f.spline;
                if (code == 71) {
                    Result<std::int64_t> degree = group_integer(group);
                    if (!degree) return std::move(degree).error();
                    spline.degree = *degree;
                    return success();
                }
                if (code == 40) return set(spline.knots.emplace_back(), group);
                if (code == 41) return set(spline.weights.emplace_back(), group);
                if (code == 10) return set(spline.control.emplace_back().x, group);
                if (code == 20 && !spline.control.empty()) return set(spline.control.back().y, group);
                if (code == 11) return set(spline.fit.emplace_back().x, group);
                if (code == 21 && !spline.fit.empty()) return set(spline.fit.back().y, group);
                break;
            }
        }
        return success();
    }

    // The VERTEX entities after a POLYLINE, and the SEQEND that closes them (a
    // missing SEQEND ends the polyline at the next other entity).
    Status read_vertices(DxfPolyline& polyline) {
        while (cursor_.at(code_entity, "VERTEX")) {
            DxfVertex& vertex = polyline.vertices.emplace_back();
            Status s = read_body([&](const DxfGroup& group) {
                if (group.code == 10) return set(vertex.x, group);
                if (group.code == 20) return set(vertex.y, group);
                if (group.code == 42) return set(vertex.bulge, group);
                return success();
            });
            if (!s) return s;
        }
        if (cursor_.at(code_entity, "SEQEND")) {
            return read_body([](const DxfGroup&) { return success(); });
        }
        return success();
    }

    Status add_entity(DxfEntityKind kind, const DxfPosition& start, EntityFields& f) {
        DxfEntity entity;
        entity.kind = kind;
        entity.where = start;
        if (f.layer != last_layer_raw_ || !has_last_layer_) {
            Result<std::string> layer = text_.decode(f.layer, f.layer_where);
            if (!layer) return std::move(layer).error();
            last_layer_ = std::move(*layer);
            last_layer_raw_ = f.layer;
            has_last_layer_ = true;
        }
        entity.layer = last_layer_;
        const bool extruded_down =
            std::fabs(f.extrusion[0]) < 1e-12 && std::fabs(f.extrusion[1]) < 1e-12 && f.extrusion[2] < 0.0;
        switch (kind) {
            case DxfEntityKind::Line: entity.shape = f.line; break;
            case DxfEntityKind::Circle:
                entity.shape = DxfCircle{f.arc.centre, f.arc.radius};
                entity.mirrored = extruded_down;
                break;
            case DxfEntityKind::Arc:
                entity.shape = f.arc;
                entity.mirrored = extruded_down;
                break;
            case DxfEntityKind::LwPolyline:
            case DxfEntityKind::Polyline:
                f.polyline.closed = (f.flags & 1) != 0;
                entity.mirrored =
                    extruded_down && (kind == DxfEntityKind::LwPolyline || (f.flags & polyline_not_2d) == 0);
                entity.shape = std::move(f.polyline);
                break;
            case DxfEntityKind::Spline: entity.shape = std::move(f.spline); break;
        }
        drawing_.entities.push_back(std::move(entity));
        return success();
    }

    GroupCursor cursor_;
    DxfTextDecoder& text_;
    DxfDrawing drawing_;
    std::string section_;
    DxfPosition section_start_;
    std::string_view last_layer_raw_;
    std::string last_layer_;
    bool has_last_layer_ = false;
};

}  // namespace

Result<DxfDrawing> decode_dxf_groups(DxfGroupReader& groups, DxfTextDecoder& decoder) {
    return SectionDecoder(groups, decoder).run();
}

}  // namespace korval
