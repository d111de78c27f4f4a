"""Bar placement: the zone's choices, the EN 1992 detailing limits and the placement of bars in a zone.

The placement cases are worked by hand on a 300 x 500 beam of a concrete with f_ctm 2.9 and B500
steel (f_yk 500, f_yd 434.78): As,min = max(0.26 x 2.9 / 500 x 300 x 450, 0.0013 x 300 x 450)
= 203.58 and As,max = 0.04 x 150000 = 6000. Default rules: cover 35, e_min 50, e_max 200,
pitch(phi) = max(50, phi + 25) up to phi = 25.
"""

import math
import threading
import time

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import korval._korval as k

REL = 1e-12  # closed forms evaluated in the same order as the engine
# f_ctm = 0.3 f_ck^(2/3) gives 2.9 for this f_ck up to a few ulps.
CONCRETE = k.ConcreteMaterial.eurocode((2.9 / 0.3) ** 1.5)
B500 = k.SteelMaterial.eurocode(500.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)]
BEAM = k.MemberKind.beam(300.0, 450.0)
D, G = k.Disposition, k.Governing


def section(outer=RECT, holes=()):
    made = k.ConcreteSection(list(outer), CONCRETE)
    for hole in holes:
        made.add_hole(list(hole))
    return made


def zone(disposition, catalogue, member=BEAM, **options):
    return k.ZoneSpec(disposition, k.DiameterCatalogue(catalogue), B500, member, **options)


def bar(phi):
    return math.pi * phi * phi / 4.0


def flat(values):
    """Nested tuples and lists of numbers as one flat list, for pytest.approx."""
    if isinstance(values, (list, tuple)):
        return [item for value in values for item in flat(value)]
    return [values]


def notes(error):
    return getattr(error, "__notes__", [])


def inside(point, ring):
    """Even-odd test, strict enough for points well away from the edges."""
    x, y = point
    crossings = 0
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            crossings += 1
    return crossings % 2 == 1


# --- The zone's choices


def test_catalogues_keep_what_they_are_given():
    assert k.DiameterCatalogue([25, 12, 12]).diameters == [25.0, 12.0, 12.0]
    assert k.DiameterCatalogue(()).diameters == []
    assert k.DiameterCatalogue.standard().diameters == [20.0, 25.0]
    assert k.DiameterCatalogue.full().diameters == [6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 20.0, 25.0, 32.0]
    assert k.DiameterCatalogue.__doc__.endswith(
        "The ascending preferred-diameter catalogue (mm); all bars in a zone share one diameter.")


def test_placement_rules_defaults_and_min_pitch():
    rules = k.PlacementRules()
    assert [rules.cover, rules.e_min, rules.e_max, rules.d_g, rules.k1, rules.k2, rules.link_dia,
            rules.devap_deg] == [35.0, 50.0, 200.0, 20.0, 1.0, 5.0, 0.0, 22.5]
    assert rules.min_pitch(16.0) == 50.0  # max(50, max(16, 25, 20) + 16)
    assert rules.min_pitch(32.0) == 64.0  # max(50, 32 + 32)
    assert k.PlacementRules(1, 2, 3, 4, 5, 6, 7, 8).devap_deg == 8.0
    assert k.PlacementRules(e_min=0.0, d_g=math.nan).min_pitch(16.0) == 36.0  # NaN ignored, 20 mm floor
    assert k.PlacementRules.__text_signature__ == (
        "(cover=35.0, e_min=50.0, e_max=200.0, d_g=20.0, k1=1.0, k2=5.0, link_dia=0.0, devap_deg=22.5)")


def test_layer_budget_and_member_kinds():
    lits = k.LitsSpec()
    assert (lits.max_layers, lits.layer_pitch) == (1, 30.0)
    assert k.LitsSpec(6, 45.0).max_layers == 6
    assert [k.MemberKind.beam(300.0, 450.0).kind, k.MemberKind.slab(1000.0, 200.0).kind,
            k.MemberKind.column(1.0e6).kind] == ["beam", "slab", "column"]


