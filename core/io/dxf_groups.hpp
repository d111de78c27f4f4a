// Group-code/value pairs, the tokens of text and binary DXF files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "error.hpp"
#include "io/dxf_failure.hpp"

namespace korval {

struct DxfGroup {
    // Text files hold every value as text, parsed on demand; binary files give
    // each value the type that its group code fixes.
    enum class Type : std::uint8_t { Text, Real, Integer, Bytes };

    int code = 0;
    Type type = Type::Text;
    std::string_view text;     // Text and Bytes: the raw bytes (a text file's whole value line)
    double real = 0.0;         // Real
    std::int64_t integer = 0;  // Integer
    DxfPosition where;         // the group code's line, or the group's byte offset
};

// A pull tokenizer over one file held in memory. The views it hands out point
// into that memory.
class DxfGroupReader {
public:
    virtual ~DxfGroupReader() = default;
    // True with `group` filled, false at the end of the data; an error for bytes
    // that are not a well-formed group.
    virtual Result<bool> next(DxfGroup& group) = 0;
};

// Text DXF (already in an ASCII-compatible encoding): a group code line, then a
// value line; lines end in LF or CR LF.
std::unique_ptr<DxfGroupReader> make_text_group_reader(std::string_view data);

// Binary DXF: `data` starts at the first group, just after the 22-byte sentinel.
std::unique_ptr<DxfGroupReader> make_binary_group_reader(std::string_view data, std::size_t data_offset);

// Typed views of a value; text values are trimmed of blanks before parsing.
// A value that does not parse is an error naming the group's position.
Result<double> group_real(const DxfGroup& group);
Result<std::int64_t> group_integer(const DxfGroup& group);

// A keyword value such as SECTION or LINE: text trimmed of blanks, empty for
// values that are not text.
std::string_view group_keyword(const DxfGroup& group);

std::string_view trim_blanks(std::string_view text);

}  // namespace korval
