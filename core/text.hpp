// Text helpers shared by engine messages and the binding layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korval {

// Appends the UTF-8 form of the code point cp (at most U+10FFFF).
void append_utf8(std::string& out, char32_t cp);

// Appends `text` (UTF-8) as a quoted value: between double quotes, with a backslash
// before `"` and `\`, the escapes \t \r \n \0, and \u{hex} for other non-printable
// characters and combining marks. An invalid UTF-8 byte is written as the
// replacement character U+FFFD.
void append_quoted(std::string& out, std::string_view text);
std::string quoted(std::string_view text);

// Appends the names as a bracketed list of quoted values: ["A", "B"].
void append_quoted_list(std::string& out, const std::vector<std::string>& names);

// `text` with the letters A to Z made lower case, every other byte kept.
std::string ascii_lower(std::string_view text);

// Shortest decimal text that reads back as the same double (as Python's repr).
std::string format_double(double value);

// The same digits in plain notation, without exponent and without a fractional
// part when integral: 210000, 0.3, 0.0000001, -0; "NaN", "inf", "-inf".
std::string plain_decimal(double value);
// Plain notation with exactly `decimals` digits after the point: 100.000 for 3.
std::string plain_decimal(double value, int decimals);

// `value` to `digits` significant digits, as a message shows a measure: the exact
// difference of two coordinates would show rounding noise (0.000009999999999621423).
double rounded_to_digits(double value, int digits);

}  // namespace korval
