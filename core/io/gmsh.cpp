// The one-pass reader of the three blocks, and the whole-file entry.
#include "io/gmsh.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/stat.h>

#include "geometry/exact_range.hpp"
#include "io/gmsh_text.hpp"
#include "io/text_encoding.hpp"
#include "text.hpp"

namespace korval {

namespace {

using namespace gmsh_text;

EngineError import_failure(std::string detail) {
    return engine_error(EngineErrorKind::ImportFailed, std::move(detail));
}

EngineError read_failure(std::string_view reason) {
    return import_failure("Gmsh read failed: " + std::string(reason));
}

// What the blocks hold once read: every element of one kind keeps its tag, as the
// bits of the signed value, in element order.
struct GmshContents {
    std::vector<Point> nodes;
    std::vector<Tri3> triangles;
    std::vector<Tri6> six_node_triangles;
    std::vector<std::uint64_t> tags;
};

// Shortest lines that add an item: "1 0 0", "1 2 0 1 2 3", "1 9 0 1 2 3 4 5 6",
// each with its line feed.
constexpr std::uint64_t kShortestNodeLine = 6;
constexpr std::uint64_t kShortestTriangleLine = 12;
constexpr std::uint64_t kShortestSixNodeLine = 18;

// The most items that `declared` more lines can add: never more than the lines
// and bytes actually left, so that a false count, or a block padded with blank
// lines, cannot make the reader reserve far more than the file could fill.
std::uint64_t items_possible(std::uint64_t declared, std::uint64_t lines_left, std::size_t bytes_left,
                             std::uint64_t shortest_line) {
    return std::min({declared, lines_left, (static_cast<std::uint64_t>(bytes_left) + 1) / shortest_line});
}

// Room for `extra` more items; several blocks still grow geometrically.
template <class T>
void reserve_more(std::vector<T>& list, std::uint64_t extra) {
    const std::uint64_t wanted = list.size() + extra;
    if (wanted <= list.capacity()) return;
    list.reserve(static_cast<std::size_t>(std::max<std::uint64_t>(wanted, list.capacity() + list.capacity() / 2)));
}

// A count that promised fewer lines than the block holds would silently drop the
// rest: after the counted lines, only a blank line or the next "$" line may follow.
std::optional<EngineError> check_block_end(const LineCursor& lines, std::string_view header) {
    const std::optional<std::string_view> next = lines.peek();
    if (!next) return std::nullopt;
    const std::string_view text = trim(*next);
    if (text.empty() || text.front() == '$') return std::nullopt;
    return import_failure(std::string(header) + " count is smaller than its block");
}

std::optional<EngineError> read_mesh_format(LineCursor& lines) {
    const std::optional<std::string_view> line = lines.next();
    if (!line) return import_failure("truncated $MeshFormat");
    TokenCursor tokens(*line);
    std::string_view token;
    double version = 0.0;
    if (!tokens.next(token) || !parse_decimal(token, version)) return import_failure("missing mesh version");
    std::int32_t file_type = 0;
    if (tokens.next(token)) {
        std::int32_t parsed = 0;
        if (parse_int32(token, parsed)) file_type = parsed;
    }
    // A binary file of any version needs the same remedy, so it is told first;
    // a NaN version passes the version test.
    if (file_type != 0) return import_failure("binary .msh is unsupported; export as version 2 ASCII");
    if (version >= 3.0) {
        return import_failure("Gmsh .msh format v" + message_number(version) +
                              " is unsupported; export as version 2 ASCII");
    }
    return std::nullopt;
}

// The refusal of the first $MeshFormat block, if it has one. The format line is
// ASCII even in a binary file, whose data is not UTF-8 and is never read.
std::optional<EngineError> refused_declared_format(std::string_view text) {
    LineCursor lines(text);
    while (const std::optional<std::string_view> line = lines.next()) {
        if (trim(*line) == "$MeshFormat") return read_mesh_format(lines);
    }
    return std::nullopt;
}

// A node the analyses cannot use: a coordinate that is not a finite number, or one
// beyond the exact range of geometry.
std::optional<EngineError> refused_coordinates(std::int64_t id, Point p) {
    auto refusal = [id](const std::string& what) {
        return import_failure("node " + std::to_string(id) + ": " + what);
    };
    for (auto [axis, value] : {std::pair{'x', p.x}, std::pair{'y', p.y}}) {
        if (!std::isfinite(value)) {
            return refusal(axis + (" = " + format_double(value)) + " is not a finite number");
        }
    }
    if (std::optional<std::string> violation = exact_range_violation(Bounds{p.x, p.y, p.x, p.y})) {
        return refusal(*violation);
    }
    return std::nullopt;
}

std::optional<EngineError> read_nodes(LineCursor& lines, GmshContents& contents, GmshNodeIds& ids) {
    const Result<std::uint64_t> declared = parse_block_count(lines.next(), "$Nodes");
    if (!declared) return declared.error();
    const std::uint64_t count = declared.value();
    reserve_more(contents.nodes, items_possible(count, lines.remaining(), lines.remaining_bytes(), kShortestNodeLine));
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) return import_failure("truncated $Nodes block");
        TokenCursor tokens(*line);
        std::string_view token;
        std::int64_t id = 0;
        Point p;
        if (!tokens.next(token) || !parse_signed(token, id)) return import_failure("bad node id");
        if (!tokens.next(token) || !parse_decimal(token, p.x)) return import_failure("bad node x");
        if (!tokens.next(token) || !parse_decimal(token, p.y)) return import_failure("bad node y");
        if (std::optional<EngineError> refused = refused_coordinates(id, p)) return refused;
        ids.add(id, contents.nodes.size());
        contents.nodes.push_back(p);
    }
    return check_block_end(lines, "$Nodes");
}

