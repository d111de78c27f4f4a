"""Placed bars keep their own cover and spacing: every bar that `place_zone` or `place_into`
returns lies in the concrete (the outline less its holes), its axis at least
cover + link_dia + phi/2 from every edge of the outline and of every hole, and at least the
EN 1992 8.2(2) axis distance from every other bar of the layout and from the bars already in
the section. The distances are computed here, apart from the engine.
"""

import math

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import korval._korval as k
from test_placement import inside  # even-odd, for points well off the edges

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
D, W = k.Disposition, k.WallMode
CANNOT_FIT = ("unsupported operation: section non-dimensionnable: cannot fit the reinforcement within the "
              "spacing / cover / layer limits")
PERIPHERAL_CANNOT_FIT = ("unsupported operation: section non-dimensionnable: peripheral reinforcement does not fit "
                         "within the spacing limit")
NO_FACE = "unsupported operation: no face matches the requested disposition (check the disposition / wall mode)"
TOLERANCE = 1e-6  # mm: rounding, far below any drawing
# mm: what the engine's rounding and the chords by which it follows arcs may move a bar
ROUNDING = 0.1


# --- Shapes


def rectangle(width, height, x0=0.0, y0=0.0):
    return [(x0, y0), (x0 + width, y0), (x0 + width, y0 + height), (x0, y0 + height)]


def polygon_circle(vertices, radius, cx=0.0, cy=0.0):
    return [(cx + radius * math.cos(2 * math.pi * i / vertices), cy + radius * math.sin(2 * math.pi * i / vertices))
            for i in range(vertices)]


def tee(flange_width, flange_depth, web_width, depth):
    """Flange on top, web centred below it, soffit at y = 0."""
    left, right = (flange_width - web_width) / 2, (flange_width + web_width) / 2
    under = depth - flange_depth
    return [(left, 0), (right, 0), (right, under), (flange_width, under), (flange_width, depth), (0, depth),
            (0, under), (left, under)]


def ell(width, height, leg_x, leg_y):
    """Legs along the bottom (leg_y deep) and the left side (leg_x wide)."""
    return [(0, 0), (width, 0), (width, leg_y), (leg_x, leg_y), (leg_x, height), (0, height)]


# --- The rule, computed independently