def test_zone_defaults_match_the_explicit_choices():
    implicit = zone(D.Top, [16])
    explicit = zone(D.Top, [16], mode=k.WallMode.Stricte, rules=k.PlacementRules(), lits=k.LitsSpec(1, 30.0),
                    bundle=1)
    assert implicit.bundle == 1
    assert zone(D.Top, [16], bundle=6).bundle == 6  # stored; the placement refuses it
    first, second = (section().place_zone(z, 1000.0) for z in (implicit, explicit))
    assert [layer.positions for layer in first.layers] == [layer.positions for layer in second.layers]


@pytest.mark.parametrize("cls", [k.MemberKind, k.BarLayout, k.PlacementResult])
def test_classes_without_constructor(cls):
    with pytest.raises(TypeError, match=f"^cannot create 'builtins.{cls.__name__}' instances$"):
        cls()


@pytest.mark.parametrize("call, error, parameter, message", [
    (lambda: k.DiameterCatalogue("12"), TypeError, "diameters", "Can't extract `str` to `Vec`"),
    (lambda: k.DiameterCatalogue([12, "x"]), TypeError, "diameters", None),
    (lambda: k.LitsSpec(-1), OverflowError, "max_layers", None),
    (lambda: k.PlacementRules(cover="35"), TypeError, "cover", None),
    (lambda: k.ZoneSpec(D.Top, [20], B500, BEAM), TypeError, "catalogue",
     "'list' object is not an instance of 'DiameterCatalogue'"),
    (lambda: k.ZoneSpec(k.WallMode.Stricte, k.DiameterCatalogue([20]), B500, BEAM), TypeError, "disposition", None),
    (lambda: k.ZoneSpec(D.Top, k.DiameterCatalogue([20]), CONCRETE, BEAM), TypeError, "material",
     "'ConcreteMaterial' object is not an instance of 'SteelMaterial'"),
    (lambda: k.ZoneSpec(D.Top, k.DiameterCatalogue([20]), B500, BEAM, mode=D.Top), TypeError, "mode", None),
    (lambda: k.ZoneSpec(D.Top, k.DiameterCatalogue([20]), B500, BEAM, rules=k.LitsSpec()), TypeError, "rules",
     None),
    (lambda: k.ZoneSpec(D.Top, k.DiameterCatalogue([20]), B500, BEAM, bundle=-1), OverflowError, "bundle", None),
    (lambda: section().detailing_area_limits(BEAM, CONCRETE), TypeError, "steel", None),
    (lambda: section().detailing_area_limits(None, B500), TypeError, "member", None),
    (lambda: section().place_zone(BEAM, 100.0), TypeError, "zone", None),
    (lambda: section().place_into(zone(D.Top, [16]), "100"), TypeError, "area_required", None),
])
def test_conversion_failures_name_the_parameter(call, error, parameter, message):
    with pytest.raises(error) as info:
        call()
    assert notes(info.value) == [f"while processing '{parameter}'"]
    if message is not None:
        assert str(info.value) == message


# --- Detailing limits (EN 1992 9.2.1.1, 9.3.1.1, 9.5.2)


@pytest.mark.parametrize("outer, holes, member, expected", [
    (RECT, (), BEAM, (max(0.26 * 2.9 / 500 * 300 * 450, 0.0013 * 300 * 450), 6000.0)),  # 203.58
    (RECT[::-1], (), BEAM, (203.58, 6000.0)),  # the absolute area: orientation does not matter
    (RECT, (), k.MemberKind.slab(1000.0, 200.0), (271.44, 6000.0)),  # d = 0.9 h = 180
    ([(0, 0), (400, 0), (400, 400), (0, 400)], (), k.MemberKind.column(-1.0e6), (320.0, 6400.0)),
    (RECT, ([(100, 100), (200, 100), (200, 200), (100, 200)],), k.MemberKind.column(0.0), (280.0, 5600.0)),
    (RECT, (), k.MemberKind.beam(0.0, 450.0), (0.0, 6000.0)),
])
def test_detailing_area_limits(outer, holes, member, expected):
    limits = section(outer, holes).detailing_area_limits(member, B500)
    assert type(limits) is tuple
    assert limits == pytest.approx(expected, rel=1e-9)