std::optional<EngineError> read_elements(LineCursor& lines, GmshContents& contents, const GmshNodeIds& ids) {
    const Result<std::uint64_t> declared = parse_block_count(lines.next(), "$Elements");
    if (!declared) return declared.error();
    const std::uint64_t count = declared.value();
    bool sized_t3 = false, sized_t6 = false, sized_tags = false;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) return import_failure("truncated $Elements block");
        TokenCursor tokens(*line);
        std::string_view id_token, type_token, tag_count_token;
        if (!tokens.next(id_token) || !tokens.next(type_token) || !tokens.next(tag_count_token)) continue;
        std::int32_t type = 0;
        std::uint64_t tag_count = 0;
        if (!parse_int32(type_token, type)) return import_failure("bad element type");
        if (!parse_unsigned(tag_count_token, tag_count)) return import_failure("bad element tag count");
        if (type != 2 && type != 9) continue;

        // The first tag is the region; the node tokens follow all the tags. A tag
        // count running past the line leaves no node token.
        std::int64_t tag = 0;
        if (tag_count != 0) {
            std::string_view tag_token;
            if (tokens.next(tag_token) && !parse_signed(tag_token, tag)) tag = 0;
            tokens.skip(tag_count - 1);
        }
        const std::size_t wanted = type == 2 ? 3 : 6;
        std::array<std::string_view, 6> refs;
        std::size_t found = 0;
        while (found < wanted && tokens.next(refs[found])) ++found;
        if (found < wanted) continue;

        Tri6 element{};
        for (std::size_t i = 0; i < wanted; ++i) {
            const Result<std::uint64_t> node = resolve_node_ref(refs[i], ids);
            if (!node) return node.error();
            element[i] = node.value();
        }
        // Elements of a kind are sized once per block, from what is left of it
        // (this line included).
        auto left = [&](std::uint64_t shortest_line) {
            return items_possible(count - k, lines.remaining() + 1, lines.remaining_bytes() + line->size(),
                                  shortest_line);
        };
        if (type == 2) {
            if (!std::exchange(sized_t3, true)) reserve_more(contents.triangles, left(kShortestTriangleLine));
            contents.triangles.push_back({element[0], element[1], element[2]});
        } else {
            if (!std::exchange(sized_t6, true)) reserve_more(contents.six_node_triangles, left(kShortestSixNodeLine));
            contents.six_node_triangles.push_back(element);
        }
        if (!std::exchange(sized_tags, true)) reserve_more(contents.tags, left(kShortestTriangleLine));
        contents.tags.push_back(static_cast<std::uint64_t>(tag));
    }
    return check_block_end(lines, "$Elements");
}

Result<GmshContents> parse_gmsh_text(std::string_view text) {
    if (!is_valid_utf8(text)) {
        if (std::optional<EngineError> refused = refused_declared_format(text)) return std::move(*refused);
        return read_failure("stream did not contain valid UTF-8");
    }
    GmshContents contents;
    GmshNodeIds ids;
    LineCursor lines(text);
    while (const std::optional<std::string_view> line = lines.next()) {
        const std::string_view header = trim(*line);
        std::optional<EngineError> failure;
        if (header == "$MeshFormat") {
            failure = read_mesh_format(lines);
        } else if (header == "$Nodes") {
            failure = read_nodes(lines, contents, ids);
        } else if (header == "$Elements") {
            failure = read_elements(lines, contents, ids);
        }
        if (failure) return std::move(*failure);
    }
    return contents;
}