def edge_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else min(1.0, max(0.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def axis_distance(d1, d2, rules):
    """EN 1992 8.2(2): half of each diameter plus the clear spacing of the larger, at least 20."""
    return d1 / 2 + d2 / 2 + max(rules.k1 * d1, rules.k1 * d2, rules.d_g + rules.k2, 20.0)


def breaches(outer, holes, result, rules, existing=(), tendons=()):
    """The ways in which the placed bars break the rule (empty when they keep it). `tendons`
    are (x, y, diameter): the duct's where there is one, else the strand's."""
    found = []
    phi = result.diameter
    offset = rules.cover + rules.link_dia + phi / 2
    groups = [(p, phi * math.sqrt(layer.bundle)) for layer in result.layers for p in layer.positions]
    rings = [list(outer)] + [list(hole) for hole in holes]
    for p, _ in groups:
        if not inside(p, outer) or any(inside(p, hole) for hole in holes):
            found.append(("not in the concrete", p))
        nearest = min(edge_distance(p, a, b) for ring in rings for a, b in zip(ring, ring[1:] + ring[:1]))
        if nearest < offset - TOLERANCE:
            found.append(("cover", p, nearest, offset))
    for i, (p, dp) in enumerate(groups):
        for q, dq in groups[i + 1:]:
            if math.dist(p, q) < axis_distance(dp, dq, rules) - TOLERANCE:
                found.append(("spacing", p, q))
        for x, y, area, _ in existing:
            if math.dist(p, (x, y)) < axis_distance(dp, 2 * math.sqrt(area / math.pi), rules) - TOLERANCE:
                found.append(("existing bar", p, (x, y)))
        for x, y, diameter in tendons:
            if math.dist(p, (x, y)) < axis_distance(dp, diameter, rules) - TOLERANCE:
                found.append(("tendon", p, (x, y)))
    return found


def section(outer, holes=()):
    made = k.ConcreteSection(list(outer), C30)
    for hole in holes:
        made.add_hole(list(hole))
    return made


def zone(disposition, catalogue, member, rules, layers=1, pitch=30.0, mode=None, bundle=1):
    return k.ZoneSpec(disposition, k.DiameterCatalogue(list(catalogue)), B500, member, mode=mode, rules=rules,
                      lits=k.LitsSpec(layers, pitch), bundle=bundle)


def place(made, outer, holes, spec, rules, area, into=False, refusals=(CANNOT_FIT, PERIPHERAL_CANNOT_FIT),
          tendons=()):
    """Places the zone and checks the rule; None when the zone is refused."""
    existing = made.bars
    try:
        result = (made.place_into if into else made.place_zone)(spec, area)
    except k.KorvalError as error:
        assert str(error) in refusals
        return None
    assert breaches(outer, holes, result, rules, existing, tendons) == []
    return result


# --- The faults once found, one row each


BEAM = k.MemberKind.beam(0.0, 450.0)  # no As,min: the area asked is placed
COLUMN = k.MemberKind.column(1.0e6)
R = k.PlacementRules
DUCT = polygon_circle(32, 50.0, 300.0, 75.0)
TEE = tee(1200.0, 150.0, 300.0, 700.0)
WEB_60 = tee(300.0, 100.0, 60.0, 600.0)
L_600 = ell(600.0, 600.0, 200.0, 200.0)
BOX_VOID = rectangle(400.0, 300.0, 100.0, 150.0)


def case(outer, holes, disposition, catalogue, member, rules, area, layers=1, pitch=30.0, mode=None):
    return outer, holes, zone(disposition, catalogue, member, rules, layers, pitch, mode), rules, area


REPROS = {
    # Peripheral bars once moved each vertex towards the centroid by the cover: 34.6 mm off
    # the faces where 49 were needed, 8.6 for 44 in a wall, outside the concrete in an L.
    "column 400 x 400, peripheral": case(rectangle(400, 400), (), D.Peripheral, [12], COLUMN,
                                         R(cover=35, link_dia=8), 1000.0),
    "wall 1000 x 200, peripheral": case(rectangle(1000, 200), (), D.Peripheral, [12], COLUMN,
                                        R(cover=30, link_dia=8), 800.0),
    "L of 600, legs 200, peripheral": case(L_600, (), D.Peripheral, [12, 16, 20, 25], COLUMN,
                                           R(cover=30, link_dia=8), 2500.0),
    # The flange undersides of a T face down too: its bottom bars once went there.
    "T, bottom, 3 layers": case(TEE, (), D.Bottom, [16, 20, 25, 32], k.MemberKind.beam(300.0, 650.0), R(),
                                2210.0, layers=3),
    # Each facet of a polygonal circle once offered a bar: two 20 mm bars 20 mm apart.
    "64-gon, bottom": case(polygon_circle(64, 250.0), (), D.Bottom, [20], BEAM, R(), 600.0),
    # Holes were ignored in Stricte mode: bars in a duct, a third layer over a box's void.
    "duct near the soffit, bottom": case(rectangle(600, 800), (DUCT,), D.Bottom, [16, 20, 25],
                                         k.MemberKind.beam(600.0, 750.0), R(), 2000.0),
    "box, bottom, 3 layers": case(rectangle(600, 600), (BOX_VOID,), D.Bottom, [16, 20, 25, 32], BEAM, R(), 9000.0,
                                  layers=3),
    # A face narrower than two axis distances once took one bar: a side cover of 17.
    "60 mm web, bottom": case(WEB_60, (), D.Bottom, [10], BEAM, R(cover=30, link_dia=8), 50.0),
    # Extra layers ran into the opposite face's cover, and opposite faces' layers interleaved.
    "400 x 300, 4 layers at 60": case(rectangle(400, 300), (), D.Bottom, [16, 20, 25, 32], BEAM,
                                      R(cover=60, link_dia=8), 3272.0, layers=4, pitch=60.0),
    "250 x 300, sides, 3 layers": case(rectangle(250, 300), (), D.Side, [12], BEAM, R(), 2500.0, layers=3),
}


@pytest.mark.parametrize("outer, holes, spec, rules, area", REPROS.values(), ids=REPROS.keys())
def test_placements_keep_cover_and_spacing(outer, holes, spec, rules, area):
    place(section(outer, holes), outer, holes, spec, rules, area)


def test_peripheral_bars_stand_at_the_cover_of_the_faces():
    # The outline offset inwards by 35 + 8 + 6 = 49: a square of side 302, from (49, 49).
    result = section(rectangle(400, 400)).place_zone(REPROS["column 400 x 400, peripheral"][2], 1000.0)
    (layer,) = result.layers
    assert layer.n_bars == 9 and layer.pitch == pytest.approx(4 * 302 / 9, rel=1e-12)
    assert layer.positions[0] == (49.0, 49.0)
    assert all(min(x, y, 400 - x, 400 - y) == pytest.approx(49.0, abs=1e-9) for x, y in layer.positions)


def test_tee_bottom_bars_stay_under_the_web():
    # Eleven 16 mm bars in three layers on the soffit of the 300 mm web, none under the flange.
    outer, holes, spec, rules, area = REPROS["T, bottom, 3 layers"]
    result = section(outer).place_zone(spec, area)
    positions = [p for layer in result.layers for p in layer.positions]
    assert (result.diameter, len(positions)) == (16.0, 11)
    assert sorted({y for _, y in positions}) == [43.0, 84.0, 125.0]
    assert all(450 + 43 <= x <= 750 - 43 for x, _ in positions)


def test_bars_on_a_polygonal_circle_follow_its_arc():
    # The bottom facets within 22.5 degrees make one bent line 45 inside the circle.
    result = section(polygon_circle(64, 250.0)).place_zone(REPROS["64-gon, bottom"][2], 600.0)
    (layer,) = result.layers
    assert layer.n_bars == 2
    for p in layer.positions:
        assert math.hypot(*p) <= 205.0 + 1e-9 and math.hypot(*p) >= 205.0 * math.cos(math.pi / 64) - 1e-9
    assert math.dist(*layer.positions) >= 45.0


def test_bars_skirt_a_duct():
    # The soffit's bars leave the duct and its cover free: none within the cover of the
    # 32-gon (whose facets stand 50 cos(pi / 32) from its centre).
    outer, holes, spec, rules, area = REPROS["duct near the soffit, bottom"]
    result = section(outer, holes).place_zone(spec, area)
    positions = [p for layer in result.layers for p in layer.positions]
    assert len(result.layers) == 2  # one line each side of the duct
    inradius = 50.0 * math.cos(math.pi / 32)
    assert all(math.dist(p, (300.0, 75.0)) >= inradius + result.diameter / 2 + 35.0 - 1e-9 for p in positions)


@pytest.mark.parametrize("name", ["60 mm web, bottom", "250 x 300, sides, 3 layers"])
def test_layouts_that_cannot_keep_the_rule_are_refused(name):
    outer, holes, spec, rules, area = REPROS[name]
    with pytest.raises(k.KorvalError) as raised:
        section(outer, holes).place_zone(spec, area)
    assert str(raised.value) == CANNOT_FIT


def test_deeper_layers_keep_the_top_cover():
    # Four layers of 16 mm at 60 would reach y = 256, 44 under the top face for 76 needed:
    # three layers of 20 mm are placed instead.
    outer, holes, spec, rules, area = REPROS["400 x 300, 4 layers at 60"]
    result = section(outer).place_zone(spec, area)
    assert result.diameter == 20.0
    assert max(y for layer in result.layers for _, y in layer.positions) <= 300 - 78


def test_place_into_keeps_clear_of_the_bars_already_placed():
    # Bottom 20 mm, then top 12 mm at As,min, then 12 mm sides: the side bars once landed on
    # a top bar and across a bottom bar.
    outer = rectangle(300, 600)
    beam = section(outer)
    member = k.MemberKind.beam(300.0, 550.0)
    for disposition, catalogue, area in ((D.Bottom, [20], 900.0), (D.Top, [12], 0.0), (D.Side, [12], 1600.0)):
        spec = zone(disposition, catalogue, member, R())
        proposal = beam.place_zone(spec, area)  # what place_into appends
        result = place(beam, outer, (), spec, R(), area, into=True)
        assert [layer.positions for layer in result.layers] == [layer.positions for layer in proposal.layers]
    assert beam.n_bars == 3 + 3 + 15


# --- Any section, any zone


def beam_with_ducts(w, h, ducts):
    """A w x h beam with ducts at fractions of its size; a duct that would overlap an
    earlier one or reach the outline is left out (a section refuses such voids)."""
    kept = []
    for fx, fy, r in ducts:
        centre = (fx * w, fy * h)
        inside_beam = r + 1.0 < min(centre[0], centre[1], w - centre[0], h - centre[1])
        if inside_beam and all(math.dist(centre, other) > r + other_r + 1.0 for other, other_r in kept):
            kept.append((centre, r))
    return rectangle(w, h), tuple(polygon_circle(24, r, x, y) for (x, y), r in kept)


SHAPES = st.one_of(
    st.builds(lambda w, h: (rectangle(w, h), ()), st.floats(150, 2000), st.floats(150, 2000)),
    st.builds(lambda w, h, tall: (rectangle(h, w) if tall else rectangle(w, h), ()),
              st.floats(800, 4000), st.floats(120, 300), st.booleans()),  # walls
    st.builds(lambda bf, tf, bw, h, flip: ([(x, -y) for x, y in tee(bf, tf, bw, h)][::-1] if flip
                                           else tee(bf, tf, bw, h), ()),
              st.floats(600, 2000), st.floats(100, 300), st.floats(120, 500), st.floats(400, 1500), st.booleans()),
    st.builds(lambda w, h, a, b: (ell(w, h, a, b), ()), st.floats(300, 1500), st.floats(300, 1500),
              st.floats(120, 280), st.floats(120, 280)),
    st.builds(lambda n, r: (polygon_circle(n, r), ()), st.integers(12, 96), st.floats(150, 800)),
    st.builds(lambda w, h, t, b: (rectangle(w, h), (rectangle(w - 2 * t, h - 2 * b, t, b),)),
              st.floats(500, 2500), st.floats(500, 2000), st.floats(80, 200), st.floats(80, 200)),  # boxes
    st.builds(beam_with_ducts, st.floats(400, 1500), st.floats(600, 2000),
              st.lists(st.tuples(st.floats(0.2, 0.8), st.floats(0.08, 0.9), st.floats(25, 60)), min_size=1,
                       max_size=2, unique_by=lambda d: round(d[1], 1))),  # beams with ducts
)
ZONES = st.fixed_dictionaries({
    "disposition": st.sampled_from([D.Top, D.Bottom, D.Side, D.Peripheral]),
    "mode": st.sampled_from([W.Stricte, W.Parois]),
    "catalogue": st.sampled_from([[6, 8, 10, 12, 14, 16, 20, 25, 32], [20, 25], [12], [16, 20], [10, 25, 32]]),
    "bundle": st.integers(1, 4),
    "layers": st.integers(1, 4),
    "pitch": st.floats(20, 80),
    "cover": st.floats(0, 75),
    "link": st.sampled_from([0.0, 8.0, 10.0, 12.0]),
    "e_min": st.sampled_from([0.0, 50.0, 75.0]),
    "d_g": st.sampled_from([16.0, 20.0, 32.0]),
    "devap": st.sampled_from([22.5, 10.0, 45.0]),
    "fraction": st.floats(0.0, 0.12),
})


def random_zone(choice, member):
    rules = R(cover=choice["cover"], link_dia=choice["link"], e_min=choice["e_min"], d_g=choice["d_g"],
              devap_deg=choice["devap"])
    catalogue = [phi for phi in choice["catalogue"] if phi * math.sqrt(choice["bundle"]) <= 55] or [6.0]
    return zone(choice["disposition"], catalogue, member, rules, choice["layers"], choice["pitch"], choice["mode"],
                choice["bundle"]), rules


@settings(max_examples=120, deadline=None, suppress_health_check=[HealthCheck.too_slow], database=None)
@given(shape=SHAPES, first=ZONES, second=st.one_of(st.none(), ZONES), clockwise=st.booleans(),
       shift=st.sampled_from([(0.0, 0.0), (-3000.0, 1500.0)]))
def test_every_placement_keeps_cover_and_spacing_or_cannot_fit(shape, first, second, clockwise, shift):
    outer, holes = shape
    outer = [(x + shift[0], y + shift[1]) for x, y in (outer[::-1] if clockwise else outer)]
    holes = [[(x + shift[0], y + shift[1]) for x, y in hole] for hole in holes]
    made = section(outer, holes)
    member = k.MemberKind.beam(0.0, 450.0)
    _, as_max = made.detailing_area_limits(member, B500)
    # A first zone placed into the section, then (sometimes) a second one that must keep
    # clear of its bars.
    for choice in filter(None, (first, second)):
        spec, rules = random_zone(choice, member)
        # A polygonal circle may have no facet within a tight tolerance of the direction.
        place(made, outer, holes, spec, rules, choice["fraction"] * as_max, into=True,
              refusals=(CANNOT_FIT, PERIPHERAL_CANNOT_FIT, NO_FACE))


# --- Round the outline: a count that fits is never refused for fewer bars


def peripheral_counts(outer, holes, phi, rules):
    """{n: the layout placed for n bars' area, or None}, n from 1 to what the outline could
    hold at the pitch and As,max allows; every layout is checked against the rule."""
    made = section(outer, holes)
    member = k.MemberKind.beam(0.0, 450.0)  # no As,min: n bars' area asks for n bars
    _, as_max = made.detailing_area_limits(member, B500)
    spec = zone(D.Peripheral, [phi], member, rules)
    one = math.pi * phi * phi / 4
    perimeter = sum(math.dist(a, b) for a, b in zip(outer, outer[1:] + outer[:1]))
    top = min(int(perimeter / rules.min_pitch(phi)) + 1, int(as_max / one))
    return {n: place(made, outer, holes, spec, rules, n * one * (1 - 1e-9)) for n in range(1, top + 1)}


def corner_count(width, height, phi, rules):
    """Bars in every corner of a width x height rectangle's inset and the rest along its sides
    at the pitch or more: the most such a layout holds (0 when a side is shorter than a pitch)."""
    offset = rules.cover + rules.link_dia + phi / 2
    pitch = rules.min_pitch(phi)
    sides = [int((length - 2 * offset) / pitch - 1e-6) for length in (width, height)]
    return 0 if min(sides) < 1 else 2 * sum(sides)


@pytest.mark.parametrize("outer, phi, counts", [
    # Equal steps from a corner once brought two bars across a corner closer than their
    # spacing: 23 and 25 refused on a 450 square, where 24 fitted.
    (rectangle(300, 500), 16.0, (22, 23, 24)),
    (rectangle(450, 450), 20.0, (22, 23, 24, 25)),
    ([(0, 0), (600, 0), (300, 500)], 16.0, (18, 19, 20, 21, 22, 23, 24)),
    (ell(600, 600, 200, 200), 16.0, (36, 37, 38, 39)),
], ids=["300 x 500", "450 square", "triangle", "L"])
def test_peripheral_counts_that_once_fell_between_corners_are_placed(outer, phi, counts):
    rules = R()
    placed = peripheral_counts(outer, (), phi, rules)
    for n in counts:
        assert placed[n] is not None and placed[n].layers[0].n_bars >= n


def test_bars_spread_from_corner_to_corner_fill_each_side_evenly():
    # 23 bars of 16 mm round the 300 x 500 beam: one in each corner of the inset (43, 43) to
    # (257, 457), 5 on each short side at 53.5, 7 and 6 between the corners of the long sides.
    (layer,) = peripheral_counts(rectangle(300, 500), (), 16.0, R())[23].layers
    positions = layer.positions
    assert layer.n_bars == 23 and layer.pitch == pytest.approx(414 / 8, rel=1e-12)
    for corner in [(43, 43), (257, 43), (257, 457), (43, 457)]:
        assert min(math.dist(p, corner) for p in positions) == pytest.approx(0.0, abs=1e-9)
    short = sorted(x for x, y in positions if abs(y - 43) < 1e-9)
    assert short == pytest.approx([43 + 53.5 * j for j in range(5)], abs=1e-9)
    assert sorted(sum(1 for x, y in positions if abs(x - side) < 1e-9 and 43.5 < y < 456.5)
                  for side in (43, 257)) == [6, 7]


PERIPHERAL_SHAPES = st.one_of(
    st.builds(lambda w, h: ((w, h), rectangle(w, h), ()), st.floats(150, 1200), st.floats(150, 1200)),
    st.builds(lambda w, h, a, b: (None, ell(w, h, a, b), ()), st.floats(300, 1000), st.floats(300, 1000),
              st.floats(120, 280), st.floats(120, 280)),
    st.builds(lambda bf, tf, bw, h: (None, tee(bf, tf, bw, h), ()), st.floats(400, 1200), st.floats(100, 250),
              st.floats(150, 400), st.floats(400, 1000)),
    st.builds(lambda n, r: (None, polygon_circle(n, r, r, r), ()), st.integers(3, 40), st.floats(150, 600)),
    st.builds(lambda w, h, t: (None, rectangle(w, h), (rectangle(w - 2 * t, h - 2 * t, t, t),)),
              st.floats(500, 1200), st.floats(500, 1200), st.floats(90, 200)),  # boxes
)


@settings(max_examples=50, deadline=None, suppress_health_check=[HealthCheck.too_slow], database=None)
@given(shape=PERIPHERAL_SHAPES, phi=st.sampled_from([10.0, 12.0, 16.0, 20.0, 25.0]), cover=st.floats(20, 50),
       link=st.sampled_from([0.0, 8.0]), e_min=st.sampled_from([0.0, 50.0, 75.0]), clockwise=st.booleans())
def test_a_peripheral_count_that_fits_places_every_smaller_request(shape, phi, cover, link, e_min, clockwise):
    rectangle_sides, outer, holes = shape
    rules = R(cover=cover, link_dia=link, e_min=e_min)
    placed = peripheral_counts(outer[::-1] if clockwise else outer, holes, phi, rules)
    fitting = [n for n, result in placed.items() if result is not None]
    # In a rectangle, bars in the corners and the pitch or more apart along the sides keep the
    # rule: so many are placed whatever this placement does.
    if rectangle_sides:
        most = min(corner_count(*rectangle_sides, phi, rules), max(placed, default=0))
        assert all(placed[n] is not None for n in range(1, most + 1))
    for n in range(1, max(fitting, default=0) + 1):
        assert placed[n] is not None and placed[n].layers[0].n_bars >= max(n, 4)


# --- Tendons: bars keep their spacing from a duct as from a bar


STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)


def prestressed(outer, tendons):
    """The section with tendons (x, y, area, duct_dia), and the discs bars keep clear of."""
    made = section(outer)
    for x, y, area, duct in tendons:
        made.add_tendon(x, y, area, STRAND, duct_dia=duct)
    return made, [(x, y, duct or 2 * math.sqrt(area / math.pi)) for x, y, area, duct in tendons]


GIRDER = rectangle(400, 800)
LOW_DUCT = [(200.0, 60.0, 700.0, 80.0)]


@pytest.mark.parametrize("tendons, disposition, layers, area, bars", [
    # A bar once stood at (200, 45), 15 from the centre of an 80 mm duct: the soffit holds
    # one bar each side of it, two in one layer for the three needed.
    (LOW_DUCT, D.Bottom, 1, 900.0, None),
    (LOW_DUCT, D.Bottom, 2, 900.0, 3),  # a bar each side, then one in the second layer
    ([(200.0, 45.0, 150.0, 0.0)], D.Bottom, 1, 900.0, 3),  # a strand without duct, by its own diameter
    ([(60.0, 400.0, 700.0, 40.0)], D.Side, 1, 900.0, 3),  # a duct beside the middle of a side
    # Eight bars at equal steps round the outline put one 101 from the duct's centre, 130
    # needed: from corner to corner the soffit keeps only its corner bars.
    (LOW_DUCT, D.Peripheral, 1, 2500.0, 8),
], ids=["duct, soffit, 1 layer", "duct, soffit, 2 layers", "strand", "duct beside a side", "duct, peripheral"])
def test_bars_keep_clear_of_tendons(tendons, disposition, layers, area, bars):
    made, discs = prestressed(GIRDER, tendons)
    rules = R()
    spec = zone(disposition, [20], k.MemberKind.beam(0.0, 750.0), rules, layers=layers)
    result = place(made, GIRDER, (), spec, rules, area, into=True, tendons=discs)
    if bars is None:
        assert result is None and made.n_bars == 0
    else:
        assert sum(layer.n_bars for layer in result.layers) == bars and made.n_bars == bars


@settings(max_examples=60, deadline=None, suppress_health_check=[HealthCheck.too_slow], database=None)
@given(width=st.floats(300, 1200), height=st.floats(400, 1500),
       tendons=st.lists(st.tuples(st.floats(0.1, 0.9), st.floats(0.05, 0.95), st.floats(100, 3000),
                                  st.sampled_from([0.0, 40.0, 60.0, 90.0])), min_size=1, max_size=4),
       choice=ZONES)
def test_every_placement_keeps_clear_of_the_tendons(width, height, tendons, choice):
    outer = rectangle(width, height)
    ducts = []  # those that lie in the concrete and clear of the ducts before them
    for fx, fy, area, duct in tendons:
        x, y = fx * width, fy * height
        if duct / 2 + 1 < min(x, y, width - x, height - y) and all(
                math.hypot(x - u, y - v) > (duct + other) / 2 + 1 for u, v, _, other in ducts):
            ducts.append((x, y, area, duct))
    made, discs = prestressed(outer, ducts)
    member = k.MemberKind.beam(0.0, 450.0)
    _, as_max = made.detailing_area_limits(member, B500)
    spec, rules = random_zone(choice, member)
    place(made, outer, (), spec, rules, choice["fraction"] * as_max, into=True, tendons=discs,
          refusals=(CANNOT_FIT, PERIPHERAL_CANNOT_FIT, NO_FACE))


# --- Round the outline past ducts, bars and narrow legs


def inset_ring(outer, offset):
    """The counter-clockwise outline eroded by `offset`, as the pieces of its boundary in
    order: ("line", a, b), and ("arc", centre, a, b) turning clockwise about a reflex corner
    from a to b. None when an edge would vanish."""
    n = len(outer)
    normals = []
    for i in range(n):
        (x0, y0), (x1, y1) = outer[i], outer[(i + 1) % n]
        length = math.hypot(x1 - x0, y1 - y0)
        normals.append((-(y1 - y0) / length, (x1 - x0) / length))  # left of the edge: inwards
    ends = []  # per vertex: where the piece before it ends and the piece after it starts
    for i in range(n):
        (px, py), (vx, vy), (nx, ny) = outer[i - 1], outer[i], outer[(i + 1) % n]
        turn = (vx - px) * (ny - vy) - (vy - py) * (nx - vx)
        n0, n1 = normals[i - 1], normals[i]
        if turn > 0:  # a convex corner: the shifted edges meet
            scale = offset / (1 + n0[0] * n1[0] + n0[1] * n1[1])
            corner = (vx + scale * (n0[0] + n1[0]), vy + scale * (n0[1] + n1[1]))
            ends.append((corner, corner, None))
        else:  # reflex: an arc about the corner
            ends.append(((vx + offset * n0[0], vy + offset * n0[1]), (vx + offset * n1[0], vy + offset * n1[1]),
                         (vx, vy)))
    pieces = []
    for i in range(n):
        start, end = ends[i][1], ends[(i + 1) % n][0]
        (x0, y0), (x1, y1) = outer[i], outer[(i + 1) % n]
        if (end[0] - start[0]) * (x1 - x0) + (end[1] - start[1]) * (y1 - y0) <= 0:
            return None
        pieces.append(("line", start, end))
        after = ends[(i + 1) % n]
        if after[2] is not None:
            pieces.append(("arc", after[2], after[0], after[1]))
    return pieces


def piece_length(piece, offset):
    if piece[0] == "line":
        return math.dist(piece[1], piece[2])
    _, c, a, b = piece
    turn = math.atan2((a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]),
                      (a[0] - c[0]) * (b[0] - c[0]) + (a[1] - c[1]) * (b[1] - c[1]))
    return abs(turn) * offset


