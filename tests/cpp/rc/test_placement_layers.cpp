// The layer layout of the bar placement: usable diameters, outline centroid, the
// shares of a layer among faces, spacing and layer step, and the counts behind them.
#include <cmath>
#include <limits>
#include <numbers>
#include <new>
#include <string>
#include <vector>

#include "ktest.hpp"
#include "rc/ec2/placement/axis_lines.hpp"
#include "rc/ec2/placement/counts.hpp"
#include "rc/ec2/placement/layers.hpp"
#include "rc/ec2/placement/placement.hpp"
#include "rc_fixtures.hpp"

using namespace korval;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

ZoneSpec zone_with(std::vector<double> catalogue, std::uint64_t bundle) {
    ZoneSpec zone;
    zone.catalogue = std::move(catalogue);
    zone.bundle = bundle;
    return zone;
}

std::vector<double> usable(std::vector<double> catalogue, std::uint64_t bundle) {
    return usable_catalogue_diameters(zone_with(std::move(catalogue), bundle)).value();
}

std::string refusal(std::vector<double> catalogue, std::uint64_t bundle) {
    Result<std::vector<double>> result = usable_catalogue_diameters(zone_with(std::move(catalogue), bundle));
    CHECK(!result.ok());
    CHECK(result.error().kind == EngineErrorKind::UnsupportedOperation);
    return result.error().detail;
}

// A straight bar axis along y, `usable` long from x = 0.
BarAxisLine face(double usable, double y = 0.0) { return BarAxisLine{{{0.0, y}, {usable, y}}, usable, 1.0}; }

// `layers` layers of the same lines with the given capacities.
std::vector<LayerLines> uniform_layers(const std::vector<BarAxisLine>& lines, std::vector<std::uint64_t> capacities,
                                       std::uint64_t layers) {
    LayerLines layer{lines, capacities, 0};
    for (std::uint64_t c : capacities) layer.total = saturating_add(layer.total, c);
    return std::vector<LayerLines>(layers, layer);
}

std::vector<std::uint64_t> shares_of(const std::vector<BarLayout>& layers, std::size_t faces) {
    std::vector<std::uint64_t> shares(faces, 0);
    for (const BarLayout& layout : layers) {
        // Faces are told apart by their y in these tests.
        shares[static_cast<std::size_t>(layout.positions.front().y / 1000.0)] += layout.n_bars;
    }
    return shares;
}

// n groups of 16 mm over faces of the given capacities, 1000 apart in y.
std::vector<BarLayout> spread(std::vector<std::uint64_t> capacities, std::uint64_t n, std::uint64_t layers) {
    std::vector<BarAxisLine> lines;
    for (std::size_t i = 0; i < capacities.size(); ++i) lines.push_back(face(500.0, 1000.0 * static_cast<double>(i)));
    return lay_out_bar_layers(uniform_layers(lines, std::move(capacities), layers), n, layers, 16.0, 1,
                              PlacementRules{}, layers == 1);
}

}  // namespace

KTEST(placement_catalogue_sorted_and_limited_by_bundle) {
    CHECK((usable({25, 8, 16}, 1) == std::vector<double>{8, 16, 25}));
    CHECK((usable({60}, 1) == std::vector<double>{60}));
    CHECK((usable({60}, 0) == std::vector<double>{60}));
    const std::vector<double> full = full_catalogue().diameters;
    CHECK_EQ(usable(full, 2).size(), std::size_t{9});                        // 32 sqrt 2 = 45.25
    CHECK((usable(full, 3) == std::vector<double>{6, 8, 10, 12, 14, 16, 20, 25}));  // 32 sqrt 3 = 55.43
    CHECK((usable(full, 4) == std::vector<double>{6, 8, 10, 12, 14, 16, 20, 25}));  // 25 x 2 = 50
    // 27.5 x 2 is 55 exactly; the limit's margin keeps it.
    CHECK((usable({27.5}, 4) == std::vector<double>{27.5}));
}

KTEST(placement_catalogue_refusals) {
    CHECK_EQ(refusal({32}, 4),
             std::string("GROUPE ng=4: no catalogue diameter satisfies the EN 1992 §8.9.1 equivalent-diameter limit "
                         "phi_n = phi*sqrt(ng) <= 55 mm (use a smaller diameter or fewer bars)"));
    CHECK_EQ(refusal({}, 1), std::string("empty diameter catalogue"));
    CHECK_EQ(refusal({12, not_a_number}, 1), std::string("diameter catalogue holds a NaN diameter"));
    CHECK_EQ(refusal({not_a_number}, 3), std::string("diameter catalogue holds a NaN diameter"));
}

