"""Bars and tendons sit in the concrete: inside the outline and outside every void."""

import math

import pytest

import korval._korval as k
from stress_blocks import E_S, GAMMA_S, yielded_steel_capacity

C30 = k.ConcreteMaterial.eurocode(30.0)
C50 = k.ConcreteMaterial.eurocode(50.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
# An L of legs 600 and thickness 200 with an 80 x 80 void in its corner block: (400, 400)
# lies in its bounding box but in the notch, outside the concrete.
L_OUTLINE = [(0.0, 0.0), (600.0, 0.0), (600.0, 200.0), (200.0, 200.0), (200.0, 600.0), (0.0, 600.0)]
VOID = [(60.0, 60.0), (140.0, 60.0), (140.0, 140.0), (60.0, 140.0)]


def angle():
    """The L with its void, two bars and one tendon."""
    section = k.ConcreteSection(L_OUTLINE, C30)
    section.add_hole(VOID)
    section.add_bar_array_dia([(40.0, 40.0), (560.0, 40.0)], 16.0, B500)
    section.add_tendon(100.0, 170.0, 150.0, STRAND)
    return section


def contents(section):
    return section.bars, section.tendon_area, section.net_properties()


# Each entry adds steel at p, an array putting it second after a position inside.
ADDS = {
    "add_bar": (lambda s, p: s.add_bar(*p, 100.0, B500), "bar", 0),
    "add_bar_dia": (lambda s, p: s.add_bar_dia(*p, 12.0, B500), "bar", 0),
    "add_bar_array": (lambda s, p: s.add_bar_array([(300.0, 100.0), p], 100.0, B500), "bar", 1),
    "add_bar_array_dia": (lambda s, p: s.add_bar_array_dia([(300.0, 100.0), p], 12.0, B500, True), "bar", 1),
    "add_tendon": (lambda s, p: s.add_tendon(*p, 150.0, STRAND, duct_dia=40.0), "tendon", 0),
    "add_tendon_array": (lambda s, p: s.add_tendon_array([(300.0, 100.0), p], 150.0, STRAND), "tendon", 1),
}

OUTSIDE = [
    ((400.0, 400.0), "(400, 400) lies outside the outline"),  # in the notch
    ((700.0, 100.0), "(700, 100) lies outside the outline"),
    ((300.0, -1e-3), "(300, -0.001) lies outside the outline"),  # beyond round-off of the face
    ((100.0, 100.0), "(100, 100) lies in hole 0"),
    ((100.0, 60.001), "(100, 60.001) lies in hole 0"),
]

# On an edge or a corner, or off it by round-off: in the concrete.
ON_THE_EDGE = [(300.0, 0.0), (200.0, 400.0), (600.0, 200.0), (0.0, 600.0), (60.0, 100.0), (100.0, 140.0),
               (300.0, -1e-9), (400.0, 200.0 + 1e-9), (100.0, 60.0 + 1e-9)]


@pytest.mark.parametrize("entry", ADDS)
@pytest.mark.parametrize("position, where", OUTSIDE)
def test_steel_outside_the_concrete_is_refused_naming_it_and_nothing_is_added(entry, position, where):
    add, kind, offset = ADDS[entry]
    section = angle()
    before = contents(section)
    index = (section.n_bars if kind == "bar" else 1) + offset
    with pytest.raises(k.KorvalError) as raised:
        add(section, position)
    assert str(raised.value) == f"point outside section domain: {kind} {index} at {where}"
    assert contents(section) == before


# A duct about a centre on an edge would leave the concrete: the edge takes bare strands.
ON_EDGE_ADDS = {**ADDS, "add_tendon": (lambda s, p: s.add_tendon(*p, 150.0, STRAND), "tendon", 0)}


@pytest.mark.parametrize("entry", ON_EDGE_ADDS)
def test_steel_on_the_edges_of_the_concrete_is_taken(entry):
    add, kind, offset = ON_EDGE_ADDS[entry]
    section = angle()
    for position in ON_THE_EDGE:
        add(section, position)
    if kind == "bar":
        assert section.n_bars == 2 + (offset + 1) * len(ON_THE_EDGE)
    else:
        assert section.tendon_area == 150.0 * (1 + (offset + 1) * len(ON_THE_EDGE))


def test_a_bar_beyond_the_face_no_longer_adds_capacity():
    # A fourth bar 200 mm outside the face once raised 170.0 kNm to 225.4 and gave m_y.
    section = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)], C30)
    section.add_bar_array_dia([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 20.0, B500)
    capacity = section.ultimate_bending().m_rd
    # By hand: three phi 20 yielded at 500 / 1.15 MPa, d = 450, the top at eps_cu2.
    by_hand, _, eps_s = yielded_steel_capacity(300.0, 450.0, 3 * math.pi * 10.0**2 * 500.0 / GAMMA_S, 30.0)
    assert eps_s > 500.0 / GAMMA_S / E_S
    assert capacity == pytest.approx(by_hand, rel=1e-9) and by_hand == pytest.approx(170.0e6, rel=1e-3)
    with pytest.raises(k.KorvalError, match=r"^point outside section domain: bar 3 at \(500, 50\) lies outside"):
        section.add_bar_dia(500.0, 50.0, 20.0, B500)
    assert section.ultimate_bending().m_rd == capacity
    section.add_bar_dia(300.0, 50.0, 20.0, B500)  # its centre on the face
    assert section.n_bars == 4


@pytest.mark.parametrize(
    "hole, message",
    [
        ([(10.0, 10.0), (50.0, 10.0), (50.0, 50.0), (10.0, 50.0)], "bar 0 at (40, 40) lies in the new hole"),
        ([(400.0, 100.0), (450.0, 100.0), (450.0, 180.0), (400.0, 180.0)], None),  # clear of the steel
        ([(520.0, 40.0), (560.0, 40.0), (560.0, 90.0), (520.0, 90.0)], None),  # bar 1 on its corner
        ([(80.0, 150.0), (120.0, 150.0), (120.0, 190.0), (80.0, 190.0)], "tendon 0 at (100, 170) lies in the new hole"),
    ],
)
def test_a_void_over_existing_steel_is_refused(hole, message):
    section = angle()
    if message is None:
        section.add_hole(hole)
        assert len(section.holes) == 2
        return
    with pytest.raises(k.KorvalError) as raised:
        section.add_hole(hole)
    assert str(raised.value) == f"point outside section domain: {message}"
    assert section.holes == [VOID]


def test_a_nested_region_is_concrete_for_steel_before_and_after_it():
    # A region only changes the grade of concrete within the outline: steel in it is in
    # the concrete, and a region drawn over steel leaves it there.
    section = angle()
    section.add_region([(0.0, 0.0), (600.0, 0.0), (600.0, 200.0), (0.0, 200.0)], C50)
    section.add_bar_array([(300.0, 100.0), (600.0, 100.0)], 100.0, B500)
    section.add_region([(0.0, 300.0), (200.0, 300.0), (200.0, 600.0), (0.0, 600.0)], C50)
    section.add_tendon(100.0, 450.0, 150.0, STRAND)
    with pytest.raises(k.KorvalError, match="lies in hole 0$"):
        section.add_bar(100.0, 100.0, 100.0, B500)  # the void inside the region's extent
    assert section.n_bars == 4 and section.tendon_area == 300.0


def test_a_completed_half_keeps_its_edges_for_new_steel():
    # The completed outline comes back snapped to the boolean engine's grid: steel on
    # its edges still lands in the concrete.
    half = k.ConcreteSection([(0.0, 0.0), (150.0, 0.0), (150.0, 500.0), (0.0, 500.0)], C30)
    half.add_bar_array([(0.0, 40.0), (150.0, 250.0), (150.0, 500.0)], 100.0, B500)
    whole = half.complete_symmetry("z")
    assert [bar[:2] for bar in whole.bars[3:]] == [(-150.0, 250.0), (-150.0, 500.0)]
    whole.add_bar_array([(-150.0, 0.0), (150.0, 0.0), (-150.0, 120.0)], 100.0, B500)
    with pytest.raises(k.KorvalError, match=r"bar 8 at \(-150.001, 250\) lies outside the outline$"):
        whole.add_bar(-150.001, 250.0, 100.0, B500)
    assert whole.n_bars == 8


@pytest.mark.parametrize(
    "change",
    [
        lambda s, v: s.add_tendon(300.0, 100.0, 150.0, STRAND, duct_dia=v),
        lambda s, v: s.add_tendon_array([(300.0, 100.0)], 150.0, STRAND, duct_dia=v),
        lambda s, v: s.set_duct_dia(0, v),
        lambda s, v: s.set_all_duct_dia(v),
    ],
)
@pytest.mark.parametrize("bore", [math.nan, -3.0, math.inf])
def test_a_duct_bore_that_no_tendon_has_is_refused(change, bore):
    # A NaN bore was once taken as no duct.
    section = angle()
    before = contents(section)
    with pytest.raises(k.KorvalError, match="dia must be a finite non-negative value"):
        change(section, bore)
    assert contents(section) == before
    change(section, 0.0)  # no duct: the strand is deducted
    assert section.gross_properties()[0] - section.net_properties()[0] == pytest.approx(section.tendon_area)


# --- Ducts: a duct is a void about its tendon, so its whole disc lies in the concrete,
# clear of the voids and of every other duct (touching at most).

CROSSES = ("point outside section domain: the duct of tendon {} (bore {} at {}) crosses {}: its centre lies {} mm "
           "from it")
OVERLAP = ("unsupported operation: the ducts of tendons {} and {} overlap: bores {} and {} at {} and {} need their "
           "centres {} mm apart, not {}; move the tendons apart or reduce the bores")


def ducted_angle():
    """The L with its void and bare tendon 0 at (100, 170), 30 from the void and 100 from the
    outline, and tendon 1 in an 80 mm duct at (300, 100), 100 from the soffit and the re-entrant face."""
    section = angle()
    section.add_tendon(300.0, 100.0, 150.0, STRAND, duct_dia=80.0)
    return section


@pytest.mark.parametrize(
    "change, message",
    [
        # 250 about (300, 100) reaches 25 past the soffit and the re-entrant face.
        (lambda s: s.add_tendon(450.0, 100.0, 150.0, STRAND, duct_dia=250.0),
         CROSSES.format(2, 250, "(450, 100)", "the outline", 100) + ", less than the bore's radius 125; move the "
         "tendon at least 125 mm from it or reduce the bore to at most 200"),
        # (170, 100) is 30 from the void's face x = 140.
        (lambda s: s.add_tendon(170.0, 100.0, 150.0, STRAND, duct_dia=80.0),
         CROSSES.format(2, 80, "(170, 100)", "hole 0", 30) + ", less than the bore's radius 40; move the tendon at "
         "least 40 mm from it or reduce the bore to at most 60"),
        (lambda s: s.add_tendon(350.0, 100.0, 150.0, STRAND, duct_dia=60.0),
         OVERLAP.format(1, 2, 80, 60, "(300, 100)", "(350, 100)", 70, 50)),
        # The row is refused whole, its second duct overlapping its first.
        (lambda s: s.add_tendon_array([(450.0, 100.0), (500.0, 100.0)], 150.0, STRAND, duct_dia=60.0),
         OVERLAP.format(2, 3, 60, 60, "(450, 100)", "(500, 100)", 60, 50)),
        (lambda s: s.add_tendon_array([(450.0, 100.0), (580.0, 100.0)], 150.0, STRAND, duct_dia=60.0),
         CROSSES.format(3, 60, "(580, 100)", "the outline", 20) + ", less than the bore's radius 30; move the "
         "tendon at least 30 mm from it or reduce the bore to at most 40"),
        # A bore given later to the bare tendon, or to all.
        (lambda s: s.set_duct_dia(0, 80.0),
         CROSSES.format(0, 80, "(100, 170)", "hole 0", 30) + ", less than the bore's radius 40; move the tendon at "
         "least 40 mm from it or reduce the bore to at most 60"),
        (lambda s: s.set_duct_dia(1, 210.0),
         CROSSES.format(1, 210, "(300, 100)", "the outline", 100) + ", less than the bore's radius 105; move the "
         "tendon at least 105 mm from it or reduce the bore to at most 200"),
        (lambda s: s.set_all_duct_dia(70.0),
         CROSSES.format(0, 70, "(100, 170)", "hole 0", 30) + ", less than the bore's radius 35; move the tendon at "
         "least 35 mm from it or reduce the bore to at most 60"),
        # A void drawn across a duct, or inside it.
        (lambda s: s.add_hole([(330.0, 60.0), (400.0, 60.0), (400.0, 140.0), (330.0, 140.0)]),
         CROSSES.format(1, 80, "(300, 100)", "the new hole", 30) + ", less than the bore's radius 40; keep the void "
         "clear of the duct"),
        (lambda s: s.add_hole([(310.0, 90.0), (330.0, 90.0), (330.0, 110.0), (310.0, 110.0)]),
         CROSSES.format(1, 80, "(300, 100)", "the new hole", 10) + ", less than the bore's radius 40; keep the void "
         "clear of the duct"),
    ],
    ids=["add_tendon outline", "add_tendon void", "add_tendon overlap", "add_tendon_array overlap",
         "add_tendon_array outline", "set_duct_dia void", "set_duct_dia outline", "set_all_duct_dia",
         "add_hole across", "add_hole inside"],
)
def test_a_duct_out_of_the_concrete_or_over_another_is_refused_and_nothing_changes(change, message):
    section = ducted_angle()
    before = contents(section), section.holes
    with pytest.raises(k.KorvalError) as raised:
        change(section)
    assert str(raised.value) == message
    assert (contents(section), section.holes) == before


def test_ducts_may_touch_the_concrete_edges_and_each_other():
    section = ducted_angle()
    section.set_duct_dia(0, 60.0)                                            # touches the void
    section.set_duct_dia(1, 200.0)                                           # the soffit and the re-entrant face
    section.add_tendon(450.0, 100.0, 150.0, STRAND, duct_dia=100.0 - 1e-6)   # touches tendon 1's duct
    section.add_tendon_array([(30.0, 300.0), (30.0, 360.0)], 150.0, STRAND, duct_dia=60.0)  # the face and each other
    section.add_hole([(60.0, 340.0), (100.0, 340.0), (100.0, 380.0), (60.0, 380.0)])        # touches (30, 360)'s
    ducts = [60.0, 200.0, 100.0 - 1e-6, 60.0, 60.0]
    assert section.gross_properties()[0] - section.net_properties()[0] == pytest.approx(
        sum(math.pi / 4.0 * d * d for d in ducts), rel=1e-12)


def test_the_ducts_of_the_faulty_examples_are_refused():
    # A 300 mm duct 100 above the soffit was taken and its whole disc deducted (169,314
    # mm^2 of net concrete where the part in the concrete leaves 177,058); two 80 mm ducts
    # 30 apart were both deducted.
    rect = [(0.0, 0.0), (400.0, 0.0), (400.0, 600.0), (0.0, 600.0)]
    poking = k.ConcreteSection(rect, C30)
    with pytest.raises(k.KorvalError, match=r"the duct of tendon 0 \(bore 300 at \(200, 100\)\) crosses the outline"):
        poking.add_tendon(200.0, 100.0, 100.0, STRAND, duct_dia=300.0)
    assert poking.net_properties()[0] == 240000.0 and poking.tendon_area == 0.0
    twin = k.ConcreteSection(rect, C30)
    twin.add_tendon(100.0, 300.0, 100.0, STRAND, duct_dia=80.0)
    with pytest.raises(k.KorvalError, match=r"the ducts of tendons 0 and 1 overlap"):
        twin.add_tendon(130.0, 300.0, 100.0, STRAND, duct_dia=80.0)
    assert twin.net_properties()[0] == pytest.approx(240000.0 - 1600.0 * math.pi, rel=1e-15)


def test_a_symmetry_completion_whose_ducts_meet_their_images_is_refused():
    # A half drawn 50 past the axis holds a duct 20 from it whole; its image lands 40 away.
    half = k.ConcreteSection([(-50.0, 0.0), (150.0, 0.0), (150.0, 500.0), (-50.0, 500.0)], C30)
    half.add_tendon(-20.0, 100.0, 150.0, STRAND, duct_dia=60.0)
    with pytest.raises(k.KorvalError) as raised:
        half.complete_symmetry("z")
    assert str(raised.value) == "unsupported operation: in the completed section, " + OVERLAP.format(
        0, 1, 60, 60, "(-20, 100)", "(20, 100)", 60, 40)[len("unsupported operation: "):]
    # 30 from the axis the duct touches its image.
    clear = k.ConcreteSection([(-60.0, 0.0), (150.0, 0.0), (150.0, 500.0), (-60.0, 500.0)], C30)
    clear.add_tendon(-30.0, 100.0, 150.0, STRAND, duct_dia=60.0)
    whole = clear.complete_symmetry("z")
    assert whole.tendon_area == 300.0


# --- Steel in a duct: the duct is a void about its own strand, so no bar and no other
# strand may have its centre inside the bore, whichever comes first. As with the other
# edges, a centre on the bore's edge (or off it by round-off) is outside.

IN_DUCT = ("point outside section domain: {} at {} lies in the duct of tendon {} (bore {} at {}): its centre lies {} mm "
           "from the duct's centre, less than the bore's radius {}; set their centres at least {} mm apart")


def plain(value):
    """A number as the engine's messages print it: shortest digits, no trailing ".0"."""
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def in_duct(steel, at, tendon, bore, centre, apart, narrower=None):
    message = IN_DUCT.format(steel, at, tendon, plain(bore), centre, plain(apart), plain(bore / 2), plain(bore / 2))
    return message if narrower is None else message + f" or reduce the bore to at most {plain(narrower)}"


def web():
    """A 400 x 600 web: bars 0 (100, 60) and 1 (330, 100); bare tendons 0 (300, 100), 2 (100, 500) and
    3 (100, 530); tendon 1 in an 80 mm duct at (200, 300)."""
    section = k.ConcreteSection([(0.0, 0.0), (400.0, 0.0), (400.0, 600.0), (0.0, 600.0)], C30)
    section.add_bar_array([(100.0, 60.0), (330.0, 100.0)], 100.0, B500)
    section.add_tendon(300.0, 100.0, 150.0, STRAND)
    section.add_tendon(200.0, 300.0, 150.0, STRAND, duct_dia=80.0)
    section.add_tendon_array([(100.0, 500.0), (100.0, 530.0)], 150.0, STRAND)
    return section


# Steel added into tendon 1's duct; an array puts it second, after a position clear of it.
INTO_DUCT = {
    "add_bar": (lambda s, p: s.add_bar(*p, 100.0, B500), "bar 2"),
    "add_bar_dia": (lambda s, p: s.add_bar_dia(*p, 12.0, B500), "bar 2"),
    "add_bar_array": (lambda s, p: s.add_bar_array([(50.0, 550.0), p], 100.0, B500), "bar 3"),
    "add_bar_array_dia": (lambda s, p: s.add_bar_array_dia([(50.0, 550.0), p], 12.0, B500, True), "bar 3"),
    "add_tendon": (lambda s, p: s.add_tendon(*p, 150.0, STRAND), "tendon 4"),
    "add_tendon_array": (lambda s, p: s.add_tendon_array([(50.0, 550.0), p], 150.0, STRAND, "unbonded"), "tendon 5"),
}

# (position, distance from the duct's centre, the bore that would clear it)
IN_THE_BORE = [((200.0, 300.0), 0, None), ((230.0, 300.0), 30, 60), ((200.0, 339.5), 39.5, 79)]


@pytest.mark.parametrize("entry", INTO_DUCT)
@pytest.mark.parametrize("position, apart, narrower", IN_THE_BORE)
def test_steel_added_into_a_duct_is_refused_naming_both_and_nothing_is_added(entry, position, apart, narrower):
    add, steel = INTO_DUCT[entry]
    section = web()
    before = contents(section)
    with pytest.raises(k.KorvalError) as raised:
        add(section, position)
    at = f"({position[0]:g}, {position[1]:g})"
    assert str(raised.value) == in_duct(steel, at, 1, 80, "(200, 300)", apart, narrower)
    assert contents(section) == before


OVER_STEEL = [
    # A new duct over bar 0, alone or second in a row.
    (lambda s: s.add_tendon(100.0, 90.0, 150.0, STRAND, duct_dia=80.0),
     in_duct("bar 0", "(100, 60)", 4, 80, "(100, 90)", 30, 60)),
    (lambda s: s.add_tendon_array([(300.0, 500.0), (100.0, 90.0)], 150.0, STRAND, duct_dia=80.0),
     in_duct("bar 0", "(100, 60)", 5, 80, "(100, 90)", 30, 60)),
    # A new duct over bare tendon 0.
    (lambda s: s.add_tendon(300.0, 130.0, 150.0, STRAND, duct_dia=80.0),
     in_duct("tendon 0", "(300, 100)", 4, 80, "(300, 130)", 30, 60)),
    # A bore given to bare tendon 0 takes in bar 1; one given to tendon 2 takes in tendon 3.
    (lambda s: s.set_duct_dia(0, 80.0), in_duct("bar 1", "(330, 100)", 0, 80, "(300, 100)", 30, 60)),
    (lambda s: s.set_duct_dia(2, 80.0), in_duct("tendon 3", "(100, 530)", 2, 80, "(100, 500)", 30, 60)),
    (lambda s: s.set_all_duct_dia(80.0), in_duct("bar 1", "(330, 100)", 0, 80, "(300, 100)", 30, 60)),
]


@pytest.mark.parametrize("change, message", OVER_STEEL,
                         ids=["add_tendon bar", "add_tendon_array bar", "add_tendon strand", "set_duct_dia bar",
                              "set_duct_dia strand", "set_all_duct_dia"])
def test_a_duct_laid_over_steel_is_refused_naming_both_and_nothing_changes(change, message):
    section = web()
    before = contents(section)
    with pytest.raises(k.KorvalError) as raised:
        change(section)
    assert str(raised.value) == message
    assert contents(section) == before


@pytest.mark.parametrize("steel", ["bar", "strand"])
def test_a_symmetry_completion_that_mirrors_steel_into_a_duct_is_refused(steel):
    # Drawn 100 past the axis, the half holds a 60 mm duct at (-60, 100) and steel at
    # (50, 100), 110 from it; the steel's image at (-50, 100) lands 10 from its centre.
    half = k.ConcreteSection([(-100.0, 0.0), (150.0, 0.0), (150.0, 500.0), (-100.0, 500.0)], C30)
    half.add_tendon(-60.0, 100.0, 150.0, STRAND, duct_dia=60.0)
    if steel == "bar":
        half.add_bar(50.0, 100.0, 100.0, B500)
    else:
        half.add_tendon(50.0, 100.0, 150.0, STRAND)
    before = contents(half)
    with pytest.raises(k.KorvalError) as raised:
        half.complete_symmetry("z")
    image = "bar 1" if steel == "bar" else "tendon 3"
    assert str(raised.value) == in_duct(image, "(-50, 100)", 0, 60, "(-60, 100)", 10, 20).replace(
        "domain: ", "domain: in the completed section, ")
    assert contents(half) == before


# Steel at these distances (mm) from the centre of an 80 mm bore: on its edge, just
# outside it, or within round-off of the edge, it is taken; just inside, refused.
@pytest.mark.parametrize("apart, taken", [(40.0, True), (40.001, True), (40.0 - 1e-9, True), (39.999, False)])
@pytest.mark.parametrize("order", ["duct first", "steel first"])
@pytest.mark.parametrize("steel", ["bar", "strand"])
def test_steel_on_the_bore_edge_is_taken_and_just_inside_refused(apart, taken, order, steel):
    section = k.ConcreteSection([(0.0, 0.0), (400.0, 0.0), (400.0, 600.0), (0.0, 600.0)], C30)
    adds = [lambda: section.add_tendon(200.0, 300.0, 150.0, STRAND, duct_dia=80.0),
            (lambda: section.add_bar(200.0, 300.0 + apart, 100.0, B500)) if steel == "bar" else
            (lambda: section.add_tendon(200.0, 300.0 + apart, 150.0, STRAND))]
    if order == "steel first":
        adds.reverse()
    adds[0]()
    before = contents(section)
    if taken:
        adds[1]()
        assert (section.n_bars, section.tendon_area) == ((1, 150.0) if steel == "bar" else (0, 300.0))
        return
    with pytest.raises(k.KorvalError, match=r"lies in the duct of tendon \d \(bore 80 at \(200, 300\)\): its centre "
                                            r"lies 39\.999\d* mm from the duct's centre"):
        adds[1]()
    assert contents(section) == before


def test_a_tendon_at_its_own_ducts_centre_and_steel_beside_a_duct_are_taken():
    section = web()
    section.set_duct_dia(0, 60.0)     # bar 1 on the bore's edge
    section.set_duct_dia(1, 120.0)    # its own strand at the centre, nothing else within 60
    section.add_tendon(330.0, 200.0, 150.0, STRAND, duct_dia=40.0)
    section.add_bar_array([(200.0, 360.0), (260.0, 300.0)], 100.0, B500)   # on tendon 1's bore
    section.add_tendon_array([(200.0, 240.0), (330.0, 220.0)], 150.0, STRAND)  # on tendon 1's and 4's
    assert section.n_bars == 4 and section.tendon_area == 150.0 * 7
    whole = section.complete_symmetry("z")
    assert whole.n_bars == 8


def test_the_steel_in_ducts_of_the_faulty_examples_is_refused():
    # A bar in a duct, a duct laid over a bar and a bare strand in a duct were all taken.
    wall = [(-100.0, 0.0), (100.0, 0.0), (100.0, 1000.0), (-100.0, 1000.0)]
    duct_first = k.ConcreteSection(wall, C50)
    duct_first.add_tendon(0.0, 500.0, 1000.0, STRAND, duct_dia=80.0)
    with pytest.raises(k.KorvalError) as raised:
        duct_first.add_bar(0.0, 500.0, 314.0, B500)
    assert str(raised.value) == in_duct("bar 0", "(0, 500)", 0, 80, "(0, 500)", 0)
    with pytest.raises(k.KorvalError) as raised:
        duct_first.add_tendon(10.0, 510.0, 100.0, STRAND)
    assert str(raised.value) == in_duct("tendon 1", "(10, 510)", 0, 80, "(0, 500)", math.hypot(10.0, 10.0),
                                        2.0 * math.hypot(10.0, 10.0))
    assert duct_first.n_bars == 0 and duct_first.tendon_area == 1000.0
    bar_first = k.ConcreteSection(wall, C50)
    bar_first.add_bar(0.0, 100.0, 314.0, B500)
    before = contents(bar_first)
    with pytest.raises(k.KorvalError) as raised:
        bar_first.add_tendon(0.0, 100.0, 1000.0, STRAND, duct_dia=80.0)
    assert str(raised.value) == in_duct("bar 0", "(0, 100)", 0, 80, "(0, 100)", 0)
    assert contents(bar_first) == before and bar_first.tendon_area == 0.0