def test_detailing_limits_use_the_design_yield_strength_for_columns():
    # 0.10 x 2e6 / 434.78 = 460 beats 0.002 x 160000 = 320.
    square = section([(0, 0), (400, 0), (400, 400), (0, 400)])
    as_min, _ = square.detailing_area_limits(k.MemberKind.column(2.0e6), B500)
    assert as_min == pytest.approx(0.10 * 2.0e6 / (500.0 / 1.15), rel=REL)


# --- Placement on faces and around the outline, on the 300 x 500 beam


def straight_row(phi, y, xs):
    return [(x, y) for x in xs]


FACE_CASES = {
    # 6 to 14 mm need 36, 20, 13, 9 and 7 bars for 5 positions; 16 mm fits five.
    "five 16 mm bottom bars": (zone(D.Bottom, k.DiameterCatalogue.full().diameters), 1000.0,
                               16.0, [(0, 53.5, straight_row(16, 43.0, [43.0, 96.5, 150.0, 203.5, 257.0]))],
                               G.SpacingMax),
    # required = As,min 203.58; 8 mm gives five bars of 50.27.
    "area minimum": (zone(D.Bottom, k.DiameterCatalogue.full().diameters), 100.0,
                     8.0, [(0, 55.5, straight_row(8, 39.0, [39.0, 94.5, 150.0, 205.5, 261.0]))], G.AreaMin),
    # one 20 mm bar would do; two stand e_max apart.
    "two corner bars": (zone(D.Bottom, [20, 25]), 300.0, 20.0, [(0, 200.0, [(50.0, 45.0), (250.0, 45.0)])],
                        G.Corners),
    "no minimum, nothing required": (zone(D.Bottom, [16], member=k.MemberKind.beam(0.0, 450.0)), 0.0,
                                     16.0, [(0, 200.0, [(50.0, 43.0), (250.0, 43.0)])], G.Corners),
    # 27 bars of 12 mm, five per layer, layer step 12 + 25 = 37.
    "six layers of 12 mm": (zone(D.Bottom, [12], lits=k.LitsSpec(6)), 3000.0, 12.0,
                            [(i, 50.0, straight_row(12, 41.0 + 37.0 * i, [50.0, 100.0, 150.0, 200.0, 250.0]))
                             for i in range(5)] + [(5, 50.0, [(125.0, 226.0), (175.0, 226.0)])],
                            G.SpacingMin),
    # the largest diameter of the catalogue in one layer.
    "largest diameter": (zone(D.Bottom, [16]), 1000.0, 16.0,
                         [(0, 53.5, straight_row(16, 43.0, [43.0, 96.5, 150.0, 203.5, 257.0]))], G.DiameterMax),
    # e_max below the minimum pitch: the groups keep the minimum pitch of 50, centred.
    "e_max below e_min": (zone(D.Bottom, [16, 20], rules=k.PlacementRules(e_max=40.0)), 1000.0, 16.0,
                          [(0, 50.0, straight_row(16, 43.0, [50.0, 100.0, 150.0, 200.0, 250.0]))], G.SpacingMax),
    "top face": (zone(D.Top, [16, 20]), 1000.0, 16.0,
                 [(0, 53.5, straight_row(16, 457.0, [257.0, 203.5, 150.0, 96.5, 43.0]))], G.SpacingMax),
    # the two vertical faces share two groups, one each at mid-height.
    "sides": (zone(D.Side, [16, 20]), 300.0, 16.0, [(0, 50.0, [(257.0, 250.0)]), (0, 50.0, [(43.0, 250.0)])],
              G.Corners),
}


