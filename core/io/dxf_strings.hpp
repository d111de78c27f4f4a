// Decoding of the texts of a drawing (layer names) to UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "error.hpp"
#include "io/dxf_failure.hpp"

namespace korval {

// Drawings of release 2007 and later, files with a byte-order mark and UTF-16
// files hold UTF-8; older drawings hold the code page named by $DWGCODEPAGE. A
// drawing that says neither is taken as UTF-8 when a text is valid UTF-8 and as
// Windows-1252 (the usual default code page) otherwise. Escapes \U+XXXX, which
// older releases write for characters outside their code page, are decoded too.
class DxfTextDecoder {
public:
    // Text known to be UTF-8 whatever the header says (byte-order mark, UTF-16).
    void set_utf8() {
        mode_ = Mode::Utf8;
        forced_utf8_ = true;
    }

    // From the header variables $ACADVER (such as "AC1015") and $DWGCODEPAGE
    // (such as "ANSI_1252"); either may be empty. Ignored after set_utf8().
    void configure(std::string_view acadver, std::string_view codepage);

    // The UTF-8 text of `raw`; an error naming `where` for bytes that are not
    // valid in the drawing's encoding or an unsupported code page.
    Result<std::string> decode(std::string_view raw, const DxfPosition& where) const;

private:
    enum class Mode { Guess, Utf8, CodePage };
    Mode mode_ = Mode::Guess;
    bool forced_utf8_ = false;
    std::string codepage_;    // as written in the header
    std::string iconv_name_;  // empty when the code page is not known
};

// The iconv name of a $DWGCODEPAGE value (case-insensitive), or an empty text.
std::string iconv_name_of_codepage(std::string_view codepage);

}  // namespace korval
