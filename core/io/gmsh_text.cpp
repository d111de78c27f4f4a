/*
 * Scanning helpers for Gmsh text import. They trim and tokenize on whitespace that includes
 * multibyte UTF-8 whitespace characters, walk lines with a `LineCursor` that counts its lines in
 * advance, and parse integers and decimals strictly. Each parser checks its grammar itself and
 * accepts a token only when all of it matches. A parser writes its output only on success.
 * Overflow fails for integers, while an out-of-range decimal becomes infinity or zero.
 */
#include "gmsh_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace korval::gmsh_text {

namespace {

// The cast makes bytes from 0x80 to 0xFF compare as those values rather than as negative chars.
unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// `lower` must already be lowercase; only ASCII letters in `text` are folded.
bool equal_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The magnitude of an optionally "+"-signed digit string, failing on overflow.
bool parse_magnitude(std::string_view digits, std::uint64_t& value) {
    // An empty string fails, so a lone sign stripped by a caller is refused.
    if (digits.empty()) return false;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t v = 0;
    for (char c : digits) {
        if (!is_digit(c)) return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests v·10 + d ≤ max without overflowing. At v = 1844674407370955161, d = 5 passes
        // (giving max exactly), while d = 6 fails because (max − 6) / 10 is 1844674407370955160.
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    value = v;
    return true;
}

// Length of the run of digits at the start of `text`.
std::size_t digit_run(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && is_digit(text[n])) ++n;
    return n;
}

// For a decimal form that the converter found out of range: whether its magnitude
// is at least 1 (an overflow; otherwise an underflow). `body` has no sign, matches
// the decimal grammar and holds a non-zero digit.
bool magnitude_at_least_one(std::string_view body) {
    const std::size_t e = body.find_first_of("eE");
    const std::string_view mantissa = body.substr(0, e);
    // Decimal exponent of the leading non-zero digit, for the mantissa alone.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    // For "123.4" this is 2 (point 3, first 0). For "0.005" it is −3 (point 1, first 4), so 5e-3.
    const long long leading = first < point ? static_cast<long long>(point - first - 1)
                                            : -static_cast<long long>(first - point);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view text = body.substr(e + 1);
        const bool negative = !text.empty() && text.front() == '-';
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
        // Saturate: anything beyond a billion is decided by its sign alone.
        for (char c : text) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    // For example, "5e-400" gives 0 + (−400) < 0, an underflow, while "1e400" gives 400 ≥ 0, an
    // overflow.
    return leading + exponent >= 0;
}

}  // namespace

// The byte length of the multibyte whitespace character starting at `i`, or 0 if none starts
// there. `i` must be inside `text`. Bytes past the end read as 0, so a cut-off sequence never
// matches.
std::size_t multibyte_whitespace_length(std::string_view text, std::size_t i) {
    const unsigned char c = byte_at(text, i);
    const std::size_t left = text.size() - i;
    auto next = [&](std::size_t k) -> unsigned char { return k < left ? byte_at(text, i + k) : 0; };
    switch (c) {
        case 0xC2:  // U+0085, U+00A0
            return next(1) == 0x85 || next(1) == 0xA0 ? 2 : 0;
        case 0xE1:  // U+1680
            return next(1) == 0x9A && next(2) == 0x80 ? 3 : 0;
        case 0xE2: {
            const unsigned char b1 = next(1), b2 = next(2);
            // U+2000 to U+200A, U+2028, U+2029, U+202F
            if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
            return b1 == 0x81 && b2 == 0x9F ? 3 : 0;  // U+205F
        }
        case 0xE3:  // U+3000
            return next(1) == 0x80 && next(2) == 0x80 ? 3 : 0;
        default:
            return 0;
    }
}

std::string_view trim(std::string_view text) {
    while (!text.empty()) {
        const std::size_t w = whitespace_length(text, 0);
        if (w == 0) break;
        text.remove_prefix(w);
    }
    while (!text.empty()) {
        // UTF-8 is self-synchronising: a suffix that spells a whole whitespace
        // character is that character.
        std::size_t w = 0;
        // Tries suffixes of 1 to 3 bytes. A trailing E3 80 80 fails at lengths 1 and 2, whose
        // first byte is a continuation byte, and matches at 3 only if `whitespace_length` at the
        // E3 byte reports exactly 3.
        for (std::size_t length = 1; length <= std::min<std::size_t>(3, text.size()) && w == 0; ++length) {
            if (whitespace_length(text, text.size() - length) == length) w = length;
        }
        if (w == 0) break;
        text.remove_suffix(w);
    }
    return text;
}

