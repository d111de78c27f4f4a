// Box girder, caisson, tee with cantilevers and asymmetric I: areas against closed
// forms, characteristic vertices, and every dimension check with its message.
#include <cmath>
#include <cstddef>
#include <string>

#include "ktest.hpp"
#include "outline_checks.hpp"
#include "shapes/bridge_shapes.hpp"

using namespace korval::shapes;
using korval::Contour;
using korval::Point;
using shape_checks::near_point;
using shape_checks::net_area;
using shape_checks::refusal;
using shape_checks::signed_area;

namespace {

constexpr double relative = 1e-12;

void check_area(const std::string& name, const ShapeOutline& outline, double expected,
                std::source_location where = std::source_location::current()) {
    for (const Contour& ring : outline.outers) {
        if (signed_area(ring) <= 0) ktest::fail(name + ": outline not counter-clockwise", where);
    }
    for (const Contour& ring : outline.holes) {
        if (signed_area(ring) <= 0) ktest::fail(name + ": cell not counter-clockwise", where);
    }
    double area = net_area(outline);
    if (std::fabs(area - expected) > relative * std::fabs(expected)) {
        ktest::fail(name + ": area " + std::to_string(area) + " vs " + std::to_string(expected),
                    where);
    }
}

// The caisson's seventeen dimensions, a plain deck by default: vertical webs, flat
// top, no haunch, no gusset.
struct Caisson {
    double ht = 2500, lt = 12000, he = 200, ho = 350, le = 3000, e_ext = 250, e_int = 220,
           e_ame = 400, l_int = 0, crete = 0, devers = 0, l_gi = 0, h_gi = 0, l_ge = 0,
           h_ge = 0, hj = 0, lj = 0;

    korval::Result<ShapeOutline> outline() const {
        return caisson_section_outline(ht, lt, he, ho, le, e_ext, e_int, e_ame, l_int, crete,
                                       devers, l_gi, h_gi, l_ge, h_ge, hj, lj);
    }
    double cell_height() const { return (ht - e_ext) - e_int; }
    double x_r() const { return 0.5 * lt - le; }
    // Everything above the roots of the cantilevers: the table and the two cantilevers.
    double table_area() const { return 2 * x_r() * ho + le * (ho + he) + 0.5 * lt * crete; }
};

struct Tee {
    double ht = 1200, lt = 2400, he = 150, ho = 250, le = 900, hj = 0, lj = 0;
    korval::Result<ShapeOutline> outline() const {
        return tee_encorbellement_outline(ht, lt, he, ho, le, hj, lj);
    }
};

struct AsymmetricI {
    double ht = 1000, la = 20, lt_sup = 400, lt_inf = 600, ht_sup = 30, ht_inf = 40,
           hj_sup = 0, lj_sup = 0, hj_inf = 0, lj_inf = 0;
    korval::Result<ShapeOutline> outline() const {
        return i_section_asymmetric_outline(ht, la, lt_sup, lt_inf, ht_sup, ht_inf, hj_sup,
                                            lj_sup, hj_inf, lj_inf);
    }
};

}  // namespace

KTEST(box_girder_areas_and_faces) {
    struct Case { double d, b_t, b_b, t_ft, t_fb, t_w; };
    for (Case c : {Case{1800, 4000, 4000, 250, 200, 350}, Case{1800, 6000, 3500, 250, 200, 350},
                   Case{1200, 2500, 4100, 180, 300, 400}}) {
        ShapeOutline box = box_girder_section_outline(c.d, c.b_t, c.b_b, c.t_ft, c.t_fb, c.t_w);
        // The cell's width at height y, from the webs' slope e/d and their thickness
        // t_w measured square to the web.
        double e = 0.5 * (c.b_t - c.b_b);
        double w = c.t_w * std::hypot(c.d, e) / c.d;
        double h_cell = c.d - c.t_ft - c.t_fb;
        double mid_width = c.b_b + 2 * e * (c.t_fb + 0.5 * h_cell) / c.d - 2 * w;
        check_area("box girder", box, 0.5 * (c.b_t + c.b_b) * c.d - h_cell * mid_width);
        // The wider face spans x = 0 ... width, the other is centred on it.
        double xc = 0.5 * std::fmax(c.b_t, c.b_b);
        CHECK(near_point(box.outers.at(0)[0], xc - 0.5 * c.b_b, 0, 0));
        CHECK(near_point(box.outers.at(0)[2], xc + 0.5 * c.b_t, c.d, 0));
    }
    // Equal faces: a rectangle with a rectangular cell (up to the rounding of tan(pi/2)).
    ShapeOutline rect = box_girder_section_outline(1800, 4000, 4000, 250, 200, 350);
    const double cell[][2] = {{350, 200}, {3650, 200}, {3650, 1550}, {350, 1550}};
    for (std::size_t i = 0; i < 4; ++i) {
        CHECK(near_point(rect.holes.at(0)[i], cell[i][0], cell[i][1], 1e-9));
    }
}