@pytest.mark.parametrize("case", FACE_CASES.values(), ids=FACE_CASES.keys())
def test_face_placements(case):
    spec, required, diameter, layers, governing = case
    beam = section()
    result = beam.place_zone(spec, required)
    assert result.diameter == diameter and result.governing is governing
    assert result.area_required == required
    assert flat([(layer.layer_index, layer.pitch) for layer in result.layers]) == pytest.approx(
        flat([(index, pitch) for index, pitch, _ in layers]), rel=REL)
    for layer, (_, _, positions) in zip(result.layers, layers):
        assert flat(layer.positions) == pytest.approx(flat(positions), rel=REL)
        assert (layer.diameter, layer.n_bars, layer.bundle) == (diameter, len(positions), 1)
    placed = sum(len(positions) for _, _, positions in layers)
    assert result.area_placed == pytest.approx(placed * bar(diameter), rel=REL)
    assert beam.n_bars == 0  # place_zone leaves the section alone


def test_peripheral_placement_walks_the_inset_outline():
    result = section().place_zone(zone(D.Peripheral, [20]), 1000.0)
    # The outline offset 45 inwards: the rectangle (45, 45) to (255, 455), walked from the
    # corner nearest to the first vertex (0, 0), in the outline's direction.
    width, height = 300 - 2 * 45, 500 - 2 * 45
    step = 2 * (width + height) / 4
    assert step == 310.0
    (layer,) = result.layers
    assert (layer.n_bars, layer.layer_index, result.governing) == (4, 0, G.SpacingMax)
    assert layer.pitch == step
    # arc lengths 0, s, 2s and 3s from that corner: along the bottom and up the right side,
    # the opposite corner, then down the left side
    expected = [(45.0, 45.0), (45.0 + width, 45.0 + step - width), (45.0 + width, 45.0 + height),
                (45.0, 45.0 + height - (step - width))]
    assert flat(layer.positions) == pytest.approx(flat(expected), abs=1e-9)
    assert layer.positions[0] == (45.0, 45.0)
    assert result.area_placed == pytest.approx(4 * bar(20), rel=REL)
    # A clockwise outline from (0, 500) is walked clockwise from (45, 455): along the top first.
    (reverse,) = section(RECT[::-1]).place_zone(zone(D.Peripheral, [20]), 1000.0).layers
    assert flat(reverse.positions[:2]) == pytest.approx([45.0, 455.0, 255.0, 355.0], abs=1e-9)


@pytest.mark.parametrize("catalogue, diameter, side, governing", [
    # inset side 136 - 90 = 46: U = floor(184 / 50) = 3 < 4, the four corners 46 apart keep
    # the clear spacing of 20 mm bars (45)
    ([20], 20.0, 46.0, G.DiameterMax),
    ([16, 20], 16.0, 50.0, G.SpacingMin),  # four 16 mm bars 50 apart
])
def test_peripheral_placement_on_a_small_square(catalogue, diameter, side, governing):
    square = section([(0, 0), (136, 0), (136, 136), (0, 136)])
    result = square.place_zone(zone(D.Peripheral, catalogue, member=k.MemberKind.beam(136.0, 80.0)), 100.0)
    lo, hi = 68 - side / 2, 68 + side / 2
    (layer,) = result.layers
    assert (result.diameter, result.governing, layer.n_bars) == (diameter, governing, 4)
    assert layer.pitch == pytest.approx(side, rel=1e-12)
    assert flat(layer.positions) == pytest.approx(flat([(lo, lo), (hi, lo), (hi, hi), (lo, hi)]), abs=1e-9)


def test_governing_is_the_shared_enumeration_value():
    result = section().place_zone(zone(D.Bottom, [8]), 100.0)
    assert result.governing is k.Governing.AreaMin
    assert result.governing is result.governing


def test_bundles_place_groups_of_the_equivalent_diameter():
    # Two 16 mm bars per group: phi_n = 22.63, pitch max(50, 22.63 + 25) = 50, A_g = 402.1.
    result = section().place_zone(zone(D.Bottom, [16], bundle=2), 1000.0)
    (layer,) = result.layers
    assert (layer.n_bars, layer.bundle) == (3, 2)
    assert result.area_placed == pytest.approx(3 * 2 * bar(16), rel=REL)
    # 32 mm in bundles of 3 exceeds 55 mm; 25 mm is taken.
    assert section().place_zone(zone(D.Bottom, [25, 32], bundle=3), 1000.0).diameter == 25.0