def ring_point(pieces, offset, s):
    """The point at arc length s (taken round the ring) from the start of the first piece."""
    total = sum(piece_length(p, offset) for p in pieces)
    s %= total
    for piece in pieces:
        length = piece_length(piece, offset)
        if s <= length:
            break
        s -= length
    if piece[0] == "line":
        (x0, y0), (x1, y1) = piece[1], piece[2]
        t = s / length if length else 0.0
        return (x0 + t * (x1 - x0), y0 + t * (y1 - y0))
    _, c, a, _ = piece
    angle = math.atan2(a[1] - c[1], a[0] - c[0]) - s / offset  # arcs of a counter-clockwise ring turn clockwise
    return (c[0] + offset * math.cos(angle), c[1] + offset * math.sin(angle))


def ring_arc(pieces, offset, p):
    """(arc length along the ring of the point nearest p, distance of p from the ring)."""
    best, arc, start = None, 0.0, 0.0
    for piece in pieces:
        length = piece_length(piece, offset)
        if piece[0] == "line":
            a, b = piece[1], piece[2]
            projected = (p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])
            t = 0.0 if length == 0 else min(1.0, max(0.0, projected / length ** 2))
            q = (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))
            along = t * length
        else:
            _, c, a, _ = piece
            sweep = length / offset
            turned = (math.atan2(a[1] - c[1], a[0] - c[0]) - math.atan2(p[1] - c[1], p[0] - c[0])) % (2 * math.pi)
            if turned > sweep:  # past the arc: its nearer end
                turned = 0.0 if turned > math.pi + sweep / 2 else sweep
            along = turned * offset
            angle = math.atan2(a[1] - c[1], a[0] - c[0]) - turned
            q = (c[0] + offset * math.cos(angle), c[1] + offset * math.sin(angle))
        distance = math.dist(p, q)
        if best is None or distance < best[1]:
            best = (start + along, distance)
        start += length
    return best