KTEST(caisson_areas_match_their_polygons) {
    Caisson plain;
    ShapeOutline deck = plain.outline().value();
    CHECK_EQ(deck.outers.at(0).size(), std::size_t{8});
    CHECK_EQ(deck.holes.at(0).size(), std::size_t{4});
    double webs = 2 * plain.x_r() * (plain.ht - plain.ho);
    double plain_cell = 2 * (plain.x_r() - plain.e_ame) * plain.cell_height();
    check_area("plain caisson", deck, webs + plain.table_area() - plain_cell);

    // Crown and cross-fall: a crown vertex; the top stays straight from each tip to it.
    Caisson crowned;
    crowned.crete = 100;
    crowned.devers = 2.5;
    Contour top = crowned.outline().value().outers.at(0);
    CHECK_EQ(top.size(), std::size_t{9});
    CHECK(near_point(top[4], 6000, 2650, 1e-9));
    CHECK(near_point(top[5], 0, 2600, 0));
    CHECK(near_point(top[6], -6000, 2350, 1e-9));
    check_area("crowned caisson", crowned.outline().value(),
               webs + crowned.table_area() - plain_cell);
    // A crown of 0 or less emits no crown vertex and changes nothing else.
    Caisson negative_crown;
    negative_crown.crete = -150;
    CHECK(negative_crown.outline().value().outers == deck.outers);

    // Sloping webs: a soffit narrower than the box at the cantilever roots.
    Caisson sloped;
    sloped.l_int = 4000;
    double xb = 2000, head = sloped.ht - sloped.ho;
    double s = (sloped.x_r() - xb) / head;
    double w = sloped.e_ame * std::sqrt(1 + s * s);
    double floor_x = xb + s * sloped.e_int - w, ceiling_x = xb + s * (sloped.ht - sloped.e_ext) - w;
    check_area("sloped caisson", sloped.outline().value(),
               (xb + sloped.x_r()) * head + sloped.table_area() -
                   sloped.cell_height() * (floor_x + ceiling_x));

    // Haunches on vertical webs (soffit as wide as the webs' heads) and both gusset pairs.
    Caisson haunched;
    haunched.hj = 300;
    haunched.lj = 500;
    haunched.l_int = 2 * (haunched.x_r() - 500);
    haunched.l_gi = 300;
    haunched.h_gi = 200;
    haunched.l_ge = 500;
    haunched.h_ge = 250;
    ShapeOutline full = haunched.outline().value();
    CHECK_EQ(full.outers.at(0).size(), std::size_t{10});
    CHECK_EQ(full.holes.at(0).size(), std::size_t{8});
    double c = haunched.x_r() - 500;
    check_area("haunched caisson", full,
               2 * c * (haunched.ht - haunched.ho) + 500 * 300 + haunched.table_area() -
                   (2 * (c - haunched.e_ame) * haunched.cell_height() - 300 * 200 - 500 * 250));
    // Lower gussets alone.
    Caisson lower_only;
    lower_only.l_gi = 300;
    lower_only.h_gi = 200;
    ShapeOutline lower = lower_only.outline().value();
    CHECK_EQ(lower.holes.at(0).size(), std::size_t{6});
    check_area("caisson with lower gussets", lower,
               webs + plain.table_area() - (plain_cell - 300 * 200));
    // A haunch given by its height alone is as wide as it is high; with no height it
    // emits no vertex, and the cantilever meets the web at its root.
    haunched.lj = 0;
    haunched.l_int = 2 * (haunched.x_r() - 300);
    CHECK(near_point(haunched.outline().value().outers.at(0)[2], haunched.x_r() - 300, 1850, 0));
    Caisson no_haunch;
    no_haunch.lj = 500;
    CHECK(no_haunch.outline().value().outers == deck.outers);
    // A lower gusset of zero height is no gusset, whatever its width.
    Caisson flat_gusset;
    flat_gusset.l_gi = 300;
    CHECK(flat_gusset.outline().value().holes == deck.holes);
}