@pytest.mark.parametrize("outer, spec, required, detail", [
    (RECT, zone(D.Bottom, [16]), 7000.4,
     "section non-dimensionnable: required steel 7000 exceeds As,max 6000 (enlarge the concrete)"),
    (RECT, zone(D.Bottom, [16]), 6000.5,
     "section non-dimensionnable: required steel 6000 exceeds As,max 6000 (enlarge the concrete)"),
    # the bundle is checked first, before As,max
    (RECT, zone(D.Bottom, [16], bundle=5), 7000.0,
     "GROUPE ng=5 exceeds the EN 1992 §8.9.1 bundle limit (nb <= 4)"),
    (RECT, zone(D.Bottom, [32], bundle=4), 1000.0,
     "GROUPE ng=4: no catalogue diameter satisfies the EN 1992 §8.9.1 equivalent-diameter limit "
     "phi_n = phi*sqrt(ng) <= 55 mm (use a smaller diameter or fewer bars)"),
    (RECT, zone(D.Bottom, []), 1000.0, "empty diameter catalogue"),
    (RECT, zone(D.Peripheral, []), 1000.0, "empty diameter catalogue"),
    (RECT, zone(D.Bottom, [12, math.nan]), 1000.0, "diameter catalogue holds a NaN diameter"),
    (RECT, zone(D.Bottom, [12], lits=k.LitsSpec(3)), 3000.0,
     "section non-dimensionnable: cannot fit the reinforcement within the spacing / cover / layer limits"),
    (RECT, zone(D.Bottom, [12], lits=k.LitsSpec(0)), 3000.0,
     "section non-dimensionnable: cannot fit the reinforcement within the spacing / cover / layer limits"),
    # a diamond has no edge within 22.5 degrees of horizontal
    ([(150, 0), (300, 150), (150, 300), (0, 150)], zone(D.Top, [16]), 100.0,
     "no face matches the requested disposition (check the disposition / wall mode)"),
    ([(0, 0), (300, 0), (150, 100)], zone(D.Side, [16]), 100.0,
     "no face matches the requested disposition (check the disposition / wall mode)"),
    # (an outline without area is refused when given: tests/cpp/rc/test_placement_layers.cpp)
    (RECT, zone(D.Peripheral, [8]), 5000.0,
     "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit"),
    # four bars on the inset square of side 100 - 90 (or 100 - 86) stand closer than their spacing
    ([(0, 0), (100, 0), (100, 100), (0, 100)], zone(D.Peripheral, [16, 20], member=k.MemberKind.beam(100.0, 60.0)),
     100.0, "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit"),
])
def test_placement_failures(outer, spec, required, detail):
    beam = section(outer)
    for place in (beam.place_zone, beam.place_into):
        with pytest.raises(k.KorvalError) as info:
            place(spec, required)
        assert str(info.value) == "unsupported operation: " + detail
    assert beam.n_bars == 0


def test_a_tolerance_of_90_degrees_takes_every_sloping_edge_as_a_side():
    triangle = section([(0, 0), (3000, 0), (1500, 1000)])
    result = triangle.place_zone(zone(D.Side, [16], rules=k.PlacementRules(devap_deg=90.0)), 100.0)
    # the two sloping edges, not the horizontal base
    assert [layer.n_bars for layer in result.layers] == [1, 1]
    (right,), (left,) = (layer.positions for layer in result.layers)
    assert right[0] > 1500 > left[0] and right[1] == pytest.approx(left[1]) and right[1] > 43
    # In a triangle of 300 x 100 a bar off both sloping edges' middles lies 14 from the base.
    with pytest.raises(k.KorvalError, match="cannot fit"):
        section([(0, 0), (300, 0), (150, 100)]).place_zone(zone(D.Side, [16], rules=k.PlacementRules(devap_deg=90.0)),
                                                           100.0)


@settings(max_examples=150, deadline=None)
@given(width=st.floats(150.0, 3000.0), height=st.floats(150.0, 3000.0),
       disposition=st.sampled_from([D.Top, D.Bottom, D.Side, D.Peripheral]), fraction=st.floats(0.0, 1.0),
       layers=st.integers(1, 8), bundle=st.integers(1, 3), clockwise=st.booleans())