def ring_length(pieces, offset):
    return sum(piece_length(p, offset) for p in pieces)


def pitch_breaches(outer, result, rules):
    """The peripheral rule along the ring: every group on the outline eroded by its bar-axis
    distance, and neighbours along it the pitch or more apart wherever it holds four."""
    phi = result.diameter
    offset = rules.cover + rules.link_dia + phi / 2
    pieces = inset_ring(outer, offset)
    total = ring_length(pieces, offset)
    bundle = result.layers[0].bundle
    pitch = rules.min_pitch(phi * math.sqrt(bundle))
    found = []
    arcs = []
    for layer in result.layers:
        for p in layer.positions:
            arc, distance = ring_arc(pieces, offset, p)
            if distance > 1e-3 * offset:
                found.append(("off the ring", p, distance))
            arcs.append(arc)
    arcs.sort()
    if total >= 4 * pitch:
        for a, b in zip(arcs, arcs[1:] + [arcs[0] + total]):
            if b - a < pitch - TOLERANCE:
                found.append(("pitch", a, b, pitch))
    return found


def station_layouts(outer, phi, rules, discs, fewest=4):
    """Layouts of the checker's own: m equal stations round the eroded outline from a few
    starts, m from `fewest` to what it holds at the pitch, each station kept when it keeps clear of
    the discs (x, y, diameter) and of the stations kept before it. A layout is left out when
    one of its choices lies within ROUNDING of the rule (where the engine's rounding, and
    the chords by which it follows arcs, could choose otherwise)."""
    offset = rules.cover + rules.link_dia + phi / 2
    pieces = inset_ring(outer, offset)
    total = ring_length(pieces, offset)
    pitch = rules.min_pitch(phi)
    for m in range(fewest, int((total - ROUNDING) / pitch) + 1):
        for phase in (0.0, 0.25, 0.5, 0.75):
            kept, decisive = [], True
            for j in range(m):
                p = ring_point(pieces, offset, (phase + j) * total / m)
                margins = [math.dist(p, (x, y)) - axis_distance(phi, d, rules) for x, y, d in discs] + \
                          [math.dist(p, q) - axis_distance(phi, phi, rules) for q in kept]
                if all(margin >= ROUNDING for margin in margins):
                    kept.append(p)
                elif not any(margin < -ROUNDING for margin in margins):
                    decisive = False
                    break
            if decisive:
                yield kept


