/*
 * Every DXF reading failure becomes one ImportFailed error, optionally led by its position, and
 * file values shown in messages are quoted and cut short.
 */
#include "io/dxf_failure.hpp"

#include "text.hpp"

namespace korval {

std::string DxfPosition::text() const {
    return (unit == Unit::Line ? "line " : "byte offset ") + std::to_string(value);
}

std::string dxf_quoted_excerpt(std::string_view text) {
    constexpr std::size_t shown = 60;
    if (text.size() <= shown) return quoted(text);
    // A value of 100 bytes shows its first 60, quoted, then "...".
    return quoted(text.substr(0, shown)) + "...";
}

EngineError dxf_load_failure(std::string_view text) {
    std::string detail = "DXF load failed: ";
    detail += text;
    return engine_error(EngineErrorKind::ImportFailed, std::move(detail));
}

EngineError dxf_load_failure(const DxfPosition& where, std::string_view text) {
    std::string located = where.text();
    located += ": ";
    located += text;
    return dxf_load_failure(located);
}

}  // namespace korval
