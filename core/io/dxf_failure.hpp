// Where a DXF reading failure happened, and the one error every such failure becomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "error.hpp"

namespace korval {

// The start of a group or entity in the file: a line number of a text file (from 1),
// or a byte offset of a binary DXF or DXB file (from 0).
struct DxfPosition {
    enum class Unit : std::uint8_t { Line, ByteOffset };
    Unit unit = Unit::Line;
    std::size_t value = 0;

    std::string text() const;  // "line 12" or "byte offset 345"
};

// A value from the file as shown in a message: quoted, and cut after 60 bytes
// (then followed by "...") so that a misread file cannot make a huge message.
std::string dxf_quoted_excerpt(std::string_view text);

// Kind ImportFailed, detail "DXF load failed: " followed by `text`.
EngineError dxf_load_failure(std::string_view text);

// As above with the position first: "DXF load failed: line 12: <text>".
EngineError dxf_load_failure(const DxfPosition& where, std::string_view text);

}  // namespace korval