def placed_count(result):
    return sum(layer.n_bars for layer in result.layers)


def with_steel(outer, holes, discs):
    """The section with the discs (x, y, diameter, kind): "duct" a tendon in a duct of that
    bore, "bar" a bar of that diameter."""
    made = section(outer, holes)
    for x, y, diameter, kind in discs:
        if kind == "duct":
            made.add_tendon(x, y, 1000.0, STRAND, duct_dia=diameter)
        else:
            made.add_bar(x, y, math.pi * diameter * diameter / 4, B500)
    return made


def hexagon(circumradius):
    """A pier with a corner at the bottom, from its corner at 30 degrees."""
    return [(circumradius * math.cos(math.radians(30 + 60 * i)), circumradius * math.sin(math.radians(30 + 60 * i)))
            for i in range(6)]


PIER, PIER_RULES = hexagon(500.0), R(cover=40.0, link_dia=10.0)
PIER_RING = 500.0 - 58.0 / math.cos(math.pi / 6)  # circumradius of the 16 mm bars' ring, 40 + 10 + 8 in
# Three ducts at the middle of alternate faces of the ring and two bars on two of its corners: every
# count at equal steps, and from corner to corner, meets one of them.
PIER_DUCTS = [(375.0 * math.cos(math.radians(a)), 375.0 * math.sin(math.radians(a)), 80.0, "duct")
              for a in (0, 120, 240)]
