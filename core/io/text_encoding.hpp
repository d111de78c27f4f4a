// Conversion of legacy and UTF-16 text to UTF-8. The only user of iconv (glibc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

struct Utf8Conversion {
    enum class Outcome : std::uint8_t { Converted, UnknownEncoding, InvalidInput };
    Outcome outcome = Outcome::Converted;
    std::string text;        // the UTF-8 text when converted
    std::size_t offset = 0;  // byte offset in the input of the first bad sequence
};

// Converts `bytes`, encoded as `encoding` (an iconv name such as "CP1252" or
// "UTF-16LE"), to UTF-8. An invalid or truncated sequence is a failure, never
// replaced or skipped.
Utf8Conversion convert_to_utf8(std::string_view bytes, const std::string& encoding);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values
// above U+10FFFF).
bool is_valid_utf8(std::string_view text);

bool is_ascii(std::string_view text);

}  // namespace korval
