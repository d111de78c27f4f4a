// Lexical layer of the mesh-file reader: lines, whitespace, tokens and numbers.
//
// Whitespace is the Unicode White_Space set; ASCII bytes take two comparisons and only
// a byte of 0x80 or above goes to the multi-byte comparison. The text is expected to be
// UTF-8; an invalid sequence is never whitespace, and no routine reads past the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korval::gmsh_text {

// Byte length of the White_Space character that starts at a byte of 0x80 or above.
std::size_t multibyte_whitespace_length(std::string_view text, std::size_t i);

// Byte length of the White_Space character that starts at text[i], or 0.
inline std::size_t whitespace_length(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r') ? 1 : 0;
    return multibyte_whitespace_length(text, i);
}

// The text without leading and trailing White_Space.
std::string_view trim(std::string_view text);

// Lines split after every line feed; a trailing "\n" or "\r\n" is removed from each;
// a last line without a line feed counts; there is no empty line after a final one.
class LineCursor {
public:
    explicit LineCursor(std::string_view text);

    std::optional<std::string_view> next();
    std::optional<std::string_view> peek() const;

    // Exact number of lines not yet returned by next(): the bound on every
    // allocation sized from a count that the file declares.
    std::uint64_t remaining() const { return remaining_; }

    // Bytes not yet passed over by next().
    std::size_t remaining_bytes() const { return text_.size() - position_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    std::uint64_t remaining_ = 0;
};

// The runs of non-whitespace characters of one line, read lazily from the left, so
// that a line declaring a huge number of tokens costs only what it holds.
class TokenCursor {
public:
    explicit TokenCursor(std::string_view line) : line_(line) {}

    bool next(std::string_view& token);

    // Passes over up to `count` tokens (fewer when the line ends first).
    void skip(std::uint64_t count);

private:
    std::string_view line_;
    std::size_t position_ = 0;
};

// Integers: one optional leading "+" (or "-" for the signed forms), then decimal
// digits only; a lone sign, any other character and overflow fail.
bool parse_unsigned(std::string_view text, std::uint64_t& value);
bool parse_signed(std::string_view text, std::int64_t& value);
bool parse_int32(std::string_view text, std::int32_t& value);

// Decimal numbers: an optional sign, then digits with an optional fraction ("5.",
// ".5" and "5.5"; not a lone ".") and an optional exponent with at least one digit;
// or inf, infinity, nan in any case. Nothing else: no hexadecimal form, no payload
// after nan. A magnitude beyond the double range reads as infinity, one below the
// smallest subnormal as zero, both keeping the sign.
bool parse_decimal(std::string_view text, double& value);

}  // namespace korval::gmsh_text
