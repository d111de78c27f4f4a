/*
 * Converts DXF group values to typed numbers. A text file's values arrive as raw text and are
 * trimmed and parsed here; binary Real and Integer values pass straight through, and Bytes values
 * are refused. group_real and group_integer share parse_real. Every refusal goes through
 * bad_value, which names the group code, a printable form of the value and the group's position.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "io/dxf_groups.hpp"
#include "text.hpp"

namespace korval {

namespace {

// A fixed set of the six C whitespace characters, so the current locale plays no part.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

EngineError bad_value(const DxfGroup& group, const char* expected) {
    // Real values are formatted as numbers; text and byte values are shown as a trimmed, quoted
    // excerpt.
    std::string shown = group.type == DxfGroup::Type::Real ? format_double(group.real)
                                                           : dxf_quoted_excerpt(trim_blanks(group.text));
    return dxf_load_failure(
        group.where, "group code " + std::to_string(group.code) + " value " + shown + " is not " + expected);
}

// Decimal text as a double; the whole text must be a number. Magnitudes beyond the
// double range read as infinity or zero, as a C library would give them.
bool parse_real(std::string_view text, double& value) {
    // from_chars does not accept a leading '+', so one is stripped first; a lone "+" then becomes
    // empty and fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), last, value, std::chars_format::general);
    // Any trailing character makes the value invalid: "1.5mm" fails even though "1.5" parses.
    if (end != last) return false;
    // On out of range, `value` is set here, and the sign of the exponent separates underflow from
    // overflow: "1e-400" gives 0, "-1e400" gives minus infinity.
    if (ec == std::errc::result_out_of_range) {
        std::size_t exponent = text.find_first_of("eE");
        bool tiny =
            exponent != std::string_view::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
        double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        value = text.front() == '-' ? -magnitude : magnitude;
        return true;
    }
    return ec == std::errc();
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view group_keyword(const DxfGroup& group) {
    // Values that are not text give an empty view, so they never equal a keyword.
    return group.type == DxfGroup::Type::Text ? trim_blanks(group.text) : std::string_view();
}

Result<double> group_real(const DxfGroup& group) {
    switch (group.type) {
        case DxfGroup::Type::Real: return group.real;
        // Integers beyond 2^53 lose precision as doubles.
        case DxfGroup::Type::Integer: return static_cast<double>(group.integer);
        case DxfGroup::Type::Bytes: return bad_value(group, "a number");
        case DxfGroup::Type::Text: break;
    }
    double value = 0.0;
    if (!parse_real(trim_blanks(group.text), value)) return bad_value(group, "a number");
    return value;
}

Result<std::int64_t> group_integer(const DxfGroup& group) {
    // A binary file's real values and a text file's integral reals such as "1.0"
    // are accepted where an integer is expected.
    double real = 0.0;
    switch (group.type) {
        case DxfGroup::Type::Integer: return group.integer;
        case DxfGroup::Type::Bytes: return bad_value(group, "an integer");
        case DxfGroup::Type::Real: real = group.real; break;
        case DxfGroup::Type::Text: {
            std::string_view text = trim_blanks(group.text);
            if (!text.empty() && text.front() == '+') text.remove_prefix(1);
            std::int64_t value = 0;
            const char* last = text.data() + text.size();
            // The integer parse comes first, so a large value such as 9007199254740993 stays exact
            // instead of being rounded through a double.
            auto [end, ec] = std::from_chars(text.data(), last, value);
            if (ec == std::errc() && end == last && !text.empty()) return value;
            // Falls back to the real parser, so "1.0" and "1e3" are accepted here; "1.5" fails the
            // integral check below.
            if (!parse_real(text, real)) return bad_value(group, "an integer");
            break;
        }
    }
    // Bounds written so that NaN fails them.
    if (!(real >= -9.2e18 && real <= 9.2e18) || real != std::trunc(real)) {
        return bad_value(group, "an integer");
    }
    return static_cast<std::int64_t>(real);
}

}  // namespace korval