PIER_BARS = [(PIER_RING * math.cos(math.radians(a)), PIER_RING * math.sin(math.radians(a)), 25.0, "bar")
             for a in (90, 270)]
GIRDER_DECK = [(-1500, 0), (1500, 0), (1750, 1750), (2500, 1800), (2500, 2000), (-2500, 2000), (-2500, 1800),
               (-1750, 1750)]
GIRDER_VOID = [(-1250, 250), (1250, 250), (1450, 1550), (-1450, 1550)]
GIRDER_DUCTS = [(-600.0, 125.0, 90.0, "duct"), (0.0, 110.0, 90.0, "duct"), (600.0, 125.0, 90.0, "duct")]
LEG_RULES = R(cover=50.0, link_dia=10.0, d_g=32.0)
L_NARROW = ell(900.0, 500.0, 250.0, 180.0)  # its 180 mm leg is 40 wide at 20 mm bars' axes, 57 needed
T_NARROW = tee(900.0, 160.0, 250.0, 800.0)

OUTLINE_ROWS = {
    # Equal steps put a bar within the duct's reach from 12 bars up; 6 at the ring's mid-faces
    # keep 59.6 more than the 128 needed.
    "pier, one duct": (PIER, (), [(0.0, -330.0, 80.0, "duct")], 16.0, PIER_RULES, None, (6, 12, 24, 36)),
    "pier, three ducts, two bars": (PIER, (), PIER_DUCTS + PIER_BARS, 16.0, PIER_RULES, None, (4, 5, 12)),
    "box girder, ducts, Stricte": (GIRDER_DECK, (GIRDER_VOID,), GIRDER_DUCTS, 16.0, R(), W.Stricte, (60, 120)),
    "box girder, ducts, Parois": (GIRDER_DECK, (GIRDER_VOID,), GIRDER_DUCTS, 16.0, R(), W.Parois, (60, 120)),
    "L, 180 mm leg, 20 mm": (L_NARROW, (), [], 20.0, LEG_RULES, None, (23,)),
    "L, 180 mm leg, 25 mm": (L_NARROW, (), [], 25.0, LEG_RULES, None, (16, 17, 18)),
    "T, 160 mm flange, 12 mm": (T_NARROW, (), [], 12.0, LEG_RULES, None, (24, 25)),
    "T, 160 mm flange, 20 mm": (T_NARROW, (), [], 20.0, LEG_RULES, None, (15,)),
}


