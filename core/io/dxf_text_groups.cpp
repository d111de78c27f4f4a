/*
 * Splits DXF text data into groups, each a group-code line followed by a value line.
 * `TextGroupReader` keeps only a view of `data`, a byte offset and a line counter, so the bytes
 * must outlive it; each `next` call takes two lines and reports the code line's number as the
 * group's position. `make_text_group_reader` hands the reader out behind the `DxfGroupReader`
 * interface.
 */
#include <charconv>

#include "io/dxf_groups.hpp"

namespace korval {

namespace {

class TextGroupReader final : public DxfGroupReader {
public:
    explicit TextGroupReader(std::string_view data) : data_(data) {}

    Result<bool> next(DxfGroup& group) override {
        std::string_view code_line;
        if (!next_line(code_line)) return false;
        // Taken before the value line is read, so a group and its errors point at the code line.
        const std::size_t code_line_number = line_;
        std::string_view code_text = trim_blanks(code_line);
        if (code_text.empty()) {
            // Blank lines after the last group are tolerated, nowhere else.
            if (trim_blanks(data_.substr(offset_)).empty()) {
                // Moving to the end makes every later call return false too.
                offset_ = data_.size();
                return false;
            }
            return dxf_load_failure(here(code_line_number), "empty group code line");
        }
        int code = 0;
        auto [end, ec] = std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
        // A code with trailing text, such as "10x", leaves `end` short and is refused;
        // `from_chars` also refuses a leading "+".
        if (ec != std::errc() || end != code_text.data() + code_text.size()) {
            return dxf_load_failure(here(code_line_number),
                                    "invalid group code " + dxf_quoted_excerpt(code_text));
        }
        std::string_view value_line;
        if (!next_line(value_line)) {
            return dxf_load_failure(here(code_line_number), "group code " + std::to_string(code) +
                                                                " has no value line (the file is cut short)");
        }
        group.code = code;
        group.type = DxfGroup::Type::Text;
        // The value line is not trimmed; only its line ending was removed.
        group.text = value_line;
        group.where = here(code_line_number);
        return true;
    }

private:
    static DxfPosition here(std::size_t line) { return {DxfPosition::Unit::Line, line}; }

    // The next line without its LF or CR LF ending.
    bool next_line(std::string_view& line) {
        if (offset_ >= data_.size()) return false;
        std::size_t end = data_.find('\n', offset_);
        std::size_t stop = end == std::string_view::npos ? data_.size() : end;
        line = data_.substr(offset_, stop - offset_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A final line with no LF is still returned, and an LF that ends the data yields no extra
        // empty line. For example, "0\r\nSECTION" gives "0" and then "SECTION".
        offset_ = end == std::string_view::npos ? data_.size() : end + 1;
        // Lines are numbered from 1: the first line read sets `line_` to 1.
        ++line_;
        return true;
    }

    std::string_view data_;
    std::size_t offset_ = 0;
    std::size_t line_ = 0;
};

}  // namespace

std::unique_ptr<DxfGroupReader> make_text_group_reader(std::string_view data) {
    return std::make_unique<TextGroupReader>(data);
}

}  // namespace korval
