#include <cmath>
#include <string>

#include "dxf_test_files.hpp"
#include "io/dxf_reader.hpp"
#include "ktest.hpp"
#include "text.hpp"

using namespace korval;
using namespace dxf_test;

namespace {

const std::string square_lwpolyline_closed = text_file(drawing({}, {{0, "LWPOLYLINE"},
                                                                    {8, "SQ"},
                                                                    {90, "4"},
                                                                    {70, "1"},
                                                                    {10, "0"},
                                                                    {20, "0"},
                                                                    {10, "2"},
                                                                    {20, "0"},
                                                                    {10, "2"},
                                                                    {20, "2"},
                                                                    {10, "0"},
                                                                    {20, "2"}}));

}  // namespace

KTEST(dxf_reader_units_and_scaling) {
    const Groups one_line = line(0, 0, 1, 2);
    struct Case {
        Groups header;
        std::optional<double> unit_scale;
        double scale;
        bool warned;
    };
    const Case cases[] = {
        {units(6), {}, 1000.0, false},              // metres
        {units(1), {}, 25.4, false},                // inches
        {units(21), {}, 304.8006096012192, false},  // US survey feet
        {units(4), {}, 1.0, false},                 // millimetres
        {units(0), {}, 1.0, true},                  // unitless
        {units(99), {}, 1.0, true},                 // unknown code reads as unitless
        {units(-3), {}, 1.0, true},
        {{}, {}, 1.0, true},                                // no header at all
        {{{9, "$ACADVER"}, {1, "AC1015"}}, {}, 1.0, true},  // a header without $INSUNITS
        {units(0), 1.0, 1.0, false},                        // unit_scale given: no warning
        {units(6), 2.5, 2.5, false},                        // unit_scale overrides the header
        {units(6), 0.0, 0.0, false},
        {units(6), -1.0, -1.0, false},  // half a turn about the origin
    };
    for (const Case& c : cases) {
        DxfOptions options;
        options.unit_scale = c.unit_scale;
        DxfWarnings warnings;
        auto chains = read(text_file(drawing(c.header, one_line)), options, &warnings);
        CHECK(chains.ok());
        CHECK_EQ(chains->open.size(), std::size_t{1});
        const Contour& points = chains->open[0].points;
        CHECK_EQ(points[1].x, 1.0 * c.scale);
        CHECK_EQ(points[1].y, 2.0 * c.scale);
        CHECK_EQ(warnings.size(), std::size_t{c.warned ? 1u : 0u});
        if (c.warned) CHECK_EQ(warnings[0], std::string(dxf_unitless_warning));
    }
    CHECK_EQ(dxf_unit_scale(19), 9.4607304725808e18);
    CHECK_EQ(dxf_unit_scale(24), 1609347.218694437);
}

