// Reading a drawing file and telling its format from its first bytes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/dxf_drawing.hpp"
#include "io/dxf_groups.hpp"
#include "io/dxf_strings.hpp"
#include "io/text_encoding.hpp"

namespace korval {

namespace {

// The explicit length is needed because the literal holds a NUL that would otherwise end the view;
// the same length is passed to the binary reader as the offset of its first group.
constexpr std::string_view binary_sentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
constexpr std::string_view dxb_sentinel{"AutoCAD DXB 1.0\r\n\x1a\0", 19};
constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_bom = "\xFF\xFE";
constexpr std::string_view utf16be_bom = "\xFE\xFF";

Result<DxfDrawing> load_text(std::string_view text, DxfTextDecoder& decoder) {
    // A file of only blanks fails here, before any tokenizing.
    if (trim_blanks(text).empty()) return dxf_load_failure("the file is empty");
    std::unique_ptr<DxfGroupReader> groups = make_text_group_reader(text);
    return decode_dxf_groups(*groups, decoder);
}

std::string os_error_text(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return strerror_r(error, buffer, sizeof buffer);
}

}  // namespace

Result<DxfDrawing> load_dxf_drawing(std::string_view bytes) {
    DxfTextDecoder decoder;
    if (bytes.starts_with(binary_sentinel)) {
        std::unique_ptr<DxfGroupReader> groups =
            make_binary_group_reader(bytes.substr(binary_sentinel.size()), binary_sentinel.size());
        return decode_dxf_groups(*groups, decoder);
    }
    // DXB data goes to its own decoder and never through the group readers.
    if (bytes.starts_with(dxb_sentinel)) return decode_dxb(bytes);
    if (bytes.starts_with(utf8_bom)) {
        decoder.set_utf8();
        return load_text(bytes.substr(utf8_bom.size()), decoder);
    }
    const bool little = bytes.starts_with(utf16le_bom);
    if (little || bytes.starts_with(utf16be_bom)) {
        // The conversion's offset counts from after the 2-byte BOM, so 2 is added to report the
        // position within the file.
        Utf8Conversion text = convert_to_utf8(bytes.substr(2), little ? "UTF-16LE" : "UTF-16BE");
        if (text.outcome != Utf8Conversion::Outcome::Converted) {
            return dxf_load_failure(DxfPosition{DxfPosition::Unit::ByteOffset, text.offset + 2},
                                    "invalid UTF-16 text");
        }
        decoder.set_utf8();
        return load_text(text.text, decoder);
    }
    // With no sentinel and no BOM, the bytes are read as text with the decoder left at its
    // default.
    return load_text(bytes, decoder);
}

Result<DxfDrawing> load_dxf_drawing_file(const std::string& path) {
    // The C library would silently open the name cut at the first NUL.
    if (path.find('\0') != std::string::npos) return dxf_load_failure("file name contains a NUL character");
    // The deleter closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return dxf_load_failure(os_error_text(errno));
    std::string bytes;
    char chunk[1 << 16];
    while (true) {
        std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        // errno is copied at once, before anything else can change it.
        int read_error = errno;
        if (std::ferror(file.get())) return dxf_load_failure(os_error_text(read_error));
        bytes.append(chunk, count);
        // A short read ends the loop; a read error has already been caught by the ferror check
        // above, so a short count here means end of file.
        if (count < sizeof chunk) break;
    }
    return load_dxf_drawing(bytes);
}

}  // namespace korval