def test_placed_bars_stand_inside_apart_and_carry_the_area(width, height, disposition, fraction, layers, bundle,
                                                           clockwise):
    outer = [(0.0, 0.0), (width, 0.0), (width, height), (0.0, height)]
    beam = section(outer[::-1] if clockwise else outer)
    member = k.MemberKind.beam(width, 0.9 * height)
    as_min, as_max = beam.detailing_area_limits(member, B500)
    required = fraction * as_max
    spec = zone(disposition, k.DiameterCatalogue.full().diameters, member, lits=k.LitsSpec(layers), bundle=bundle)
    try:
        result = beam.place_zone(spec, required)
    except k.KorvalError as error:
        assert "section non-dimensionnable" in str(error)
        return
    phi = result.diameter
    group = bundle * bar(phi)
    assert result.area_placed >= max(required, as_min) - 1e-9 * group
    assert result.area_placed == pytest.approx(sum(layer.n_bars for layer in result.layers) * group, rel=1e-12)
    off = 35.0 + phi / 2
    pitch = k.PlacementRules().min_pitch(phi * math.sqrt(bundle))
    for layer in result.layers:
        assert layer.n_bars == len(layer.positions) and layer.bundle == bundle
        if disposition is D.Peripheral:
            assert all(0 < x < width and 0 < y < height for x, y in layer.positions)
            continue
        # Along the face: within the cover of both ends. Across it: the first layer at the bar
        # axis distance (further layers step into the concrete, as deep as they need).
        along, length = (1, height) if disposition is D.Side else (0, width)
        depth = [lambda p: height - p[1], lambda p: p[1], lambda p: min(p[0], width - p[0])][int(disposition)]
        for p in layer.positions:
            assert off - 1e-9 <= p[along] <= length - off + 1e-9
            if layer.layer_index == 0:
                assert depth(p) == pytest.approx(off, rel=1e-12)
        gaps = [math.dist(p, q) for p, q in zip(layer.positions, layer.positions[1:])]
        assert all(gap >= pitch * (1 - 1e-12) for gap in gaps)


# --- Orientation of the outline and of the holes


def test_a_clockwise_outline_places_top_bars_on_its_top_face():
    clockwise = section(RECT[::-1]).place_zone(zone(D.Top, [16, 20]), 1000.0)
    counter = section(RECT).place_zone(zone(D.Top, [16, 20]), 1000.0)
    (layer,) = clockwise.layers
    assert [y for _, y in layer.positions] == [457.0] * 5
    assert sorted(layer.positions) == sorted(counter.layers[0].positions)
    (bottom,) = section(RECT[::-1]).place_zone(zone(D.Bottom, [16, 20]), 1000.0).layers
    assert [y for _, y in bottom.positions] == [43.0] * 5


TEE = [(350, 0), (650, 0), (650, 850), (1000, 850), (1000, 1000), (0, 1000), (0, 850), (350, 850)]


@pytest.mark.parametrize("outer", [TEE, TEE[::-1]], ids=["counter-clockwise", "clockwise"])
def test_tee_bottom_bars_go_under_the_web_and_reach_the_flange_only_with_the_layers(outer):
    tee = section(outer)
    member = k.MemberKind.beam(300.0, 900.0)
    # Eight 16 mm bars: five fit under the 300 mm web, so one layer cannot hold them; the
    # flange undersides, 850 above the soffit, are beyond the depth of two layers (43 + 41).
    with pytest.raises(k.KorvalError, match="cannot fit"):
        tee.place_zone(zone(D.Bottom, [16], member=member), 1500.0)
    two = tee.place_zone(zone(D.Bottom, [16], member=member, lits=k.LitsSpec(2)), 1500.0)
    positions = [p for layer in two.layers for p in layer.positions]
    assert sorted({y for _, y in positions}) == [43.0, 84.0]
    assert all(350 + 43 <= x <= 650 - 43 for x, _ in positions)
    # Layers deep enough to reach the flange take its undersides too. The centroid (y = 610.19)
    # lies below the flange: the normals come from the outline's orientation, not from the
    # side of the centroid, and the bars stay in the concrete.
    assert tee.gross_properties()[2] == pytest.approx(610.19, abs=0.005)
    deep = tee.place_zone(zone(D.Bottom, [16], member=member, lits=k.LitsSpec(25)), 1500.0)
    positions = [p for layer in deep.layers for p in layer.positions]
    assert len(deep.layers) == 3
    assert all(inside(p, TEE) for p in positions)
    assert sorted({y for _, y in positions}) == [43.0, 893.0]