// Regions are the ranks of the tags among the distinct tags, ascending; the tag
// list is turned into the region list in place.
std::vector<std::uint64_t> regions_from_tags(std::vector<std::uint64_t> tags) {
    std::vector<std::int64_t> distinct(tags.size());
    std::transform(tags.begin(), tags.end(), distinct.begin(), [](std::uint64_t bits) { return static_cast<std::int64_t>(bits); });
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (std::uint64_t& entry : tags) {
        const auto at = std::lower_bound(distinct.begin(), distinct.end(), static_cast<std::int64_t>(entry));
        entry = static_cast<std::uint64_t>(at - distinct.begin());
    }
    return tags;
}

Result<Mesh> build_imported_mesh(GmshContents contents) {
    const bool has_t3 = !contents.triangles.empty(), has_t6 = !contents.six_node_triangles.empty();
    if (has_t3 && has_t6) {
        return import_failure("mixed T3 and T6 elements in one mesh are unsupported; use a single element order");
    }
    if (!has_t3 && !has_t6) return import_failure("no triangular elements (type 2 or 9) found in the .msh");
    if (std::optional<std::string> violation = exact_range_violation(bounds_of(contents.nodes))) {
        return import_failure("mesh nodes: " + *violation);
    }
    std::vector<std::uint64_t> regions = regions_from_tags(std::move(contents.tags));
    if (has_t3) return mesh_from_imported_t3(std::move(contents.nodes), contents.triangles, std::move(regions));
    return mesh_from_imported_t6(std::move(contents.nodes), std::move(contents.six_node_triangles),
                                 std::move(regions));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file, or the system's reason for failing to read it.
Result<std::string> read_whole_file(const std::string& path) {
    // The C library would stop at the NUL and open another file.
    if (path.find('\0') != std::string::npos) return read_failure("path contains a NUL character");
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return read_failure(std::strerror(errno));

    // Sized from a regular file's length so that the buffer is allocated once; the
    // spare byte lets the end be seen without growing. Other files start small.
    std::size_t hint = 0;
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        hint = static_cast<std::size_t>(status.st_size);
    }
    std::string bytes(hint + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 1 << 16));
        errno = 0;
        const std::size_t got = std::fread(bytes.data() + filled, 1, bytes.size() - filled, file.get());
        filled += got;
        if (got == 0) break;
    }
    if (std::ferror(file.get())) return read_failure(std::strerror(errno != 0 ? errno : EIO));
    bytes.resize(filled);
    return bytes;
}

}  // namespace

void GmshNodeIds::add(std::int64_t id, std::uint64_t index) {
    if (dense_) {
        if (index == dense_count_ && id > 0 && static_cast<std::uint64_t>(id) == dense_count_ + 1) {
            ++dense_count_;
            return;
        }
        dense_ = false;
        sparse_.reserve(static_cast<std::size_t>(dense_count_) + 1);
        for (std::uint64_t k = 0; k < dense_count_; ++k) sparse_.assign(static_cast<std::int64_t>(k + 1), k);
    }
    sparse_.assign(id, index);
}

std::optional<std::uint64_t> GmshNodeIds::find(std::int64_t id) const {
    if (dense_) {
        if (id > 0 && static_cast<std::uint64_t>(id) <= dense_count_) return static_cast<std::uint64_t>(id) - 1;
        return std::nullopt;
    }
    const std::uint64_t index = sparse_.find(id);
    if (index == SeededIndexMap<std::int64_t>::none) return std::nullopt;
    return index;
}

Result<std::uint64_t> parse_block_count(std::optional<std::string_view> line, std::string_view header) {
    std::uint64_t count = 0;
    if (!line || !gmsh_text::parse_unsigned(gmsh_text::trim(*line), count)) {
        return import_failure("missing/!count after " + std::string(header));
    }
    return count;
}

Result<std::uint64_t> resolve_node_ref(std::string_view token, const GmshNodeIds& ids) {
    std::int64_t id = 0;
    if (!gmsh_text::parse_signed(token, id)) return import_failure("bad node id in element");
    const std::optional<std::uint64_t> index = ids.find(id);
    if (!index) return import_failure("element references undefined node " + std::to_string(id));
    return *index;
}

Result<Mesh> read_gmsh(std::string_view text) {
    Result<GmshContents> contents = parse_gmsh_text(text);
    if (!contents) return std::move(contents).error();
    return build_imported_mesh(std::move(contents).value());
}

Result<Mesh> read_gmsh_file(const std::string& path) {
    Result<GmshContents> contents = [&]() -> Result<GmshContents> {
        Result<std::string> bytes = read_whole_file(path);
        if (!bytes) return std::move(bytes).error();
        return parse_gmsh_text(*bytes);
    }();  // the file's bytes are released before the mesh is built
    if (!contents) return std::move(contents).error();
    return build_imported_mesh(std::move(contents).value());
}

}  // namespace korval
