// Sections, header variables, block records and entities of a DXF group stream.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "io/dxf_drawing.hpp"
#include "io/dxf_groups.hpp"
#include "io/dxf_strings.hpp"
#include "text.hpp"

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

std::string_view dxf_skipped_name(DxfSkippedKind kind) {
    switch (kind) {
        case DxfSkippedKind::Ellipse: return "ELLIPSE";
        case DxfSkippedKind::Insert: return "INSERT";
        case DxfSkippedKind::Hatch: return "HATCH";
        case DxfSkippedKind::Solid: return "SOLID";
        case DxfSkippedKind::Region: return "REGION";
        case DxfSkippedKind::Face3d: return "3DFACE";
        case DxfSkippedKind::Mline: return "MLINE";
    }
    return "?";
}

namespace {

constexpr int code_entity = 0;
constexpr int code_name = 2;
constexpr int code_handle = 5;
constexpr int code_layer = 8;
constexpr int code_variable = 9;
constexpr int code_paper_space = 67;
constexpr int code_group_bracket = 102;  // "{NAME" opens an application group, "}" closes it
constexpr int code_owner = 330;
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

// A handle: up to 16 hexadecimal digits; nothing for any other value.
std::optional<std::uint64_t> handle_of(const DxfGroup& group) {
    const std::string_view text = group_keyword(group);
    const char* last = text.data() + text.size();
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), last, value, 16);
    if (text.empty() || ec != std::errc() || end != last) return std::nullopt;
    return value;
}

// The names of the paper-space blocks and their records: *Paper_Space for the
// active sheet layout, *Paper_Space0, *Paper_Space1, ... for the others; R12
// files name the active one $Paper_Space.
bool names_paper_space(std::string_view name) {
    constexpr std::string_view suffix = "paper_space";
    if (name.size() < suffix.size() + 1 || (name[0] != '*' && name[0] != '$')) return false;
    return ascii_lower(name.substr(1, suffix.size())) == suffix;
}

// The kind of entity that the import reads, by its name; none for any other word.
std::optional<DxfEntityKind> read_kind_named(std::string_view word) {
    for (DxfEntityKind kind : supported_kinds) {
        if (word == dxf_entity_name(kind)) return kind;
    }
    return std::nullopt;
}

// Where an entity was drawn, settled once the whole file is read: the block
// records may come in any section order.
struct Placement {
    bool paper_space = false;              // group 67 other than 0
    std::optional<std::uint64_t> owner;    // the block record that owns it
};

// Field values of one entity as its groups arrive.
struct EntityFields {
    std::string_view layer = "0";  // the layer of an entity that names none
    DxfPosition layer_where;
    Placement placement;
    bool in_application_group = false;  // owners named inside one are reactors
    bool owner_read = false;            // later handles in group 330 refer to other objects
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
        keep_model_space();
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
        if (name == "TABLES") return read_tables();
        if (name == "ENTITIES") return read_entities();
        if (name == "BLOCKS") return read_blocks();
        return skip_section();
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

    // Block definitions are not read, but those of the sheet layouts other than
    // the active one hold their entities (the active one's are in the entity
    // section): those that the import would read in model space are counted, so
    // that a refusal can say where the section was drawn. Only group 0 words and
    // block names are looked at.
    Status read_blocks() {
        bool in_block_header = false;  // between BLOCK and the block's first entity
        bool paper_block = false;
        while (true) {
            if (Status s = check_not_at_end(); !s) return s;
            const DxfGroup& group = cursor_.group();
            if (group.code == code_entity) {
                const std::string_view word = group_keyword(group);
                if (word == "ENDSEC") return cursor_.advance();
                in_block_header = word == "BLOCK";
                if (in_block_header || word == "ENDBLK") {
                    paper_block = false;
                } else if (paper_block && read_kind_named(word)) {
                    ++paper_block_entities_;
                }
            } else if (in_block_header && group.code == code_name) {
                paper_block = names_paper_space(group_keyword(group));
            }
            if (Status s = cursor_.advance(); !s) return s;
        }
    }

