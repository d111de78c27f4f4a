/*
 * Decodes the raw texts of a drawing into UTF-8. configure reads the header's version and code
 * page once and picks a mode: UTF-8 for releases from "AC1021" on, a code page mapped to its iconv
 * name, or guessing when the page is empty or ASCII. decode passes pure ASCII through, checks or
 * converts other text by mode, and on every successful path ends by turning \U+XXXX escapes into
 * characters. After set_utf8, configure changes nothing.
 */
#include "io/dxf_strings.hpp"

#include <algorithm>

#include "io/dxf_groups.hpp"
#include "io/text_encoding.hpp"
#include "text.hpp"

namespace korval {

namespace {

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of an escape \U+XXXX at `i`, or -1.
long escape_at(std::string_view text, std::size_t i) {
    // The first test keeps the subtraction from wrapping; an escape needs seven characters:
    // backslash, U or u, plus, and four hex digits.
    if (i > text.size() || text.size() - i < 7 || text[i] != '\\' ||
        (text[i + 1] != 'U' && text[i + 1] != 'u') || text[i + 2] != '+') {
        return -1;
    }
    long value = 0;
    for (std::size_t k = i + 3; k < i + 7; ++k) {
        int digit = hex_value(text[k]);
        if (digit < 0) return -1;
        // Four hex digits reach at most 0xFFFF, so the value is one UTF-16 code unit, possibly
        // half of a surrogate pair.
        value = value * 16 + digit;
    }
    return value;
}

// Replaces each escape \U+XXXX by its character; a surrogate pair written as two
// escapes becomes one character, a lone surrogate stays as written.
std::string decode_unicode_escapes(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        long unit = escape_at(text, i);
        // For \U+D83D\U+DE00: (0xD83D - 0xD800) << 10 is 0xF400, 0xDE00 - 0xDC00 is 0x200, and
        // 0x10000 + 0xF400 + 0x200 gives 0x1F600, consuming 14 characters.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            long low = escape_at(text, i + 7);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 14;
                continue;
            }
            // A high surrogate without a low one after it, like a lone low surrogate, is copied
            // one character at a time as written.
            unit = -1;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            unit = -1;
        }
        if (unit >= 0) {
            append_utf8(out, static_cast<char32_t>(unit));
            i += 7;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string iconv_name_of_codepage(std::string_view codepage) {
    std::string name = ascii_upper(trim_blanks(codepage));
    std::string_view view = name;
    // For example " ansi_1252 " is trimmed and upper-cased to "ANSI_1252" and becomes "CP1252";
    // each prefix must be followed by at least one digit and nothing else.
    if (view.starts_with("ANSI_") && all_digits(view.substr(5))) return "CP" + name.substr(5);
    if (view.starts_with("DOS") && all_digits(view.substr(3))) return "CP" + name.substr(3);
    if (view.starts_with("ISO8859-") && all_digits(view.substr(8))) return "ISO-8859-" + name.substr(8);
    if (view.starts_with("ISO-8859-") && all_digits(view.substr(9))) return name;
    if (view == "UTF8" || view == "UTF-8") return "UTF-8";
    if (view == "KSC5601") return "EUC-KR";
    if (view == "MACINTOSH" || view == "BIG5" || view == "GB2312" || view == "JOHAB") return name;
    return {};
}

void DxfTextDecoder::configure(std::string_view acadver, std::string_view codepage) {
    if (forced_utf8_) return;
    std::string version = ascii_upper(trim_blanks(acadver));
    std::string_view version_view = version;
    // For four digits the text comparison matches the numeric one: "AC1015" gives "1015", below
    // "1021", so it falls through to the code page.
    if (version_view.starts_with("AC") && all_digits(version_view.substr(2)) &&
        (version.size() > 6 || version_view.substr(2) >= "1021")) {
        mode_ = Mode::Utf8;
        return;
    }
    std::string_view page = trim_blanks(codepage);
    std::string upper = ascii_upper(page);
    if (page.empty() || upper == "ASCII" || upper == "US-ASCII") {
        mode_ = Mode::Guess;
        return;
    }
    // An unknown page leaves the iconv name empty; the failure is reported only when a non-ASCII
    // text is decoded.
    iconv_name_ = iconv_name_of_codepage(page);
    codepage_ = std::string(page);
    mode_ = iconv_name_ == "UTF-8" ? Mode::Utf8 : Mode::CodePage;
}

Result<std::string> DxfTextDecoder::decode(std::string_view raw, const DxfPosition& where) const {
    // ASCII text skips every check, so even an unsupported code page fails only on non-ASCII
    // bytes.
    if (is_ascii(raw)) return decode_unicode_escapes(raw);
    switch (mode_) {
        case Mode::Utf8:
            if (!is_valid_utf8(raw)) {
                return dxf_load_failure(where, "text " + dxf_quoted_excerpt(raw) + " is not valid UTF-8");
            }
            return decode_unicode_escapes(raw);
        case Mode::Guess: {
            if (is_valid_utf8(raw)) return decode_unicode_escapes(raw);
            // Windows-1252 is tried only for text that is not valid UTF-8.
            Utf8Conversion converted = convert_to_utf8(raw, "CP1252");
            if (converted.outcome != Utf8Conversion::Outcome::Converted) {
                return dxf_load_failure(
                    where, "text " + dxf_quoted_excerpt(raw) + " is neither UTF-8 nor Windows-1252");
            }
            return decode_unicode_escapes(converted.text);
        }
        case Mode::CodePage: break;
    }
    // An empty iconv name counts as an unknown encoding without calling the converter.
    Utf8Conversion converted = iconv_name_.empty()
                                   ? Utf8Conversion{Utf8Conversion::Outcome::UnknownEncoding, {}, 0}
                                   : convert_to_utf8(raw, iconv_name_);
    if (converted.outcome == Utf8Conversion::Outcome::UnknownEncoding) {
        return dxf_load_failure(where,
                                "unsupported code page " + dxf_quoted_excerpt(codepage_) + " ($DWGCODEPAGE)");
    }
    if (converted.outcome == Utf8Conversion::Outcome::InvalidInput) {
        return dxf_load_failure(where, "text " + dxf_quoted_excerpt(raw) + " is not valid in code page " +
                                           dxf_quoted_excerpt(codepage_));
    }
    // Escapes are decoded after conversion, so the characters they produce never pass through the
    // code page.
    return decode_unicode_escapes(converted.text);
}

}  // namespace korval
