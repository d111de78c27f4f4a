"""Single-target reinforcement sizing: ConcreteSection.size_reinforcement and SizingResult."""

import math

import numpy as np
import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)]
SAGGING_AS = 889.99  # 200 kNm at d = 550 with the C30 parabola-rectangle block, by hand
HAND_REL = 1e-5


def bottom_bars(*areas):
    """Bars at (150, 50): on the axis of symmetry, so that theta = 0 gives m_y = 0."""
    s = k.ConcreteSection(RECT, C30)
    for area in areas:
        s.add_bar(150.0, 50.0, area, B500)
    return s


@pytest.mark.parametrize("areas, shares", [((200.0, 200.0), (0.5, 0.5)), ((0.0, 0.0), (0.5, 0.5)),
                                            ((100.0, 300.0), (0.25, 0.75)), ((0.0, 200.0), (1 / 201, 200 / 201))])
def test_sagging_beam_by_hand_in_the_bars_proportions(areas, shares):
    section = bottom_bars(*areas)
    result = section.size_reinforcement(0.0, -2e8, 0.0)
    assert result.total == pytest.approx(SAGGING_AS, rel=HAND_REL)
    assert list(result.areas) == pytest.approx([share * result.total for share in shares], rel=1e-12)
    assert result.total == sum(result.areas)
    assert section.bars[0][2] == areas[0]


@pytest.mark.parametrize("area", [-5.0, float("nan"), float("inf")])
def test_bar_areas_the_resultants_would_drop_are_refused(area):
    # Once accepted and weighted as 1 by the sizer while the resultants dropped them.
    with pytest.raises(k.KorvalError, match="^unsupported operation: area must be a finite non-negative value"):
        bottom_bars(area)


def test_a_target_met_at_scale_one_is_bisected_below_it():
    result = bottom_bars(2000.0, 2000.0).size_reinforcement(0.0, -2e8, 0.0)
    assert result.total == pytest.approx(SAGGING_AS, rel=HAND_REL)


def sized_copy(section, result):
    """The section with its bars at the sized areas."""
    sized = k.ConcreteSection(RECT, C30)
    for (x, y, _, confined), area in zip(section.bars, result.areas):
        sized.add_bar(x, y, area, B500, confined)
    return sized


def test_the_moment_about_the_gross_centroid_is_sized_and_its_direction_is_carried():
    # The gross centroid is (150, 300); each target is 5 kNm about it under n = 10 kN, given
    # about the origin with its lever arms.
    section = bottom_bars(200.0, 200.0)
    n = 1e4
    sagging = section.size_reinforcement(n, -5e6 + n * 300.0, n * 150.0)
    # The same target on the section drawn about its centroid, at n = 0 by hand.
    centred = k.ConcreteSection([(x - 150.0, y - 300.0) for x, y in RECT], C30)
    centred.add_bar(0.0, -250.0, 200.0, B500)
    centred.add_bar(0.0, -250.0, 200.0, B500)
    assert sagging.total == pytest.approx(centred.size_reinforcement(n, -5e6, 0.0).total, rel=1e-9)
    # Turned off the angle's direction, the same magnitude needs more steel to lie inside the
    # section's diagram at n.
    for m_x, m_y in [(-4e6, 3e6), (-4e6, -3e6)]:
        turned = section.size_reinforcement(n, m_x + n * 300.0, m_y + n * 150.0)
        assert turned.total > 1.5 * sagging.total
        assert sized_copy(section, turned).biaxial(n).point_in_diagram(m_x + n * 300.0, m_y + n * 150.0)
        assert turned.areas[0] == turned.areas[1]


def test_zero_moment_shrinks_the_scale_to_nothing():
    result = bottom_bars(200.0, 200.0).size_reinforcement(0.0, 0.0, 0.0)
    scale = result.areas[0] / 200.0
    assert 0.0 < scale <= 2.0**-20 and math.log2(scale) == int(math.log2(scale))


@pytest.mark.parametrize(
    "section, n, message",
    [
        (k.ConcreteSection(RECT, C30), 0.0, "size_reinforcement needs at least one candidate bar position"),
        # Every ultimate solve fails under this compression: every capacity is 0.
        (bottom_bars(200.0), -1e9, "section non-dimensionnable: target moment exceeds the concrete-limited capacity; "
         r"the target compresses the section beyond what its concrete carries: enlarge the section or raise the "
         r"concrete grade \(bars carry compression only when added with confined=True\)"),
    ],
)
def test_failures(section, n, message):
    with pytest.raises(k.KorvalError, match=f"^unsupported operation: {message}$"):
        section.size_reinforcement(n, 1e6, 0.0)


def test_a_moment_that_is_not_a_number_is_refused():
    # Every comparison of the search would fail and the bisection end near scale 0.
    message = "^unsupported operation: size_reinforcement: the target moment is not a number$"
    with pytest.raises(k.KorvalError, match=message):
        bottom_bars(200.0).size_reinforcement(0.0, float("nan"), 1e6)


def test_prestress_contributes_and_reconciliation_is_not_read():
    section = bottom_bars(200.0, 200.0)
    section.add_tendon(150.0, 100.0, 600.0, STRAND)
    state = k.PrestressState.uniform(1, 1000.0, 1.0)
    plain = section.size_reinforcement(0.0, -2e8, 0.0)
    prestressed = section.size_reinforcement(0.0, -2e8, 0.0, prestress=state)
    assert prestressed.total < plain.total - 100.0
    ruled = section.size_reinforcement(0.0, -2e8, 0.0, prestress=state,
                                       reconciliation=k.Reconciliation.return_to_zero("instantane"))
    assert list(ruled.areas) == list(prestressed.areas)
    with pytest.raises(TypeError) as raised:
        section.size_reinforcement(0.0, -2e8, 0.0, reconciliation=1.0)
    assert "while processing 'reconciliation'" in "".join(raised.value.__notes__)