    // The handles of the paper-space block records; every other table entry is passed over.
    Status read_tables() {
        bool in_block_record = false;
        bool has_handle = false;
        std::uint64_t handle = 0;
        std::string_view name;
        while (true) {
            if (Status s = check_not_at_end(); !s) return s;
            const DxfGroup& group = cursor_.group();
            if (group.code == code_entity) {
                if (in_block_record && has_handle && names_paper_space(name)) paper_records_.push_back(handle);
                in_block_record = group_keyword(group) == "BLOCK_RECORD";
                has_handle = false;
                name = {};
                if (cursor_.at(code_entity, "ENDSEC")) return cursor_.advance();
            } else if (in_block_record && group.code == code_handle) {
                const std::optional<std::uint64_t> parsed = handle_of(group);
                has_handle = parsed.has_value();
                handle = parsed.value_or(0);
            } else if (in_block_record && group.code == code_name) {
                name = group_keyword(group);
            }
            if (Status s = cursor_.advance(); !s) return s;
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
        const std::optional<DxfEntityKind> found = read_kind_named(word);
        std::optional<DxfSkippedKind> reported;
        for (DxfSkippedKind candidate : dxf_skipped_kinds) {
            if (word == dxf_skipped_name(candidate)) reported = candidate;
        }
        if (!found && !reported) return read_body([](const DxfGroup&) { return success(); });  // passed over

        EntityFields fields;
        fields.layer_where = start;
        Status body = read_body([&](const DxfGroup& group) { return take_field(found, group, fields); });
        if (!body) return body;
        if (reported) return add_skipped(*reported, fields);
        const DxfEntityKind kind = *found;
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

    // The fields of an entity of a supported kind, or only those every entity has
    // (layer and placement) when `kind` is none.
    static Status take_field(std::optional<DxfEntityKind> read_kind, const DxfGroup& group, EntityFields& f) {
        const int code = group.code;
        if (code == code_layer) {
            f.layer = group.text;
            f.layer_where = group.where;
            return success();
        }
        if (code == code_paper_space) {
            Result<std::int64_t> space = group_integer(group);
            if (!space) return std::move(space).error();
            f.placement.paper_space = *space != 0;
            return success();
        }
        if (code == code_group_bracket) {
            f.in_application_group = group_keyword(group).starts_with('{');
            return success();
        }
        if (code == code_owner && !f.in_application_group && !f.owner_read) {
            f.placement.owner = handle_of(group);
            f.owner_read = true;
            return success();
        }
        if (!read_kind) return success();
        const DxfEntityKind kind = *read_kind;
        if (code == 210 || code == 220 || code == 230) return set(f.extrusion[(code - 210) / 10], group);
        if (code == 70 && (kind == DxfEntityKind::LwPolyline || kind == DxfEntityKind::Polyline ||
                           kind == DxfEntityKind::Spline)) {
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
                if (code == 12) return set(spline.start_tangent.emplace().x, group);
                if (code == 22 && spline.start_tangent) return set(spline.start_tangent->y, group);
                if (code == 13) return set(spline.end_tangent.emplace().x, group);
                if (code == 23 && spline.end_tangent) return set(spline.end_tangent->y, group);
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

    // The entity's layer name as UTF-8; entities mostly repeat the previous one.
    Result<std::string> layer_of(const EntityFields& f) {
        if (f.layer != last_layer_raw_ || !has_last_layer_) {
            Result<std::string> layer = text_.decode(f.layer, f.layer_where);
            if (!layer) return std::move(layer).error();
            last_layer_ = std::move(*layer);
            last_layer_raw_ = f.layer;
            has_last_layer_ = true;
        }
        return last_layer_;
    }

    Status add_skipped(DxfSkippedKind kind, const EntityFields& f) {
        Result<std::string> layer = layer_of(f);
        if (!layer) return std::move(layer).error();
        drawing_.skipped.push_back({kind, std::move(*layer)});
        skipped_placements_.push_back(f.placement);
        return success();
    }

    Status add_entity(DxfEntityKind kind, const DxfPosition& start, EntityFields& f) {
        DxfEntity entity;
        entity.kind = kind;
        entity.where = start;
        Result<std::string> layer = layer_of(f);
        if (!layer) return std::move(layer).error();
        entity.layer = std::move(*layer);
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
            case DxfEntityKind::Spline:
                f.spline.closed = (f.flags & 1) != 0;
                entity.shape = std::move(f.spline);
                break;
        }
        drawing_.entities.push_back(std::move(entity));
        entity_placements_.push_back(f.placement);
        return success();
    }

    bool in_paper_space(const Placement& placement) const {
        if (placement.paper_space) return true;
        return placement.owner &&
               std::binary_search(paper_records_.begin(), paper_records_.end(), *placement.owner);
    }

    // Drops the entities of paper space, with the placements kept beside them.
    template <class Item>
    void drop_paper_space(std::vector<Item>& items, const std::vector<Placement>& placements) const {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (in_paper_space(placements[i])) continue;
            if (kept != i) items[kept] = std::move(items[i]);
            ++kept;
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    }

    // Counts, over every sheet layout, the entities of the kinds read in model space.
    void keep_model_space() {
        std::sort(paper_records_.begin(), paper_records_.end());
        const std::size_t met = drawing_.entities.size();
        drop_paper_space(drawing_.entities, entity_placements_);
        drop_paper_space(drawing_.skipped, skipped_placements_);
        drawing_.paper_space_entities = met - drawing_.entities.size() + paper_block_entities_;
    }

    GroupCursor cursor_;
    DxfTextDecoder& text_;
    DxfDrawing drawing_;
    std::string section_;
    DxfPosition section_start_;
    std::string_view last_layer_raw_;
    std::string last_layer_;
    bool has_last_layer_ = false;
    std::vector<std::uint64_t> paper_records_;   // handles of the paper-space block records
    std::size_t paper_block_entities_ = 0;       // read kinds in the blocks of the other sheet layouts
    std::vector<Placement> entity_placements_;   // one per entity of the drawing
    std::vector<Placement> skipped_placements_;  // one per skipped entity
};

}  // namespace

Result<DxfDrawing> decode_dxf_groups(DxfGroupReader& groups, DxfTextDecoder& decoder) {
    return SectionDecoder(groups, decoder).run();
}

}  // namespace korval
