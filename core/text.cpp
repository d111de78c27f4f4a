/*
 * Text helpers for messages. Strings are written as double-quoted literals: the UTF-8 is decoded,
 * and escapes are applied to quotes, backslashes, common controls and the characters in a fixed
 * range table. Doubles are written in shortest round-trip, plain decimal or rounded-digit forms.
 */
#include "text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace korval {

namespace {

// Decodes one UTF-8 sequence at `i`; returns the code point (U+FFFD for an invalid
// sequence, which consumes its lead byte only) and advances `i`. Overlong forms and
// values above U+10FFFF are invalid: the latter have no UTF-8 form to write back.
char32_t decode_utf8(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // by sequence length
    unsigned char lead = byte(i);
    // The lead byte fixes the length: 0xxxxxxx gives one byte, 110xxxxx two, 1110xxxx three and
    // 11110xxx four. A continuation byte, or a lead of 0xF8 or above, gives 0 and is invalid.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = U+00E9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms fail the smallest bound: C0 80 decodes to 0, which is below 0x80, and yields
    // U+FFFD after advancing one byte, so the next byte is decoded afresh.
    if (cp < smallest[length] || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

struct Range {
    char32_t first, last;
};

// Characters written escaped: controls, invisible format characters, separators
// other than the space, private use and non-characters, and the main blocks of
// combining marks.
constexpr Range escaped_ranges[] = {
    {0x0000, 0x001F}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x0300, 0x036F},
    {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x061C, 0x061C},
    {0x064B, 0x065F}, {0x1680, 0x1680}, {0x180B, 0x180F}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x206F},
    {0x20D0, 0x20FF}, {0x3000, 0x3000},
    {0xD800, 0xDFFF}, {0xE000, 0xF8FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFFB}, {0xFFFE, 0xFFFF}, {0xE0000, 0xE0FFF},
    {0xF0000, 0x10FFFF},
};

// Linear scan of the range table, with inclusive bounds.
bool is_escaped(char32_t cp) {
    for (const Range& range : escaped_ranges) {
        if (cp >= range.first && cp <= range.last) return true;
    }
    return false;
}

}  // namespace

// Expects cp to be at most U+10FFFF, which decode_utf8 guarantees; U+00E9 gives C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = decode_utf8(text, i);
        switch (cp) {
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\t': out += "\\t"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += "\\n"; break;
            case U'\0': out += "\\0"; break;
            default:
                if (is_escaped(cp)) {
                    char buffer[16];
                    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(cp));
                    out += buffer;
                } else {
                    append_utf8(out, cp);
                }
        }
    }
    out += '"';
}

std::string quoted(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

// Comma-separated quoted names in brackets: a and b give ["a", "b"], and an empty list gives [].
void append_quoted_list(std::string& out, const std::vector<std::string>& names) {
    out += '[';
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        append_quoted(out, names[i]);
    }
    out += ']';
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only ASCII letters change, so UTF-8 multi-byte sequences pass through intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string format_double(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    // Shortest round-trip text, marked as a double when it would read as an integer: 3.0 first
    // gives "3" and then "3.0", while "1e+25" keeps its exponent.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

namespace {

// Fixed notation; without a precision, the shortest text that reads back.
std::string fixed_notation(double value, std::optional<int> decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (decimals) {
        char fixed[420];
        // With a precision, the value is written in fixed notation rounded to that many decimals:
        // (2.5, 2) gives "2.50".
        auto [end, ec] = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, *decimals);
        return std::string(fixed, end);
    }
    // The shortest digits that read back, in scientific form, then written out in
    // plain notation: past the shortest digits an integer gets zeros (1e23 is
    // "100000000000000000000000", not the double's exact 99999999999999991611392).
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    std::string digits;
    bool negative = false;
    for (const char c : text.substr(0, e)) {
        if (c == '-') negative = true;
        else if (c != '.') digits += c;
    }
    int exponent = 0;
    // from_chars accepts no leading '+', so the '+' is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    // The decimal point falls after `point` digits (it may lie outside them).
    const int point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    // 1.5e-3 arrives as "1.5e-03", giving digits 15 and point -2, so the output is "0.0015".
    // 1.2345e+02 has point 3 within 5 digits and gives "123.45".
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace

std::string plain_decimal(double value) { return fixed_notation(value, std::nullopt); }

std::string plain_decimal(double value, int decimals) { return fixed_notation(value, decimals); }

double rounded_to_digits(double value, int digits) {
    char text[32];
    // %g keeps `digits` significant digits and strtod reads them back: (123.456, 4) gives "123.5",
    // so the result is 123.5.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return std::strtod(text, nullptr);
}

}  // namespace korval
