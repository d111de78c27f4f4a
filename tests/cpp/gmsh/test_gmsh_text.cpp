// The reader's lexical layer: number grammars, Unicode whitespace, lines and tokens.
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "io/gmsh_text.hpp"
#include "ktest.hpp"

using namespace korval::gmsh_text;

namespace {

// One row of the integer table: the same text is run through both the signed and the unsigned
// parser, and each expected value is checked separately.
struct IntegerCase {
    const char* text;
    // An empty optional means parse_signed must return false; otherwise it must return true and
    // store exactly this value.
    std::optional<std::int64_t> as_signed;     // none: refused
    std::optional<std::uint64_t> as_unsigned;  // none: refused
};

struct DecimalCase {
    const char* text;
    bool accepted;
    // Only read when accepted is true; the refused rows put 0 here as filler.
    double value;  // compared bit for bit in sign, NaN matching NaN
};

// Collects every token that TokenCursor::next yields for one line, stopping at its first false
// return, so the result can be compared with a literal vector in one step.
std::vector<std::string_view> tokens_of(std::string_view line) {
    std::vector<std::string_view> out;
    TokenCursor cursor(line);
    std::string_view token;
    while (cursor.next(token)) out.push_back(token);
    return out;
}

// Same as tokens_of for lines: LineCursor::next returns an empty optional once the text is used
// up, which ends the loop.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    LineCursor cursor(text);
    while (const auto line = cursor.next()) out.push_back(*line);
    return out;
}

constexpr double inf = std::numeric_limits<double>::infinity();

}  // namespace

// The integer grammar allows an optional single sign and decimal digits only. Leading zeros are
// fine, but blanks, a decimal point, an exponent or a hex prefix are refused. The unsigned parser
// refuses any minus, including "-0".
KTEST(gmsh_integers_follow_the_strict_grammar) {
    const IntegerCase cases[] = {
        {"0", 0, 0u},
        {"+17", 17, 17u},
        {"-17", -17, std::nullopt},
        {"-0", 0, std::nullopt},
        {"007", 7, 7u},
        {"9223372036854775807", INT64_MAX, 9223372036854775807u},
        {"9223372036854775808", std::nullopt, 9223372036854775808u},
        {"-9223372036854775808", INT64_MIN, std::nullopt},
        {"-9223372036854775809", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, UINT64_MAX},
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"\xef\xbc\x91", std::nullopt, std::nullopt},  // fullwidth digit one
    };
    for (const IntegerCase& c : cases) {
        // The values are seeded so a parser that writes nothing still leaves a defined value; they
        // are compared only when the parse is accepted.
        std::int64_t s = 12345;
        std::uint64_t u = 12345;
        const bool signed_ok = parse_signed(c.text, s);
        const bool unsigned_ok = parse_unsigned(c.text, u);
        // A failure is either a mismatch in acceptance or an accepted parse that stored a
        // different value.
        if (signed_ok != c.as_signed.has_value() || (signed_ok && s != *c.as_signed)) {
            ktest::fail(std::string("signed parse of \"") + c.text + "\"", std::source_location::current());
        }
        if (unsigned_ok != c.as_unsigned.has_value() || (unsigned_ok && u != *c.as_unsigned)) {
            ktest::fail(std::string("unsigned parse of \"") + c.text + "\"", std::source_location::current());
        }
    }
    // parse_int32 keeps the 32-bit range at both ends: 2147483648 and -2147483649 are each one
    // past a bound and must be refused.
    std::int32_t v = 0;
    CHECK(parse_int32("2147483647", v) && v == INT32_MAX);
    CHECK(parse_int32("-2147483648", v) && v == INT32_MIN);
    CHECK(!parse_int32("2147483648", v));
    CHECK(!parse_int32("-2147483649", v));
}