@pytest.mark.parametrize("outer, holes, discs, phi, rules, mode, counts", OUTLINE_ROWS.values(),
                         ids=OUTLINE_ROWS.keys())
def test_bars_round_the_outline_step_over_ducts_bars_and_narrow_legs(outer, holes, discs, phi, rules, mode, counts):
    """Each count has a layout of the checker's own that keeps every rule; the placement puts
    that many, no more, and keeps the rule and the pitch along the ring."""
    made = with_steel(outer, holes, discs)
    circles = [(x, y, diameter) for x, y, diameter, kind in discs if kind == "duct"]
    spec = zone(D.Peripheral, [phi], k.MemberKind.beam(0.0, 450.0), rules, mode=mode)
    for n in counts:
        assert any(len(layout) >= n for layout in station_layouts(outer, phi, rules, [d[:3] for d in discs], n))
        result = made.place_zone(spec, n * math.pi * phi * phi / 4 * (1 - 1e-9))
        assert (result.diameter, placed_count(result)) == (phi, n)
        assert breaches(outer, holes, result, rules, made.bars, circles) == []
        assert pitch_breaches(outer, result, rules) == []


def test_a_landed_equal_step_layout_is_kept():
    # Without the duct the pier's 12 bars stand at equal steps from the ring's first corner
    # (433.0, 250.0) - (0, 58 / cos 30), at a twelfth of its length.
    (layer,) = section(PIER).place_zone(zone(D.Peripheral, [16.0], k.MemberKind.beam(0.0, 450.0), PIER_RULES),
                                        12 * math.pi * 64 * (1 - 1e-9)).layers
    side = PIER_RING
    assert layer.n_bars == 12 and layer.pitch == pytest.approx(side / 2, rel=1e-9)
    assert layer.positions[0] == pytest.approx((side * math.cos(math.pi / 6), side / 2), abs=1e-6)


