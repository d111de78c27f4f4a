#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "io/dxf_stitch.hpp"
#include "ktest.hpp"

using namespace korval;

namespace {

const Point A{0, 0}, B{4, 0}, C{4, 3};

// The join rule written as the plain quadratic scan, to compare the indexed
// stitch against on many random cases; the chains that could not close, with
// their gaps measured pair by pair.
std::vector<Contour> plain_scan_stitch(std::vector<Contour> given, double tol,
                                       std::vector<DxfOpenChain>* dropped = nullptr) {
    auto within = [tol](const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y) <= tol; };
    std::vector<Contour> pieces;
    std::vector<std::size_t> origin;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i].size() < 2) continue;
        pieces.push_back(given[i]);
        origin.push_back(i);
    }
    std::vector<Contour> loops;
    std::vector<DxfOpenChain> open;
    while (!pieces.empty()) {
        Contour chain = std::move(pieces.back());
        std::vector<std::size_t> joined{origin.back()};
        pieces.pop_back();
        origin.pop_back();
        while (true) {
            if (chain.size() > 2 && within(chain.back(), chain.front())) {
                chain.pop_back();
                loops.push_back(std::move(chain));
                break;
            }
            auto pick = [&]() -> std::pair<std::size_t, bool> {
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    if (within(pieces[i].front(), chain.back())) return {i, false};
                    if (within(pieces[i].back(), chain.back())) return {i, true};
                }
                return {pieces.size(), false};
            };
            auto [index, reversed] = pick();
            if (index == pieces.size()) {
                std::reverse(chain.begin(), chain.end());
                std::tie(index, reversed) = pick();
                if (index == pieces.size()) {
                    open.push_back({chain.front(), chain.back(), joined, 0.0});
                    break;
                }
            }
            Contour piece = std::move(pieces[index]);
            joined.push_back(origin[index]);
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
            origin.erase(origin.begin() + static_cast<std::ptrdiff_t>(index));
            if (reversed) std::reverse(piece.begin(), piece.end());
            chain.insert(chain.end(), piece.begin() + 1, piece.end());
        }
    }
    if (dropped) {
        auto finite = [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
        std::vector<Point> ends;
        for (const DxfOpenChain& chain : open) {
            ends.push_back(chain.start);
            ends.push_back(chain.end);
        }
        for (std::size_t c = 0; c < open.size(); ++c) {
            open[c].gap = std::numeric_limits<double>::infinity();
            for (std::size_t e : {2 * c, 2 * c + 1}) {
                for (std::size_t j = 0; j < ends.size(); ++j) {
                    if (j == e || !finite(ends[e]) || !finite(ends[j])) continue;
                    open[c].gap = std::min(open[c].gap, std::hypot(ends[j].x - ends[e].x, ends[j].y - ends[e].y));
                }
            }
        }
        *dropped = std::move(open);
    }
    return loops;
}

}  // namespace

KTEST(dxf_stitch_join_order_and_reversal) {
    // L1 (A to B), L2 (C to B), L3 (C to A): the chain starts from L3, takes L1
    // unchanged, then L2 reversed, and closes as (C, A, B).
    auto loops = stitch_dxf_loops({{A, B}, {C, B}, {C, A}}, 1e-6);
    CHECK_EQ(loops.size(), std::size_t{1});
    CHECK(loops[0] == (Contour{C, A, B}));
    // A chain that dead-ends is turned round and grown at its other end, taking
    // pieces with it before it is dropped: (D, C), (C, A), (A, B) dead-end at B,
    // then the turned chain takes (Y, D) reversed and dead-ends at Y.
    const Point D{1, 7}, Y{-5, 7};
    CHECK(stitch_dxf_loops({{Y, D}, {A, B}, {C, A}, {D, C}}, 0.0).empty());
    // A triangle (D, Y, Q) that would close alone is used up the same way.
    const Point Q{-5, 9};
    CHECK_EQ(stitch_dxf_loops({{D, Y}, {Y, Q}, {Q, D}}, 0.0).size(), std::size_t{1});
    CHECK(stitch_dxf_loops({{D, Y}, {Y, Q}, {Q, D}, {A, B}, {C, A}, {D, C}}, 0.0).empty());
}

KTEST(dxf_stitch_first_piece_in_list_order_wins) {
    // Chain (A, B): at B the earlier (B, D) is taken before (B, A), which would
    // have closed at once; the loop goes round D first.
    const Point D{9, 9};
    auto loops = stitch_dxf_loops({{B, D}, {B, A}, {D, B}, {A, B}}, 0.0);
    CHECK((loops == std::vector<Contour>{{A, B, D, B}}));
    // For one piece, its first point is checked before its last: (B, X, Y, B) is
    // taken unchanged.
    const Point X{6, 1}, Z{6, 2};
    auto both = stitch_dxf_loops({{B, X, Z, B}, {B, A}, {A, B}}, 0.0);
    CHECK((both == std::vector<Contour>{{A, B, X, Z, B}}));
}

KTEST(dxf_stitch_tolerance) {
    const Point b_off{4 + 1e-7, 0};
    auto joined = stitch_dxf_loops({{A, B}, {b_off, C}, {C, A}}, 1e-6);
    CHECK_EQ(joined.size(), std::size_t{1});
    CHECK(stitch_dxf_loops({{A, B}, {b_off, C}, {C, A}}, 0.0).empty());
    // Exactly at the tolerance is within.
    CHECK_EQ(stitch_dxf_loops({{A, B}, {Point{4, 0.5}, C}, {C, A}}, 0.5).size(), std::size_t{1});
    // Negative and NaN tolerances join nothing, an infinite one everything.
    CHECK(stitch_dxf_loops({{A, B}, {B, C}, {C, A}}, -1.0).empty());
    CHECK(stitch_dxf_loops({{A, B}, {B, C}, {C, A}}, std::nan("")).empty());
    auto any = stitch_dxf_loops({{A, B}, {Point{50, 50}, C}, {Point{-7, 1}, A}},
                                std::numeric_limits<double>::infinity());
    CHECK_EQ(any.size(), std::size_t{1});
}