// Decimal parsing saturates rather than failing. An overflowing magnitude becomes a signed
// infinity, and one too small becomes a signed zero. This holds even when the exponent itself has
// more digits than any integer type holds, as in 1e99999999999999999999.
KTEST(gmsh_decimals_follow_the_grammar_and_saturate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const DecimalCase cases[] = {
        {"2.2", true, 2.2},
        {"+2.5", true, 2.5},
        {"-0", true, -0.0},
        {"5.", true, 5.0},
        {".5", true, 0.5},
        {"1e-05", true, 1e-5},
        {"1E+3", true, 1000.0},
        {"-1.5e2", true, -150.0},
        {"inf", true, inf},
        {"-Infinity", true, -inf},
        {"+INF", true, inf},
        {"nan", true, nan},
        {"NaN", true, nan},
        {"1e400", true, inf},
        {"-1e400", true, -inf},
        {"1e-400", true, 0.0},
        {"-1e-400", true, -0.0},
        {"1e-310", true, 1e-310},  // subnormal, kept
        {"0.000000000000000000000000000000001e-300", true, 0.0},
        {"100000000000000000000000000000000e300", true, inf},
        {"1e99999999999999999999", true, inf},
        {"1e-99999999999999999999", true, 0.0},
        {"0e99999999999999999999", true, 0.0},
        {"", false, 0},
        {".", false, 0},
        {"+", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1.5.2", false, 0},
        {"0x10", false, 0},
        {"0x1p3", false, 0},
        {"nan(123)", false, 0},
        {"infin", false, 0},
        {"in", false, 0},
        {"--1", false, 0},
        {"1,5", false, 0},
        {"1d0", false, 0},
        {" 1", false, 0},
    };
    for (const DecimalCase& c : cases) {
        double value = 42.0;
        const bool accepted = parse_decimal(c.text, value);
        bool right = accepted == c.accepted;
        if (right && accepted) {
            // NaN never equals NaN, so NaN rows only need isnan. Other rows also compare signbit,
            // because -0.0 == 0.0 would otherwise let "-0" and "-1e-400" pass with a positive
            // zero.
            right = std::isnan(c.value) ? std::isnan(value)
                                        : value == c.value && std::signbit(value) == std::signbit(c.value);
        }
        if (!right) ktest::fail(std::string("decimal parse of \"") + c.text + "\"", std::source_location::current());
    }
}

KTEST(gmsh_whitespace_is_the_unicode_set) {
    // Every White_Space character separates tokens; look-alikes do not.
    const char* separators[] = {" ", "\t", "\v", "\f", "\r", "\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80",
                                "\xe2\x80\x80", "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf",
                                "\xe2\x81\x9f", "\xe3\x80\x80"};
    for (const char* separator : separators) {
        // Layout is separator, a, two separators, b, separator. Tokens must be exactly a and b.
        // trim must strip only the outer separators and keep the doubled one in the middle.
        const std::string line = std::string(separator) + "a" + separator + separator + "b" + separator;
        CHECK(tokens_of(line) == std::vector<std::string_view>({"a", "b"}));
        CHECK_EQ(trim(line), std::string_view("a" + std::string(separator) + separator + "b"));
    }
    const char* joined[] = {"\xe2\x80\x8b",  // zero-width space
                            "\xe2\x80\x8c", "\xef\xbb\xbf", "\xe3\x80\x81", "\xc2\xa1", "\x1c", "\x00"};
    for (const char* glue : joined) {
        // strlen would give 0 for the NUL entry, so a first byte of 0 forces length 1, giving the
        // three bytes a, NUL, b.
        const std::string line = std::string("a") + std::string(glue, glue[0] == 0 ? 1 : std::strlen(glue)) + "b";
        CHECK_EQ(tokens_of(line).size(), std::size_t{1});
    }
    // A multi-byte letter inside a token, and truncated sequences at the end of the
    // text, are never whitespace.
    CHECK(tokens_of("x\xc3\xa9y z") == std::vector<std::string_view>({"x\xc3\xa9y", "z"}));
    // The trailing two bytes are a cut-off multi-byte sequence. They form a second token instead
    // of being taken as whitespace or dropped.
    CHECK_EQ(tokens_of("a \xe3\x80").size(), std::size_t{2});
    // trim of a line made only of whitespace, multi-byte included, leaves an empty view.
    CHECK_EQ(trim("  \xe3\x80\x80 "), std::string_view(""));
}

KTEST(gmsh_lines_split_after_line_feeds) {
    CHECK(lines_of("").empty());
    CHECK(lines_of("a\n") == std::vector<std::string_view>({"a"}));
    CHECK(lines_of("a\r\nb") == std::vector<std::string_view>({"a", "b"}));
    // Each line feed ends a line, and only the one CR right before it is removed. So "a\r\r\n"
    // gives "a\r", and the final "\n" gives an empty line, with nothing added after it.
    CHECK(lines_of("a\r\r\n\n") == std::vector<std::string_view>({"a\r", ""}));
    CHECK(lines_of("\n\nx") == std::vector<std::string_view>({"", "", "x"}));
    // A CR with no line feed after it is not a line end, so the final line keeps it.
    CHECK(lines_of("last\r") == std::vector<std::string_view>({"last\r"}));  // no line feed: kept whole

    LineCursor cursor("one\ntwo\nthree");
    // remaining counts unread lines, and the last line counts even without a line feed.
    CHECK_EQ(cursor.remaining(), std::uint64_t{3});
    CHECK(cursor.peek() == std::optional<std::string_view>("one"));
    // peek returns the next line without consuming it, so the count is unchanged.
    CHECK_EQ(cursor.remaining(), std::uint64_t{3});
    (void)cursor.next();
    (void)cursor.next();
    CHECK_EQ(cursor.remaining(), std::uint64_t{1});
    CHECK(cursor.next() == std::optional<std::string_view>("three"));
    CHECK_EQ(cursor.remaining(), std::uint64_t{0});
    CHECK(!cursor.peek().has_value());
}

KTEST(gmsh_tokens_skip_stops_at_the_end_of_the_line) {
    TokenCursor cursor("a b c d");
    std::string_view token;
    CHECK(cursor.next(token) && token == "a");
    // skip(2) drops b and c without returning them, so the next token is d.
    cursor.skip(2);
    CHECK(cursor.next(token) && token == "d");
    // Skipping more tokens than are left must stop at the end of the line, even for a count as
    // large as UINT64_MAX.
    cursor.skip(UINT64_MAX);
    CHECK(!cursor.next(token));
}