def test_areas_are_a_fresh_array_at_each_read():
    result = bottom_bars(100.0, 300.0).size_reinforcement(0.0, -2e8, 0.0)
    first, second = result.areas, result.areas
    assert first is not second and first.dtype == np.float64 and first.shape == (2,)
    first[0] = -1.0
    assert result.areas[0] > 0.0
    with pytest.raises(TypeError):
        k.SizingResult()
    assert not hasattr(result, "bisection_steps")


def corner_beam(area, centred=False):
    """300 x 500 drawn from its corner (or about its centroid), three bars at the top and two
    at the bottom, all of `area`."""
    dx, dy = (150.0, 250.0) if centred else (0.0, 0.0)
    s = k.ConcreteSection([(x - dx, y - dy) for x, y in [(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)]],
                          C30)
    s.add_bar_array([(50.0 - dx, 450.0 - dy), (150.0 - dx, 450.0 - dy), (250.0 - dx, 450.0 - dy)], area, B500)
    s.add_bar_array([(50.0 - dx, 50.0 - dy), (250.0 - dx, 50.0 - dy)], area, B500)
    return s


# Hogging about the centroid under 1 MN of compression. About the origin the corner-drawn beam
# got 0 mm^2 for 300 kNm (it carries 164.4) and 3421 mm^2 for 150 kNm, which the plain
# concrete carries.
@pytest.mark.parametrize("moment, per_bar", [(300e6, 767.13), (150e6, 0.0)], ids=["300kNm", "150kNm"])
def test_a_section_drawn_from_its_corner_is_sized_about_its_centroid(moment, per_bar):
    n = -1e6
    result = corner_beam(100.0).size_reinforcement(n, moment + n * 250.0, n * 150.0, theta=math.pi)
    assert result.areas[0] == pytest.approx(per_bar, abs=0.01)
    centred = corner_beam(100.0, centred=True).size_reinforcement(n, moment, 0.0, theta=math.pi)
    assert result.areas[0] == pytest.approx(centred.areas[0], rel=1e-9, abs=1e-6)
    sized = corner_beam(max(result.areas[0], 1e-9))
    ultimate = sized.ultimate_bending(math.pi, n)
    assert math.hypot(ultimate.m_x - n * 250.0, ultimate.m_y - n * 150.0) >= moment * (1.0 - 1e-6)
    assert sized.biaxial(n).point_in_diagram(moment + n * 250.0, n * 150.0)


def test_a_target_the_angle_cannot_turn_to_is_refused():
    # Bars at the bottom only: no amount of them carries a hogging moment under no axial force.
    with pytest.raises(k.KorvalError, match="section non-dimensionnable"):
        bottom_bars(200.0, 200.0).size_reinforcement(0.0, 5e7, 2e7)


# --- The target inside the sized section's diagram

L_OUTLINE = [(0.0, 0.0), (600.0, 0.0), (600.0, 200.0), (200.0, 200.0), (200.0, 600.0), (0.0, 600.0)]
L_BARS = [(50.0, 50.0), (550.0, 50.0), (550.0, 150.0), (150.0, 150.0), (50.0, 550.0), (150.0, 550.0)]
COLUMN = [(0.0, 0.0), (400.0, 0.0), (400.0, 600.0), (0.0, 600.0)]
COLUMN_BARS = [(50.0, 50.0), (350.0, 50.0), (350.0, 550.0), (50.0, 550.0), (200.0, 550.0)]


def with_bars(outline, positions, areas, confined=False):
    s = k.ConcreteSection(outline, C30)
    for (x, y), area in zip(positions, areas):
        s.add_bar(x, y, area, B500, confined)
    return s


# Each once ended outside its 48-angle diagram, within 0.3 % of it: an L under compression (its
# centroid is (220, 220)), a column turned off the angle's capacity, and a beam at its capacity
# to the bisection's 1e-6.
@pytest.mark.parametrize(
    "outline, positions, areas, confined, n, m_x, m_y, theta",
    [
        (L_OUTLINE, L_BARS, [300.0, 300.0, 150.0, 300.0, 150.0, 150.0], False,
         -1.5e6, -300e6 - 1.5e6 * 220.0, 100e6 - 1.5e6 * 220.0, -0.159413),
        (COLUMN, COLUMN_BARS, [300.0, 300.0, 200.0, 200.0, 100.0], True, 0.0, 142.2e6, 89.1e6, 2.5),
        ([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)], [(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)],
         [314.16] * 3, False, 0.0, -5e8, 0.0, 0.0),
    ],
    ids=["L", "column", "beam"],
)
def test_the_sized_section_holds_its_target_inside_its_diagram(outline, positions, areas, confined, n, m_x, m_y,
                                                               theta):
    result = with_bars(outline, positions, areas, confined).size_reinforcement(n, m_x, m_y, theta)
    sized = with_bars(outline, positions, result.areas, confined)
    assert sized.biaxial(n).utilization(m_x, m_y) <= 1.0
    # The polygon's chords lie inside the capacity: a finer diagram holds the target too.
    assert sized.biaxial(n, 1440).utilization(m_x, m_y) <= 1.0
    # No more steel than it takes, to 1e-3.
    short = with_bars(outline, positions, [0.998 * area for area in result.areas], confined)
    assert short.biaxial(n).utilization(m_x, m_y) > 1.0