BOX = [(0, 0), (1000, 0), (1000, 600), (0, 600)]
VOID = [(200, 150), (800, 150), (800, 450), (200, 450)]


@pytest.mark.parametrize("hole", [VOID, VOID[::-1]], ids=["counter-clockwise hole", "clockwise hole"])
def test_box_section_walls_carry_bars_on_both_faces(hole):
    box = section(BOX, [hole])
    spec = zone(D.Top, [16], member=k.MemberKind.beam(1000.0, 550.0), mode=k.WallMode.Parois)
    outer_face, hole_face = box.place_zone(spec, 2000.0).layers
    # normals into the slab above the void: down from the outer top face, up from the void's top edge
    assert {y for _, y in outer_face.positions} == {600.0 - 43.0}
    assert {y for _, y in hole_face.positions} == {450.0 + 43.0}
    assert all(200 + 43 <= x <= 800 - 43 for x, _ in hole_face.positions)
    (strict,) = box.place_zone(zone(D.Top, [16], member=k.MemberKind.beam(1000.0, 550.0)), 2000.0).layers
    assert {y for _, y in strict.positions} == {557.0}


# --- Bars appended by place_into


def test_place_into_appends_one_unconfined_bar_per_group():
    beam = section()
    beam.add_bar(10.0, 10.0, 50.0, B500)
    first = beam.place_into(zone(D.Bottom, [12], lits=k.LitsSpec(6)), 3000.0)
    bundled = beam.place_into(zone(D.Top, [16], bundle=2), 1000.0)
    assert [layer.n_bars for layer in first.layers] == [5, 5, 5, 5, 5, 2]
    assert beam.n_bars == 1 + 27 + 3
    expected = [(x, y, bar(12), False) for layer in first.layers for x, y in layer.positions]
    expected += [(x, y, 2 * bar(16), False) for layer in bundled.layers for x, y in layer.positions]
    assert flat(beam.bars[1:]) == pytest.approx(flat(expected), rel=REL)
    assert beam.steel_area == pytest.approx(50.0 + first.area_placed + bundled.area_placed, rel=REL)


def test_a_failed_place_into_leaves_the_section_unchanged():
    beam = section()
    beam.place_into(zone(D.Bottom, [16]), 1000.0)
    before = beam.bars
    with pytest.raises(k.KorvalError):
        beam.place_into(zone(D.Bottom, [12], lits=k.LitsSpec(3)), 3000.0)
    assert beam.bars == before and beam.n_bars == 5


def test_placed_bars_carry_a_copy_of_the_zone_steel():
    # The bars work with the zone's steel: a section of only placed bars carries their yield force.
    beam = section()
    beam.place_into(zone(D.Bottom, [16]), 1000.0)
    n, _, _ = beam.section_forces(0.01, 0.0, 0.0)
    assert n == pytest.approx(5 * bar(16) * 500 / 1.15, rel=1e-9)


@pytest.mark.parametrize("exclusive, refused", [
    (False, {"place_into": "Already borrowed"}),
    (True, {"place_into": "Already borrowed", "place_zone": "Already mutably borrowed",
            "detailing_area_limits": "Already mutably borrowed"}),
])
def test_borrows_of_the_section(ext, exclusive, refused):
    # place_zone and detailing_area_limits read the section; place_into changes it.
    beam = section()
    calls = {"place_zone": lambda: beam.place_zone(zone(D.Bottom, [16]), 1000.0),
             "place_into": lambda: beam.place_into(zone(D.Bottom, [16]), 1000.0),
             "detailing_area_limits": lambda: beam.detailing_area_limits(BEAM, B500)}
    thread = threading.Thread(target=lambda: ext.hold_section(beam, 0.6, exclusive))
    thread.start()
    time.sleep(0.2)
    try:
        for name, call in calls.items():
            if name in refused:
                with pytest.raises(RuntimeError, match=f"^{refused[name]}$"):
                    call()
            else:
                call()
    finally:
        thread.join()
    assert beam.n_bars == 0
    beam.place_into(zone(D.Bottom, [16]), 1000.0)
    assert beam.n_bars == 5