KTEST(dxf_reader_entity_kinds_and_lists) {
    const Groups entities = join({
        line(0, 0, 1, 0, "L"),
        {{0, "CIRCLE"}, {8, "C"}, {10, "5"}, {20, "5"}, {40, "2"}},
        {{0, "ARC"}, {8, "A"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}},
        {{0, "TEXT"}, {8, "T"}, {10, "0"}, {20, "0"}, {1, "ignored"}},
        // Kinds that can carry section geometry are reported, by kind.
        {{0, "INSERT"}, {8, "I"}, {2, "BLOCK1"}, {10, "0"}, {20, "0"}},
        {{0, "ELLIPSE"}, {8, "E"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {40, "0.5"}},
        {{0, "INSERT"}, {8, "i"}, {2, "BLOCK1"}},
        {{0, "3DFACE"}, {8, "F"}},
        {{0, "REGION"}, {8, "R"}, {1, "acis data"}},
        // Paper space, flagged by group 67 or owned by a paper-space block record
        // (whatever the case of its name): neither read nor reported.
        {{0, "LWPOLYLINE"}, {8, "P"}, {67, "1"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}},
        {{0, "LINE"}, {330, "1F"}, {8, "P"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}},
        {{0, "ELLIPSE"}, {330, "1f"}, {8, "PE"}, {11, "1"}, {40, "0.5"}},
        {{0, "HATCH"}, {67, "1"}, {8, "PH"}},
        // Owned by model space; the owner named inside a 102 group is a reactor.
        {{0, "LINE"}, {102, "{ACAD_REACTORS"}, {330, "1F"}, {102, "}"}, {330, "1A"}, {67, "0"}, {8, "M"},
         {11, "2"}, {21, "2"}},
        // A spline with one control point and no fit points gives nothing.
        {{0, "SPLINE"}, {8, "S"}, {71, "3"}, {10, "1"}, {20, "1"}},
        // No layer group: the default layer "0".
        {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "0"}, {21, "5"}},
    });
    const Groups tables = {{0, "SECTION"},      {2, "TABLES"},       {0, "TABLE"},        {2, "BLOCK_RECORD"},
                           {5, "9"},            {0, "BLOCK_RECORD"}, {5, "1A"},           {2, "*Model_Space"},
                           {0, "BLOCK_RECORD"}, {5, "1F"},           {2, "*PAPER_SPACE0"}, {0, "ENDTAB"},
                           {0, "ENDSEC"}};
    // Block definitions are not entered.
    Groups file = join({tables, {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "BLOCK1"}}});
    file = join({file, line(0, 0, 9, 9, "IN_BLOCK"), {{0, "ENDBLK"}, {0, "ENDSEC"}}, drawing({}, entities)});
    DxfWarnings warnings;
    auto chains = read(text_file(file), {}, &warnings);
    CHECK(chains.ok());
    CHECK_EQ(chains->closed.size(), std::size_t{1});
    CHECK_EQ(chains->closed[0].layer, std::string("C"));
    CHECK_EQ(chains->closed[0].points.size(), std::size_t{64});
    CHECK_EQ(chains->open.size(), std::size_t{4});
    const char* open_layers[] = {"L", "A", "M", "0"};
    for (int i = 0; i < 4; ++i) CHECK_EQ(chains->open[i].layer, std::string(open_layers[i]));
    CHECK_EQ(chains->open[1].points.size(), std::size_t{17});  // 90 degrees at 64 per turn
    // Of paper space only the kinds read in model space count; the block's line is in no layout.
    CHECK_EQ(chains->paper_space_entities, std::size_t{2});
    // The unitless line, then one per skipped kind in a fixed order, layers told
    // apart as DXF does.
    CHECK_EQ(chains->skipped.size(), std::size_t{4});
    CHECK_EQ(warnings.size(), std::size_t{5});
    CHECK_EQ(warnings[1], std::string("korval: DXF ELLIPSE entities are not read: 1 skipped, on layers [\"E\"]"));
    CHECK_EQ(warnings[2], std::string("korval: DXF INSERT entities are not read: 2 skipped, on layers [\"I\"]"));
    CHECK_EQ(warnings[3], std::string("korval: DXF REGION entities are not read: 1 skipped, on layers [\"R\"]"));
    CHECK_EQ(warnings[4], std::string("korval: DXF 3DFACE entities are not read: 1 skipped, on layers [\"F\"]"));
}

