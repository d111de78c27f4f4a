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


@pytest.mark.parametrize("entry", ADDS)
def test_steel_on_the_edges_of_the_concrete_is_taken(entry):
    add, kind, offset = ADDS[entry]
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