KTEST(dxf_stitch_degenerate_pieces) {
    // A to B and back closes after three points as the two-point loop (B, A).
    auto two = stitch_dxf_loops({{A, B}, {B, A}}, 1e-6);
    CHECK_EQ(two.size(), std::size_t{1});
    CHECK(two[0] == (Contour{B, A}));
    // A single piece cannot close; one-point pieces are dropped.
    CHECK(stitch_dxf_loops({{A, B}}, 1e-6).empty());
    CHECK(stitch_dxf_loops({{A}, {}, {B}}, 1e-6).empty());
    // A piece whose ends meet closes by itself without its last point.
    Contour ring{A, B, C, A};
    auto self = stitch_dxf_loops({ring}, 1e-6);
    CHECK((self == std::vector<Contour>{{A, B, C}}));
    // Points that are not finite never match.
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    CHECK(stitch_dxf_loops({{A, Point{nan, 0}}, {Point{nan, 0}, B}, {B, A}}, 1e-6) ==
          plain_scan_stitch({{A, Point{nan, 0}}, {Point{nan, 0}, B}, {B, A}}, 1e-6));
    CHECK(stitch_dxf_loops({{A, Point{inf, 0}}, {Point{inf, 0}, B}, {B, A}}, 0.0).empty());
}

KTEST(dxf_stitch_loops_in_closing_order) {
    // Two triangles; the last piece starts the first chain.
    const Point D{10, 0}, E{14, 0}, F{14, 3};
    auto loops = stitch_dxf_loops({{A, B}, {D, E}, {B, C}, {E, F}, {C, A}, {F, D}}, 1e-6);
    CHECK_EQ(loops.size(), std::size_t{2});
    CHECK(loops[0] == (Contour{F, D, E}));
    CHECK(loops[1] == (Contour{C, A, B}));
}

KTEST(dxf_stitch_matches_the_plain_scan) {
    // Pieces on a coarse lattice with jitter around the tolerance, in random
    // order and direction, including far-out and degenerate coordinates.
    std::mt19937_64 random(12345);
    std::uniform_int_distribution<int> lattice(0, 6);
    std::uniform_real_distribution<double> jitter(-1.5, 1.5);
    std::uniform_int_distribution<int> length(1, 4);
    const double tolerances[] = {0.0, 1e-6, 1e-3, 0.3, 2.0};
    for (int round = 0; round < 400; ++round) {
        const double tol = tolerances[round % 5];
        std::vector<Contour> pieces;
        const int count = 1 + round % 40;
        for (int i = 0; i < count; ++i) {
            Contour piece;
            const int n = length(random);
            for (int k = 0; k < n; ++k) {
                Point p{double(lattice(random)), double(lattice(random))};
                if (random() % 3 == 0) {
                    p.x += jitter(random) * tol;
                    p.y += jitter(random) * tol;
                }
                if (random() % 97 == 0) p.x = 1e300;  // too far out for a cell number
                piece.push_back(p);
            }
            pieces.push_back(piece);
        }
        std::vector<DxfOpenChain> dropped, expected;
        CHECK(stitch_dxf_loops(pieces, tol, &dropped) == plain_scan_stitch(pieces, tol, &expected));
        CHECK_EQ(dropped.size(), expected.size());
        auto same = [](const Point& a, const Point& b) { return a == b || std::isnan(a.x) || std::isnan(a.y); };
        for (std::size_t c = 0; c < std::min(dropped.size(), expected.size()); ++c) {
            CHECK(same(dropped[c].start, expected[c].start));
            CHECK(same(dropped[c].end, expected[c].end));
            CHECK(dropped[c].pieces == expected[c].pieces);
            CHECK_EQ(dropped[c].gap, expected[c].gap);
        }
    }
}

KTEST(dxf_stitch_reports_the_chains_that_cannot_close) {
    // A triangle, and three pieces that do not close: a chain of two on one side
    // (its ends 5 apart), and a lone piece whose start lies 2 from that chain's
    // end. Indices are those of the list given, one-point pieces counted.
    const Point D{10, 0}, E{13, 4}, F{13, 0}, G{15, 0}, H{30, 0};
    std::vector<DxfOpenChain> dropped;
    auto loops = stitch_dxf_loops({{A, B}, {D}, {B, C}, {D, E}, {C, A}, {E, F}, {G, H}}, 1e-6, &dropped);
    CHECK_EQ(loops.size(), std::size_t{1});
    CHECK_EQ(dropped.size(), std::size_t{2});
    CHECK((dropped[0].start == H && dropped[0].end == G));  // turned round once
    CHECK((dropped[0].pieces == std::vector<std::size_t>{6}));
    CHECK_EQ(dropped[0].gap, 2.0);  // G to F
    CHECK((dropped[1].start == D && dropped[1].end == F));
    CHECK((dropped[1].pieces == std::vector<std::size_t>{5, 3}));
    CHECK_EQ(dropped[1].gap, 2.0);
    // A lone piece measures to its own other end; ends not finite measure nothing.
    stitch_dxf_loops({{A, B, C}}, 1e-6, &dropped);
    CHECK_EQ(dropped.back().gap, 5.0);
    const double inf = std::numeric_limits<double>::infinity();
    stitch_dxf_loops({{Point{std::nan(""), 0}, Point{0, inf}}}, 1e-6, &dropped);
    CHECK(std::isinf(dropped.back().gap));
}