KTEST(placement_ring_centroid) {
    const std::vector<Point> rectangle = {{0, 0}, {300, 0}, {300, 500}, {0, 500}};
    const std::vector<Point> clockwise(rectangle.rbegin(), rectangle.rend());
    for (const auto& ring : {rectangle, clockwise}) {
        const Point c = ring_centroid(ring);
        CHECK_NEAR(c.x, 150.0, 1e-12);
        CHECK_NEAR(c.y, 250.0, 1e-12);
    }
    const Point l = ring_centroid(std::vector<Point>{{0, 0}, {400, 0}, {400, 100}, {100, 100}, {100, 400}, {0, 400}});
    CHECK_NEAR(l.x, 950.0 / 7.0, 1e-12);
    CHECK_NEAR(l.y, 950.0 / 7.0, 1e-12);
    const Point line = ring_centroid(std::vector<Point>{{0, 0}, {1, 1}, {2, 2}});
    CHECK_EQ(line.x, 1.0);
    CHECK_EQ(line.y, 1.0);
    const Point none = ring_centroid(std::vector<Point>{});
    CHECK(std::isnan(none.x) && std::isnan(none.y));
}

KTEST(placement_layer_shares_round_halves_away_then_top_up) {
    CHECK((shares_of(spread({5, 3}, 6, 1), 2) == std::vector<std::uint64_t>{4, 2}));   // round(3.75), round(2.25)
    CHECK((shares_of(spread({3, 1}, 2, 1), 2) == std::vector<std::uint64_t>{2, 0}));   // round(1.5) takes both
    CHECK((shares_of(spread({1, 1, 1}, 2, 1), 3) == std::vector<std::uint64_t>{1, 1, 0}));
    CHECK((shares_of(spread({4, 4}, 7, 1), 2) == std::vector<std::uint64_t>{4, 3}));   // the top-up pass
    // The products of huge capacities need 128 bits: no wrap-around.
    CHECK((shares_of(spread({max_count, max_count}, 3, 1), 2) == std::vector<std::uint64_t>{3, 0}));
}

KTEST(placement_layers_share_quota_and_shift_by_the_step) {
    const std::vector<BarLayout> layers = spread({5, 3}, 12, 2);
    CHECK_EQ(layers.size(), std::size_t{4});
    const std::uint64_t expected[][2] = {{0, 4}, {0, 2}, {1, 4}, {1, 2}};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        CHECK_EQ(layers[i].layer_index, expected[i][0]);
        CHECK_EQ(layers[i].n_bars, expected[i][1]);
        CHECK_EQ(layers[i].pitch, 50.0);  // no spreading with several layers
    }
    CHECK_EQ(layers[0].positions[0].x, 250.0 - 1.5 * 50.0);
    // 16 mm: the step is max(30, 16 + 25) = 41 into the concrete; 12 mm: 12 + 25.
    CHECK_EQ(layer_step(16.0, 1, PlacementRules{}, 30.0), 41.0);
    CHECK_EQ(layer_step(12.0, 1, PlacementRules{}, 30.0), 37.0);
    CHECK_EQ(layer_step(12.0, 1, PlacementRules{}, 45.0), 45.0);
}

KTEST(placement_axis_lines_of_faces_and_runs) {
    // A bottom face 500 long: the axis 43 in from the face and from both ends, the
    // layer shifted along the normal.
    const FaceRun bottom = {PlacementFace{{0.0, 0.0}, {500.0, 0.0}, {0.0, 1.0}, 0}};
    const BarAxisLine first = run_axis_line(bottom, 43.0, 0.0).value();
    const BarAxisLine second = run_axis_line(bottom, 43.0, 41.0).value();
    CHECK((first.points == std::vector<Point>{{43.0, 43.0}, {457.0, 43.0}}));
    CHECK((second.points == std::vector<Point>{{43.0, 84.0}, {457.0, 84.0}}));
    CHECK_EQ(first.usable, 414.0);
    CHECK_EQ(second.usable, 414.0);
    CHECK_EQ(first.stretch, 1.0);
    // Narrower than twice the axis distance: no position at all.
    CHECK(!run_axis_line({PlacementFace{{0.0, 0.0}, {60.0, 0.0}, {0.0, 1.0}, 0}}, 43.0, 0.0).has_value());
    // Two faces turning by 30 degrees about the concrete at (0, 0) (a convex corner):
    // the axis 10 from both meets m = 10 tan(15 degrees) before the corner on each, so
    // it is 2 (100 - m) long less 10 at each end; the pitch along it is raised by
    // 1 / cos(15 degrees).
    const double c = std::cos(std::numbers::pi / 6.0), s = std::sin(std::numbers::pi / 6.0);
    const FaceRun bent = {PlacementFace{{-100.0, 0.0}, {0.0, 0.0}, {0.0, 1.0}, 0},
                          PlacementFace{{0.0, 0.0}, {100.0 * c, 100.0 * s}, {-s, c}, 0}};
    const BarAxisLine line = run_axis_line(bent, 10.0, 0.0).value();
    CHECK_EQ(line.points.size(), std::size_t{3});
    CHECK_NEAR(line.points[0].x, -90.0, 1e-12);
    CHECK_NEAR(line.points[0].y, 10.0, 1e-12);
    CHECK_NEAR(line.points[1].x, -10.0 * std::tan(std::numbers::pi / 12.0), 1e-12);
    CHECK_NEAR(line.points[1].y, 10.0, 1e-12);
    CHECK_NEAR(line.points[2].x, 90.0 * c - 10.0 * s, 1e-12);
    CHECK_NEAR(line.points[2].y, 90.0 * s + 10.0 * c, 1e-12);
    CHECK_NEAR(line.usable, 180.0 - 20.0 * std::tan(std::numbers::pi / 12.0), 1e-12);
    CHECK_NEAR(line.stretch, 1.0 / std::cos(std::numbers::pi / 12.0), 1e-15);
    // The middle of the bent line lies on it, half its length from either end.
    const Point middle = point_from_middle(line, 0.0);
    CHECK_NEAR(std::hypot(middle.x - line.points[1].x, middle.y - line.points[1].y) +
                   std::hypot(line.points[1].x - line.points[0].x, line.points[1].y - line.points[0].y),
               line.usable / 2.0, 1e-9);
}