KTEST(caisson_dimension_checks_in_order) {
    const char* no_cantilever = "need 0 < le < lt/2 (no cantilever -> use box_girder_section)";
    const char* table = "table thickness must satisfy 0 < ho < ht and he > 0";
    const char* haunch = "cantilever joue exceeds the web height (hj) or reaches the centre (lj)";
    const char* gusset = "gusset exceeds the cell dimensions";
    struct Case { const char* what; void (*change)(Caisson&); const char* message; };
    const Case cases[] = {
        {"cantilever to the centre", [](Caisson& c) { c.le = 6000; }, no_cantilever},
        {"no cantilever, checked first", [](Caisson& c) { c.le = 0; c.he = 0; }, no_cantilever},
        {"no tip", [](Caisson& c) { c.he = 0; }, table},
        {"table as high as the deck", [](Caisson& c) { c.ho = 2500; }, table},
        {"no table", [](Caisson& c) { c.ho = 0; }, table},
        {"slabs meet", [](Caisson& c) { c.e_int = 2250; },
         "slab thicknesses exceed the height (cell height <= 0)"},
        {"haunch above the table", [](Caisson& c) { c.hj = 2151; }, haunch},
        {"haunch to the centre", [](Caisson& c) { c.hj = 100; c.lj = 3000; }, haunch},
        // The haunch takes the whole web height below the table: the web would have
        // no height to slope over.
        {"haunch as high as the web", [](Caisson& c) { c.hj = 2150; c.lj = 100; }, haunch},
        {"webs close the cell", [](Caisson& c) { c.e_ame = 3000; },
         "web thickness e_ame closes the cell (inner face crosses the centre)"},
        {"flat gusset as wide as the floor", [](Caisson& c) { c.l_gi = 2600; }, gusset},
        {"gusset as high as the cell", [](Caisson& c) { c.h_ge = 2030; c.l_ge = 100; }, gusset},
        {"gussets meet",
         [](Caisson& c) { c.h_gi = 1000; c.l_gi = 100; c.h_ge = 1030; c.l_ge = 100; },
         "intrados and extrados gussets overlap on the web (combined height >= cell)"},
        {"cross-fall below the tip", [](Caisson& c) { c.devers = 10; },
         "crown/cross-fall drops an extrados tip to or below the soffit tip"},
    };
    for (const Case& c : cases) {
        Caisson caisson;
        c.change(caisson);
        std::string got = refusal(caisson.outline());
        if (got != std::string("degenerate polygon: CAISSON: ") + c.message) {
            ktest::fail(std::string(c.what) + ": got \"" + got + "\"",
                        std::source_location::current());
        }
    }
    // Just inside the limits.
    Caisson highest_haunch;
    highest_haunch.hj = 2149;
    highest_haunch.lj = 100;
    highest_haunch.l_int = 5800;  // vertical webs
    CHECK(highest_haunch.outline().ok());
    Caisson steepest_fall;
    steepest_fall.devers = 3;
    CHECK(steepest_fall.outline().ok());
}