def test_an_impossible_number_of_bars_is_a_memory_error():
    # 6 mm bars at a 26 mm pitch along a 1e19 mm face, and 3e18 mm^2 asking for about
    # 1e17 of them, were refused before anything was built. Such a face now lies beyond
    # the exact range of geometry, and the section is refused (the engine tests keep
    # the refusal of the positions). (A negative diameter, which once made the pitch 0,
    # is refused by the catalogue.)
    with pytest.raises(k.KorvalError, match=r"^degenerate polygon: outer: x = 1e\+19 mm is beyond the exact range"):
        section([(0, 0), (1e19, 0), (1e19, 1e19), (0, 1e19)])


# --- Signatures and documentation


def test_signatures_and_docs():
    cs = k.ConcreteSection
    assert cs.detailing_area_limits.__text_signature__ == "($self, member, steel)"
    assert cs.place_zone.__text_signature__ == "($self, zone, area_required)"
    assert cs.place_into.__text_signature__ == "($self, zone, area_required)"
    assert "(As_min, As_max)" in cs.detailing_area_limits.__doc__
    assert "Returns the layout **without** modifying the section" in cs.place_zone.__doc__
    assert "the placed bars are unconfined" in cs.place_into.__doc__
    assert k.ZoneSpec.__text_signature__ == (
        "(disposition, catalogue, material, member, mode=None, rules=None, lits=None, bundle=1)")
    assert k.ZoneSpec.__doc__.endswith("A zone's full placement specification")
    assert k.LitsSpec.__doc__.endswith("the maximum number of layers and the axis-to-axis layer pitch")
    assert k.PlacementRules.__doc__.startswith("Cover / spacing rules for a placement (recommended EN 1992 values).")
    # Without links the cover reaches the main bars: the docs say so where the rules are made.
    assert "`PlacementRules(cover=40)` alone measures the cover to the main bars" in " ".join(
        k.PlacementRules.__doc__.split())
    assert "cover is then measured to the main bars" in k.PlacementRules.link_dia.__doc__
    assert k.BarLayout.__doc__ == "One emitted layer of bars"
    assert k.MemberKind.beam.__doc__.endswith(
        "Beam (EN 1992 cl. 9.2.1.1): `bt` the mean tension-zone width, `d` the effective depth.")
    assert k.PlacementResult.governing.__doc__ == "What limited the placement."


def test_the_docs_state_the_placement_rule():
    for method in (k.ConcreteSection.place_zone, k.ConcreteSection.place_into):
        doc = " ".join(method.__doc__.split())
        for term in ("lies in the concrete", "cover + link_dia + phi/2 from every edge of the outline and of every hole",
                     "clear spacing max(k1 phi, d_g + k2, 20 mm)", "from every tendon (by its duct",
                     "at least max(`area_required`, As_min)", "cannot fit the reinforcement",
                     "peripheral reinforcement does not fit",
                     "stepping over the stations that a duct, a bar or a leg too narrow for bars on both faces blocks"):
            assert term in doc, (method.__name__, term)
    # The least pitch is e_min or the clear spacing plus the diameter, whichever is larger.
    assert "max(e_min, phi + max(k1 phi, d_g + k2, 20))" in " ".join(k.PlacementRules.min_pitch.__doc__.split())
    rules = k.PlacementRules
    for name in ("cover", "e_min", "e_max", "d_g", "k1", "k2", "link_dia", "devap_deg"):
        assert getattr(rules, name).__doc__, name
    assert "cover + link_dia + phi/2" in rules.cover.__doc__ and "tendons" in rules.k1.__doc__