LineCursor::LineCursor(std::string_view text) : text_(text) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Each LF ends one line, and trailing bytes after the last LF make one more. "a\nb" counts 2,
    // "a\n" counts 1 and "" counts 0.
    while (const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        ++remaining_;
        at = static_cast<const char*>(feed) + 1;
    }
    if (at != end) ++remaining_;
}

// Reads the same line `next` would return without moving the position or the count.
std::optional<std::string_view> LineCursor::peek() const {
    if (position_ >= text_.size()) return std::nullopt;
    const char* start = text_.data() + position_;
    const std::size_t left = text_.size() - position_;
    const void* feed = std::memchr(start, '\n', left);
    if (feed == nullptr) return std::string_view(start, left);
    std::string_view line(start, static_cast<const char*>(feed) - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::optional<std::string_view> LineCursor::next() {
    if (position_ >= text_.size()) return std::nullopt;
    const char* start = text_.data() + position_;
    const std::size_t left = text_.size() - position_;
    const void* feed = std::memchr(start, '\n', left);
    // Kept in step with the constructor's count, one per line handed out.
    --remaining_;
    if (feed == nullptr) {
        position_ = text_.size();
        return std::string_view(start, left);
    }
    const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
    // The extra 1 steps over the LF itself.
    position_ += length + 1;
    std::string_view line(start, length);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool TokenCursor::next(std::string_view& token) {
    const std::size_t n = line_.size();
    while (position_ < n) {
        const std::size_t w = whitespace_length(line_, position_);
        if (w == 0) break;
        position_ += w;
    }
    // Fails once only whitespace is left. `position_` then sits at the end, so later calls keep
    // failing.
    if (position_ >= n) return false;
    const std::size_t start = position_;
    // Continuation bytes never start a whitespace character, so stepping byte by
    // byte through a multi-byte character is safe.
    while (position_ < n && whitespace_length(line_, position_) == 0) ++position_;
    token = line_.substr(start, position_ - start);
    return true;
}

// Stops at the end of the line, so a huge `count` read from a file costs no more steps than the
// line has tokens.
void TokenCursor::skip(std::uint64_t count) {
    std::string_view ignored;
    for (std::uint64_t k = 0; k < count && next(ignored); ++k) {
    }
}

bool parse_unsigned(std::string_view text, std::uint64_t& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parse_magnitude(text, value);
}

bool parse_signed(std::string_view text, std::int64_t& value) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    if (!parse_magnitude(text, magnitude)) return false;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // Negative values reach one further than positive ones: "-9223372036854775808" is accepted
        // as the minimum, while the same digits without the "-" fail at the next check.
        if (magnitude > max + 1) return false;
        // Two's complement: -(2^63) has no positive counterpart.
        value = magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                     : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > max) return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

// Parsed at 64 bits first, so "3000000000" fails the range test rather than wrapping.
bool parse_int32(std::string_view text, std::int32_t& value) {
    std::int64_t wide = 0;
    if (!parse_signed(text, wide)) return false;
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool parse_decimal(std::string_view text, double& value) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view body = text;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) body.remove_prefix(1);

    // "inf", "infinity" and "nan" are matched in any ASCII case with an optional sign. "-NaN"
    // gives a NaN whose sign bit is set.
    if (equal_ignoring_ascii_case(body, "inf") || equal_ignoring_ascii_case(body, "infinity")) {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    if (equal_ignoring_ascii_case(body, "nan")) {
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
        return true;
    }

    // The grammar is checked here so that the converter never sees a form it would
    // accept beyond it (hexadecimal, nan payloads) or stop early on ("1e").
    std::size_t i = digit_run(body);
    std::size_t digits = i;
    if (i < body.size() && body[i] == '.') {
        const std::size_t fraction = digit_run(body.substr(i + 1));
        digits += fraction;
        i += 1 + fraction;
    }
    // Needs a digit on one side of the point, so ".", "" and "e5" are refused.
    if (digits == 0) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        const std::size_t exponent_digits = digit_run(body.substr(i));
        if (exponent_digits == 0) return false;
        i += exponent_digits;
    }
    // Any leftover byte, as in "1.5x", refuses the token.
    if (i != body.size()) return false;

    double magnitude = 0.0;
    // The sign was stripped, so `from_chars` sees only the body; the sign is applied afterwards,
    // and "-0" therefore gives −0.0.
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // `from_chars` reports an out-of-range result without setting a usable value, so the
        // magnitude is chosen here: "1e400" becomes infinity and "1e-400" becomes 0.
        magnitude = magnitude_at_least_one(body) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{} || end != body.data() + body.size()) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace korval::gmsh_text