KTEST(tee_encorbellement_outlines_and_checks) {
    Tee plain;
    ShapeOutline tee = plain.outline().value();
    CHECK(tee.outers.at(0) == (Contour{{-300, 0}, {300, 0}, {300, 950}, {1200, 1050}, {1200, 1200},
                                       {-1200, 1200}, {-1200, 1050}, {-300, 950}}));
    CHECK(tee.holes.empty());
    check_area("tee", tee, 600 * 1200 + 900 * (250 + 150));
    // Haunches add a triangle of legs hj and lj' on each side.
    struct Case { double hj, lj, lj_eff; };
    for (Case c : {Case{200, 300, 300}, Case{200, 0, 200}, Case{100, 900, 900}}) {
        Tee haunched;
        haunched.hj = c.hj;
        haunched.lj = c.lj;
        ShapeOutline outline = haunched.outline().value();
        CHECK_EQ(outline.outers.at(0).size(), std::size_t{10});
        // The haunch ends on the cantilever's underside, which falls by ho - he over le.
        Point haunch_end = outline.outers.at(0)[3];
        CHECK(near_point(haunch_end, 300 + c.lj_eff, 100 * c.lj_eff / 900 + 950, 1e-12));
        check_area("haunched tee", outline, 600 * 1200 + 900 * (250 + 150) + c.hj * c.lj_eff);
    }
    struct Refusal { void (*change)(Tee&); const char* message; };
    const Refusal refusals[] = {
        {[](Tee& t) { t.le = 1200; }, "cantilevers wider than the total width (web <= 0)"},
        {[](Tee& t) { t.he = 0; }, "table thickness must satisfy 0 < ho < ht and he > 0"},
        {[](Tee& t) { t.ho = 1200; }, "table thickness must satisfy 0 < ho < ht and he > 0"},
        {[](Tee& t) { t.ho = -1; }, "table thickness must satisfy 0 < ho < ht and he > 0"},
        {[](Tee& t) { t.hj = 951; }, "joue exceeds the web height or the cantilever width"},
        {[](Tee& t) { t.hj = 10; t.lj = 901; },
         "joue exceeds the web height or the cantilever width"},
    };
    for (const Refusal& r : refusals) {
        Tee t;
        r.change(t);
        CHECK_EQ(refusal(t.outline()),
                 std::string("degenerate polygon: TE_ENCORBELLEMENT: ") + r.message);
    }
}

KTEST(asymmetric_i_outlines_and_checks) {
    AsymmetricI plain;
    ShapeOutline i = plain.outline().value();
    CHECK_EQ(i.outers.at(0).size(), std::size_t{12});
    check_area("asymmetric I", i, 400 * 30 + 600 * 40 + 20 * 930);
    // Haunches add triangles of legs hj and lj' under and over each flange.
    AsymmetricI haunched;
    haunched.hj_sup = 50;
    haunched.hj_inf = 60;
    haunched.lj_inf = 80;
    ShapeOutline with_haunches = haunched.outline().value();
    CHECK_EQ(with_haunches.outers.at(0).size(), std::size_t{16});
    CHECK(with_haunches.outers.at(0)[3] == (Point{90, 40}));
    CHECK(with_haunches.outers.at(0)[6] == (Point{60, 970}));
    check_area("haunched asymmetric I", with_haunches,
               400 * 30 + 600 * 40 + 20 * 930 + 50 * 50 + 60 * 80);
    // A web as wide as both flanges is the la x ht rectangle.
    AsymmetricI bar;
    bar.lt_sup = bar.lt_inf = bar.la = 300;
    check_area("bar", bar.outline().value(), 300 * 1000);

    struct Refusal { void (*change)(AsymmetricI&); const char* message; };
    const Refusal refusals[] = {
        {[](AsymmetricI& s) { s.ht_sup = 960; }, "flange thicknesses exceed the total height"},
        {[](AsymmetricI& s) { s.la = 401; }, "web is wider than a flange"},
        {[](AsymmetricI& s) { s.lt_inf = 10; }, "web is wider than a flange"},
        {[](AsymmetricI& s) { s.hj_sup = 430; s.hj_inf = 500; },
         "joues consume the clear web height (hj_sup + hj_inf >= web)"},
        {[](AsymmetricI& s) { s.lj_inf = 291; }, "joue width exceeds the flange overhang"},
        {[](AsymmetricI& s) { s.hj_sup = 5; s.lj_sup = 191; },
         "joue width exceeds the flange overhang"},
    };
    for (const Refusal& r : refusals) {
        AsymmetricI s;
        r.change(s);
        CHECK_EQ(refusal(s.outline()),
                 std::string("degenerate polygon: asymmetric I: ") + r.message);
    }
}