KTEST(placement_spreading_clamps_between_min_pitch_and_e_max) {
    const std::vector<LayerLines> layer = uniform_layers({face(1000.0)}, {21}, 1);
    auto pitch_of = [&](std::uint64_t n, PlacementRules rules) {
        return lay_out_bar_layers(layer, n, 1, 16.0, 1, rules, true)[0];
    };
    const BarLayout three = pitch_of(3, PlacementRules{});
    CHECK_EQ(three.pitch, 200.0);
    CHECK_EQ(three.positions[0].x, 300.0);
    CHECK_EQ(three.positions[2].x, 700.0);
    CHECK_EQ(pitch_of(11, PlacementRules{}).pitch, 100.0);
    CHECK_EQ(pitch_of(1, PlacementRules{}).positions[0].x, 500.0);
    // e_max below the minimum pitch: the minimum pitch wins; a NaN e_max is ignored.
    PlacementRules tight;
    tight.e_max = 40.0;
    CHECK_EQ(pitch_of(3, tight).pitch, 50.0);
    PlacementRules unset;
    unset.e_max = not_a_number;
    CHECK_EQ(pitch_of(3, unset).pitch, 500.0);
}

KTEST(placement_counts_saturate) {
    CHECK_EQ(count_of(not_a_number), std::uint64_t{0});
    CHECK_EQ(count_of(-3.0), std::uint64_t{0});
    CHECK_EQ(count_of(-0.0), std::uint64_t{0});
    CHECK_EQ(count_of(7.0), std::uint64_t{7});
    CHECK_EQ(count_of(18446744073709549568.0), std::uint64_t{18446744073709549568ull});  // largest below 2^64
    CHECK_EQ(count_of(18446744073709551616.0), max_count);
    CHECK_EQ(count_of(INFINITY), max_count);
    CHECK_EQ(saturating_add(max_count - 1, 5), max_count);
    CHECK_EQ(ceil_div(max_count, 1), max_count);
    CHECK_EQ(ceil_div(27, 5), std::uint64_t{6});
    std::vector<Point> positions;
    bool refused = false;
    try {
        reserve_positions(positions, max_count);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    CHECK(refused);
}

KTEST(placement_min_pitch) {
    CHECK_EQ(min_pitch(16.0, PlacementRules{}), 50.0);
    CHECK_EQ(min_pitch(32.0, PlacementRules{}), 64.0);
    PlacementRules unset;
    unset.e_min = not_a_number;
    unset.k1 = not_a_number;
    unset.d_g = not_a_number;
    CHECK_EQ(min_pitch(16.0, unset), 36.0);  // the 20 mm floor plus the diameter
}

KTEST(peripheral_placement_around_an_outline_without_area_fits_nothing) {
    // The bindings refuse such an outline; the placement still takes it, the
    // catalogue checked before the outline.
    const ConcreteSection section = make_concrete_section({}, rc_fixtures::concrete(30.0));
    ZoneSpec zone = zone_with({16.0}, 1);
    zone.disposition = Disposition::Peripheral;
    zone.material = rc_fixtures::steel();
    zone.member = MemberKind{MemberKind::Kind::Beam, 0.0, 450.0};
    Result<PlacementResult> placed = place_zone_bars(section, zone, 0.0);
    CHECK(!placed.ok());
    CHECK_EQ(placed.error().detail,
             std::string("section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit"));
}