KTEST(dxf_reader_polylines) {
    auto closed = read(square_lwpolyline_closed);
    CHECK(closed.ok());
    CHECK_EQ(closed->closed.size(), std::size_t{1});
    CHECK((closed->closed[0].points == Contour{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    // The same with the closed flag clear goes to the open pieces.
    std::string open_text = square_lwpolyline_closed;
    open_text.replace(open_text.find("70\n1\n"), 5, "70\n0\n");
    auto open = read(open_text);
    CHECK(open.ok() && open->closed.empty() && open->open.size() == 1);
    CHECK_EQ(open->open[0].points.size(), std::size_t{4});

    // POLYLINE with VERTEX entities and a bulge; the polyline's own point is not a vertex.
    const Groups polyline = {
        {0, "POLYLINE"}, {8, "PL"},     {66, "1"}, {10, "0"}, {20, "0"},     {70, "1"},     {0, "VERTEX"},
        {8, "PL"},       {10, "0"},     {20, "0"}, {42, "1"}, {0, "VERTEX"}, {8, "PL"},     {10, "2"},
        {20, "0"},       {0, "VERTEX"}, {8, "PL"}, {10, "2"}, {20, "2"},     {0, "SEQEND"}, {8, "PL"}};
    DxfOptions options;
    options.arc_segments = 8;
    auto poly = read(text_file(drawing({}, join({polyline, line(7, 7, 8, 8)}))), options);
    CHECK(poly.ok());
    CHECK_EQ(poly->closed.size(), std::size_t{1});
    CHECK_EQ(poly->closed[0].points.size(), std::size_t{6});  // 3 vertices and a half circle's 3 points
    CHECK_NEAR(poly->closed[0].points[2].y, -1.0, 1e-12);
    CHECK_EQ(poly->open.size(), std::size_t{1});
    // Without its SEQEND the polyline ends at the next entity.
    Groups cut(polyline.begin(), polyline.end() - 2);
    auto no_seqend = read(text_file(drawing({}, join({cut, line(7, 7, 8, 8)}))), options);
    CHECK(no_seqend.ok());
    CHECK_EQ(no_seqend->closed.size(), std::size_t{1});
    CHECK_EQ(no_seqend->open.size(), std::size_t{1});
}

KTEST(dxf_reader_mirrors_entities_extruded_downwards) {
    const Groups down = {{210, "0"}, {220, "0"}, {230, "-1"}};
    auto with = [&](Groups entity) {
        entity.insert(entity.end(), down.begin(), down.end());
        return entity;
    };
    const Groups entities = join({
        with({{0, "CIRCLE"}, {10, "10"}, {20, "0"}, {40, "1"}}),
        with({{0, "ARC"}, {10, "10"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}),
        with({{0, "LWPOLYLINE"}, {70, "0"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}}),
        with(line(1, 2, 3, 4)),  // world coordinates: unchanged
        // A 3D polyline (flag 8) is in world coordinates too.
        with({{0, "POLYLINE"},
              {70, "8"},
              {0, "VERTEX"},
              {10, "1"},
              {20, "2"},
              {0, "VERTEX"},
              {10, "3"},
              {20, "4"},
              {0, "SEQEND"}}),
        // Any other extrusion is read as drawn.
        {{0, "CIRCLE"}, {10, "10"}, {20, "0"}, {40, "1"}, {210, "1"}, {220, "0"}, {230, "0"}},
    });
    auto chains = read(text_file(drawing(units(4), entities)));
    CHECK(chains.ok());
    CHECK_EQ(chains->closed.size(), std::size_t{2});
    CHECK_EQ(chains->closed[0].points[0].x, -11.0);  // centre (10, 0) becomes (-10, 0)
    CHECK_EQ(chains->closed[1].points[0].x, 11.0);
    CHECK_EQ(chains->open.size(), std::size_t{4});
    CHECK_EQ(chains->open[0].points.front().x, -11.0);
    CHECK_NEAR(chains->open[0].points.back().x, -10.0, 1e-12);
    CHECK_NEAR(chains->open[0].points.back().y, 1.0, 1e-12);
    CHECK((chains->open[1].points == Contour{{-1, 2}, {-3, 4}}));
    CHECK((chains->open[2].points == Contour{{1, 2}, {3, 4}}));
    CHECK((chains->open[3].points == Contour{{1, 2}, {3, 4}}));
}

KTEST(dxf_reader_value_forms) {
    // Blanks around values, CR LF line ends, a plus sign, exponents, values past
    // the double range, and real-valued integers.
    const Groups entity = {{0, "  LINE "},   {8, "Layer with  spaces "},
                           {10, "  +1.5e1"}, {20, "1e400"},
                           {11, "-1e-400"},  {21, "  -2 "}};
    auto chains = read(text_file(drawing({{9, "$INSUNITS"}, {70, " 6.0 "}}, entity), "\r\n"));
    CHECK(chains.ok());
    CHECK_EQ(chains->open.size(), std::size_t{1});
    CHECK_EQ(chains->open[0].layer, std::string("Layer with  spaces "));
    const Contour& p = chains->open[0].points;
    CHECK_EQ(p[0].x, 15000.0);
    CHECK(std::isinf(p[0].y) && p[0].y > 0);
    CHECK_EQ(p[1].x, 0.0);
    CHECK_EQ(p[1].y, -2000.0);
}

KTEST(dxf_reader_malformed_text_names_the_line) {
    const std::string prefix = "import error: DXF load failed: ";
    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    const Case cases[] = {
        {"", "the file is empty"},
        {" \r\n\n", "the file is empty"},
        {"hello\nworld\n", "line 1: invalid group code \"hello\""},
        // Values shown in messages are cut after 60 bytes.
        {std::string(100, 'x') + "\n1\n", "line 1: invalid group code \"" + std::string(60, 'x') + "\"..."},
        // Bytes that are not UTF-8 show as U+FFFD, one per byte: an overlong form and
        // a value above U+10FFFF, which has no UTF-8 form to write back.
        {"\xC0\x80\n1\n", "line 1: invalid group code \"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF5\x80\x80\x80\n1\n",
         "line 1: invalid group code \"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {head + "0\nLINE\n10\n", "line 7: group code 10 has no value line (the file is cut short)"},
        {head + "0\nLINE\n10\n1.2.3\n0\nENDSEC\n", "line 7: group code 10 value \"1.2.3\" is not a number"},
        {head + "0\nLINE\n10\n1\n", "line 1: the ENTITIES section has no ENDSEC (the file is cut short)"},
        {head + "0\nLINE\n\n1\n0\nENDSEC\n", "line 7: empty group code line"},
        {head + "0\nLWPOLYLINE\n70\nclosed\n0\nENDSEC\n",
         "line 7: group code 70 value \"closed\" is not an integer"},
        {head + "0\nLWPOLYLINE\n70\n1.5\n0\nENDSEC\n",
         "line 7: group code 70 value \"1.5\" is not an integer"},
        {"0\nLINE\n0\nEOF\n", "line 1: expected SECTION or EOF, found group code 0 \"LINE\""},
        {"0\nSECTION\n8\nENTITIES\n", "line 3: expected a section name, found group code 8 \"ENTITIES\""},
        {"0\nSECTION\n", "line 1: SECTION without a name (the file is cut short)"},
        {head + "8\nX\n0\nENDSEC\n", "line 5: expected an entity, found group code 8 \"X\""},
        {"0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\nmm\n0\nENDSEC\n",
         "line 7: group code 70 value \"mm\" is not an integer"},
        {"0\nSECTION\n2\nHEADER\n0\nLINE\n0\nENDSEC\n",
         "line 5: unexpected group code 0 \"LINE\" in the HEADER section"},
        {"0\nSECTION\n2\nTABLES\n0\nTABLE\n",
         "line 1: the TABLES section has no ENDSEC (the file is cut short)"},
        // A section name that is no plain word is quoted, with its bytes that are not UTF-8 as U+FFFD.
        {"0\nSECTION\n2\nT\xC1" "BLES\n0\nTABLE\n",
         "line 1: the \"T\xEF\xBF\xBD" "BLES\" section has no ENDSEC (the file is cut short)"},
        {std::string("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n\x01\"x\n0\nENDSEC\n"), "ok"},
    };
    for (const Case& c : cases) {
        auto result = read(c.bytes);
        CHECK_EQ(failure_of(result), c.message == "ok" ? c.message : prefix + c.message);
    }
}

KTEST(dxf_reader_huge_values_from_the_file) {
    // A sweep of 1e300 degrees and vertex counts that the file does not hold.
    const Groups arc = {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "1e300"}};
    auto swept = read(text_file(drawing({}, arc)));
    CHECK(!swept.ok());
    CHECK(swept.error().message().starts_with("import error: DXF load failed: line 5: ARC needs "));
    const Groups counts = {{0, "LWPOLYLINE"}, {90, "2147483647"}, {70, "1"},          {10, "0"},
                           {20, "0"},         {10, "1"},          {20, "0"},          {0, "SPLINE"},
                           {71, "999999999"}, {72, "2000000000"}, {73, "2000000000"}, {10, "0"},
                           {20, "0"},         {10, "1"},          {20, "1"}};
    auto counted = read(text_file(drawing({}, counts)));
    CHECK(counted.ok());
    CHECK_EQ(counted->closed[0].points.size(), std::size_t{2});
    CHECK_EQ(counted->open[0].points.size(), std::size_t{2});  // the control polygon
    // A huge arc_segments fails for the first entity that needs it.
    DxfOptions options;
    options.arc_segments = std::size_t{1} << 40;
    auto circle = read(text_file(drawing({}, join({line(0, 0, 1, 1), {{0, "CIRCLE"}, {40, "1"}}}))), options);
    CHECK(!circle.ok());
    CHECK(circle.error().detail.starts_with("DXF load failed: line 17: CIRCLE needs 1099511627776 points"));
    // Counts are integers, every digit, however large.
    options.arc_segments = std::size_t{1} << 62;
    auto larger = read(text_file(drawing({}, join({line(0, 0, 1, 1), {{0, "CIRCLE"}, {40, "1"}}}))), options);
    CHECK(!larger.ok());
    CHECK(larger.error().detail.starts_with("DXF load failed: line 17: CIRCLE needs 4611686018427387904 points, "));
}

KTEST(dxf_reader_text_encodings) {
    const std::string beton_utf8 = "B\xC3\xA9ton";
    auto layer_of = [](const std::string& bytes) -> std::string {
        auto chains = read(bytes);
        if (!chains.ok()) return chains.error().message();
        return chains->open.at(0).layer;
    };
    auto file_with = [](const Groups& header, const std::string& layer) {
        return text_file(drawing(header, line(0, 0, 1, 1, layer)));
    };
    auto utf16 = [](const std::string& ascii_or_latin1, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (unsigned char c : ascii_or_latin1) {
            out += little ? static_cast<char>(c) : '\0';
            out += little ? '\0' : static_cast<char>(c);
        }
        return out;
    };
    const Groups r2000 = {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}};
    const Groups r2000_cyrillic = {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ansi_1251"}};
    const Groups r2000_japanese = {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_932"}};
    const Groups r2007 = {{9, "$ACADVER"}, {1, "AC1021"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}};
    const Groups unknown_page = {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_99999"}};

    CHECK_EQ(layer_of(file_with(r2000, "B\xE9ton")), beton_utf8);
    CHECK_EQ(layer_of(file_with(r2000_cyrillic, "\xC1\xE5\xF2\xEE\xED")),
             std::string("\xD0\x91\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD"));
    CHECK_EQ(layer_of(file_with(r2000_japanese, "\x93\xfa\x96\x7b")),
             std::string("\xE6\x97\xA5\xE6\x9C\xAC"));  // Shift-JIS
    CHECK_EQ(layer_of(file_with(r2007, beton_utf8)), beton_utf8);
    CHECK_EQ(layer_of("\xEF\xBB\xBF" + file_with(r2000, beton_utf8)), beton_utf8);  // the mark wins
    // Neither version nor code page: UTF-8 when valid, else Windows-1252.
    CHECK_EQ(layer_of(file_with({}, beton_utf8)), beton_utf8);
    CHECK_EQ(layer_of(file_with({}, "B\xE9ton")), beton_utf8);
    // UTF-16 with either byte order.
    CHECK_EQ(layer_of(utf16(file_with({}, "B\xE9ton"), true)), beton_utf8);
    CHECK_EQ(layer_of(utf16(file_with(r2000_cyrillic, "B\xE9ton"), false)), beton_utf8);
    // Escapes of characters outside the code page, surrogate pairs included.
    CHECK_EQ(layer_of(file_with(r2000, "B\\U+00E9ton")), beton_utf8);
    CHECK_EQ(layer_of(file_with(r2000, "\\U+D83D\\U+DE00")), std::string("\xF0\x9F\x98\x80"));
    CHECK_EQ(layer_of(file_with(r2000, "\\U+D83Dx\\U+12G4")), std::string("\\U+D83Dx\\U+12G4"));

    const std::string failed = "import error: DXF load failed: ";
    // The layer name is on line 21 after these headers.
    CHECK_EQ(layer_of(file_with(r2007, "B\xE9ton")),
             failed + "line 21: text " + quoted("B\xE9ton") + " is not valid UTF-8");
    CHECK_EQ(layer_of(file_with(r2000, "\x81")),
             failed + "line 21: text " + quoted("\x81") + " is not valid in code page \"ANSI_1252\"");
    CHECK_EQ(layer_of(file_with(unknown_page, "B\xE9ton")),
             failed + "line 21: unsupported code page \"ANSI_99999\" ($DWGCODEPAGE)");
    CHECK_EQ(layer_of(file_with(unknown_page, "plain")), std::string("plain"));  // ASCII needs no code page
    std::string odd = utf16(file_with({}, "x"), true);
    odd.pop_back();
    CHECK(layer_of(odd).starts_with(failed + "byte offset "));
    CHECK(layer_of(odd).ends_with(": invalid UTF-16 text"));
    CHECK_EQ(layer_of(utf16("0\n", true) + std::string("\x00\xD8\x41\x00", 4)),
             failed + "byte offset 6: invalid UTF-16 text");  // a lone high surrogate
}

KTEST(dxf_reader_binary_files) {
    using G = BinaryGroup;
    using i16 = std::int16_t;
    const std::vector<G> groups = {{0, std::string("SECTION")},
                                   {2, std::string("HEADER")},
                                   {9, std::string("$INSUNITS")},
                                   {70, i16(5)},
                                   {0, std::string("ENDSEC")},
                                   {0, std::string("SECTION")},
                                   {2, std::string("ENTITIES")},
                                   {0, std::string("LWPOLYLINE")},
                                   {8, std::string("B\xC3\xA9ton")},
                                   {90, std::int32_t(3)},
                                   {70, i16(1)},
                                   {10, 0.0},
                                   {20, 0.0},
                                   {10, 3.0},
                                   {20, 0.0},
                                   {10, 0.0},
                                   {20, 4.0},
                                   {290, std::string()},
                                   {0, std::string("ENDSEC")},
                                   {0, std::string("EOF")}};
    // A bool group (290) holds one byte: written here as an empty string, its NUL.
    std::string bytes = binary_file(groups);
    auto chains = read(bytes);
    CHECK(chains.ok());
    CHECK_EQ(chains->closed.size(), std::size_t{1});
    CHECK_EQ(chains->closed[0].layer, std::string("B\xC3\xA9ton"));
    CHECK((chains->closed[0].points == Contour{{0, 0}, {30, 0}, {0, 40}}));

    // Release 12 files write one-byte codes, 255 escaping a two-byte code.
    std::string r12("AutoCAD Binary DXF\r\n\x1a\0", 22);
    auto code1 = [&](unsigned char code) { r12 += static_cast<char>(code); };
    auto text = [&](const std::string& value) {
        r12 += value;
        r12 += '\0';
    };
    auto real = [&](double value) { r12.append(reinterpret_cast<const char*>(&value), 8); };
    code1(0), text("SECTION"), code1(2), text("ENTITIES"), code1(0), text("LINE"), code1(8), text("R12");
    code1(10), real(1.0), code1(20), real(2.0), code1(11), real(3.0), code1(21), real(4.0);
    code1(255), r12 += std::string("\xE7\x03", 2), text("XDATA");  // code 999, a comment
    code1(0), text("ENDSEC"), code1(0), text("EOF");
    auto old = read(r12);
    CHECK(old.ok());
    CHECK_EQ(old->open.size(), std::size_t{1});
    CHECK((old->open[0].points == Contour{{1, 2}, {3, 4}}));

    // Cut short inside a double, an unterminated string, an unknown code.
    const std::string failed = "import error: DXF load failed: ";
    std::string cut = bytes.substr(0, bytes.find("$INSUNITS") + 12);
    CHECK_EQ(failure_of(read(cut)), failed + "byte offset 53: group is cut short by the end of the file");
    CHECK_EQ(failure_of(read(bytes.substr(0, 26))),
             failed + "byte offset 22: group is cut short by the end of the file");
    std::string unknown =
        binary_file({{0, std::string("SECTION")}, {2, std::string("ENTITIES")}}) + "\x0B\x02";
    CHECK_EQ(failure_of(read(unknown)), failed + "byte offset 43: unknown group code 523");
}

KTEST(dxf_reader_dxb_files) {
    std::string dxb("AutoCAD DXB 1.0\r\n\x1a\0", 19);
    auto item = [&](unsigned char type) { dxb += static_cast<char>(type); };
    auto w = [&](std::int16_t value) { dxb.append(reinterpret_cast<const char*>(&value), 2); };
    auto i32 = [&](std::int32_t value) { dxb.append(reinterpret_cast<const char*>(&value), 4); };
    auto real = [&](double value) { dxb.append(reinterpret_cast<const char*>(&value), 8); };
    // Integer mode with a scale factor of 0.5: a line, an extension, an arc.
    item(128), real(0.5);
    item(129), dxb += "WALLS", dxb += '\0';
    item(1), w(0), w(0), w(8), w(0);
    item(130), w(8), w(6);
    item(8), w(0), w(0), w(2), i32(0), i32(90000000);
    // Filled shapes are not read, only reported: a solid, a 3D face, and a trace,
    // which is not counted among them.
    item(11), w(0), w(0), w(1), w(0), w(1), w(1), w(0), w(1);
    item(22), w(0), w(0), w(0), w(1), w(0), w(0), w(1), w(1), w(0), w(0), w(1), w(0);
    item(9), w(0), w(0), w(1), w(0), w(1), w(1), w(0), w(1);
    // Floating-point mode: a circle and a closed polyline with a bulge.
    item(135), w(1);
    item(3), real(1.0), real(1.0), real(0.5);
    item(19), w(1);
    item(133), real(1.0);
    item(20), real(0.0), real(0.0);
    item(20), real(2.0), real(0.0);
    item(20), real(2.0), real(2.0);
    item(17);
    item(0);
    DxfOptions options;
    options.arc_segments = 4;
    DxfWarnings warnings;
    auto chains = read(dxb, options, &warnings);
    CHECK(chains.ok());
    CHECK_EQ(warnings.size(), std::size_t{3});  // DXB has no units
    CHECK_EQ(warnings[1], std::string("korval: DXF SOLID entities are not read: 1 skipped, on layers [\"WALLS\"]"));
    CHECK_EQ(warnings[2], std::string("korval: DXF 3DFACE entities are not read: 1 skipped, on layers [\"WALLS\"]"));
    CHECK_EQ(chains->open.size(), std::size_t{3});
    CHECK_EQ(chains->open[0].layer, std::string("WALLS"));
    CHECK((chains->open[0].points == Contour{{0, 0}, {4, 0}}));
    CHECK((chains->open[1].points == Contour{{4, 0}, {4, 3}}));
    CHECK_EQ(chains->open[2].points.size(), std::size_t{2});  // a quarter turn at 4 per turn
    CHECK_NEAR(chains->open[2].points[1].x, 0.0, 1e-12);
    CHECK_NEAR(chains->open[2].points[1].y, 1.0, 1e-12);
    CHECK_EQ(chains->closed.size(), std::size_t{2});
    CHECK_EQ(chains->closed[0].points.size(), std::size_t{4});
    CHECK_EQ(chains->closed[1].points.size(), std::size_t{4});  // 3 vertices and a half turn's 1 point
    CHECK_NEAR(chains->closed[1].points[1].y, -1.0, 1e-12);

    const std::string failed = "import error: DXF load failed: ";
    CHECK_EQ(failure_of(read(dxb.substr(0, 25))),
             failed + "byte offset 19: DXB item is cut short by the end of the file");
    CHECK_EQ(failure_of(read(dxb.substr(0, 19) + "\x63")),
             failed + "byte offset 19: unknown DXB item type 99");
}

KTEST(dxf_reader_file_failures_carry_the_system_text) {
    DxfWarnings warnings;
    auto missing = read_dxf_layer_chains("/nonexistent/korval/drawing.dxf", {}, warnings);
    CHECK_EQ(failure_of(missing), std::string("import error: DXF load failed: No such file or directory"));
    auto directory = read_dxf_layer_chains("/", {}, warnings);
    CHECK_EQ(failure_of(directory), std::string("import error: DXF load failed: Is a directory"));
    auto nul = read_dxf_layer_chains(std::string("/tmp\0/x", 7), {}, warnings);
    CHECK_EQ(failure_of(nul),
             std::string("import error: DXF load failed: file name contains a NUL character"));
    CHECK(warnings.empty());
}
