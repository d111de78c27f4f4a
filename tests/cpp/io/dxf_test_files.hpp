// Small drawings written by the tests themselves, as bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "io/dxf_reader.hpp"

namespace dxf_test {

// One group of a drawing; text files write every value as given.
struct Group {
    int code;
    std::string value;
};
using Groups = std::vector<Group>;

inline std::string text_file(const Groups& groups, const char* line_end = "\n") {
    std::string out;
    for (const Group& group : groups) {
        out += std::to_string(group.code) + line_end + group.value + line_end;
    }
    return out;
}

// A drawing with an optional header and the given entity groups.
inline Groups drawing(const Groups& header, const Groups& entities) {
    Groups out;
    if (!header.empty()) {
        out.push_back({0, "SECTION"});
        out.push_back({2, "HEADER"});
        out.insert(out.end(), header.begin(), header.end());
        out.push_back({0, "ENDSEC"});
    }
    out.push_back({0, "SECTION"});
    out.push_back({2, "ENTITIES"});
    out.insert(out.end(), entities.begin(), entities.end());
    out.push_back({0, "ENDSEC"});
    out.push_back({0, "EOF"});
    return out;
}

inline Groups units(int code) {
    return {{9, "$INSUNITS"}, {70, std::to_string(code)}};
}

inline Groups line(double x0, double y0, double x1, double y1, const std::string& layer = "0") {
    return {{0, "LINE"},
            {8, layer},
            {10, std::to_string(x0)},
            {20, std::to_string(y0)},
            {11, std::to_string(x1)},
            {21, std::to_string(y1)}};
}

inline Groups join(std::vector<Groups> parts) {
    Groups out;
    for (Groups& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Binary DXF with two-byte group codes; values typed by the writer.
struct BinaryGroup {
    int code;
    std::variant<std::string, double, std::int16_t, std::int32_t> value;
};

inline std::string binary_file(const std::vector<BinaryGroup>& groups) {
    std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
    auto put = [&](std::uint64_t bits, int size) {
        for (int k = 0; k < size; ++k) out += static_cast<char>((bits >> (8 * k)) & 0xFF);
    };
    for (const BinaryGroup& group : groups) {
        put(static_cast<std::uint16_t>(group.code), 2);
        if (const auto* text = std::get_if<std::string>(&group.value)) {
            out += *text;
            out += '\0';
        } else if (const auto* real = std::get_if<double>(&group.value)) {
            std::uint64_t bits;
            std::memcpy(&bits, real, sizeof bits);
            put(bits, 8);
        } else if (const auto* i16 = std::get_if<std::int16_t>(&group.value)) {
            put(static_cast<std::uint16_t>(*i16), 2);
        } else {
            put(static_cast<std::uint32_t>(std::get<std::int32_t>(group.value)), 4);
        }
    }
    return out;
}

// Reads with the given options (arc_segments 64 and no unit_scale by default).
inline korval::Result<korval::DxfChainSet> read(const std::string& bytes, korval::DxfOptions options = {},
                                                korval::DxfWarnings* warnings = nullptr) {
    korval::DxfWarnings ignored;
    return korval::read_dxf_layer_chains_from_bytes(bytes, options, warnings ? *warnings : ignored);
}

// The message of a failed read, or "ok".
inline std::string failure_of(const korval::Result<korval::DxfChainSet>& result) {
    if (result.ok()) return "ok";
    return const_cast<korval::Result<korval::DxfChainSet>&>(result).error().message();
}

}  // namespace dxf_test