def obstacles_on_the_ring(outer, offset, arcs):
    """Ducts and bars centred on the ring of the bars to place, at the given fractions of it."""
    pieces = inset_ring(outer, offset)
    total = ring_length(pieces, offset)
    found = []
    for fraction, diameter, kind in arcs:
        x, y = ring_point(pieces, offset, fraction * total)
        found.append((x, y, diameter, kind))
    return found


def leg(offset, fraction):
    """A leg from 2 offset + 10 (its ring 10 wide) to 400 wide."""
    return 2 * offset + 10 + fraction * (390 - 2 * offset)


# Each outline as a function of the bar-axis distance, so that its legs keep a ring.
OUTLINES = st.one_of(
    st.builds(lambda n, r, turn: lambda offset: [(r * math.cos(turn + 2 * math.pi * i / n),
                                                  r * math.sin(turn + 2 * math.pi * i / n)) for i in range(n)],
              st.integers(3, 12), st.floats(250, 800), st.floats(0, 2 * math.pi)),
    st.builds(lambda w, h, a, b: lambda offset: ell(w, h, leg(offset, a), leg(offset, b)),
              st.floats(600, 1200), st.floats(600, 1200), st.floats(0, 1), st.floats(0, 1)),
    st.builds(lambda over, tf, bw, h: lambda offset: tee(leg(offset, bw) + 2 * leg(offset, over), leg(offset, tf),
                                                         leg(offset, bw), h),
              st.floats(0, 1), st.floats(0, 1), st.floats(0, 1), st.floats(600, 1200)),
)


@settings(max_examples=60, deadline=None, suppress_health_check=[HealthCheck.too_slow], derandomize=True)
@given(outline=OUTLINES, phi=st.sampled_from([12.0, 16.0, 20.0, 25.0]), cover=st.floats(25, 50),
       link=st.sampled_from([0.0, 10.0]), d_g=st.sampled_from([16.0, 20.0, 32.0]),
       e_min=st.sampled_from([0.0, 50.0, 75.0]),
       steel=st.lists(st.tuples(st.floats(0, 1), st.sampled_from([40.0, 60.0, 90.0, 12.0, 16.0, 25.0])),
                      max_size=3))
def test_a_count_that_a_checker_layout_holds_is_placed_round_the_outline(outline, phi, cover, link, d_g, e_min,
                                                                          steel):
    rules = R(cover=cover, link_dia=link, d_g=d_g, e_min=e_min)
    offset = cover + link + phi / 2
    outer = outline(offset)
    # Ducts (bores of 40 and more) and bars centred on the ring; one that would overlap
    # another is left out, and so is a duct wider than the ring's distance from the faces
    # (it would leave the concrete).
    discs = []
    for x, y, diameter, kind in obstacles_on_the_ring(outer, offset, [(f, d, "duct" if d >= 40 else "bar")
                                                                      for f, d in steel]):
        if kind == "duct" and diameter / 2 > offset:
            continue
        if all(math.dist((x, y), other[:2]) > (diameter + other[2]) / 2 for other in discs):
            discs.append((x, y, diameter, kind))
    made = with_steel(outer, (), discs)
    member = k.MemberKind.beam(0.0, 450.0)
    _, as_max = made.detailing_area_limits(member, B500)
    one = math.pi * phi * phi / 4
    built = max((len(layout) for layout in station_layouts(outer, phi, rules, [d[:3] for d in discs])), default=0)
    built = min(built, int(as_max / one))
    spec = zone(D.Peripheral, [phi], member, rules)
    for n in sorted({4, built // 2, built - 1, built} - set(range(4))):
        result = made.place_zone(spec, n * one * (1 - 1e-9))
        assert placed_count(result) >= n
        ducts = [(x, y, diameter) for x, y, diameter, kind in discs if kind == "duct"]
        assert breaches(outer, (), result, rules, made.bars, ducts) == []
        assert pitch_breaches(outer, result, rules) == []
