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


def test_only_the_moment_magnitude_counts():
    section = bottom_bars(200.0, 200.0)
    results = [section.size_reinforcement(1e4, m_x, m_y).total for m_x, m_y in [(3e6, 4e6), (5e6, 0.0), (0.0, -5e6)]]
    assert results[0] == results[1] == results[2]


def test_zero_moment_shrinks_the_scale_to_nothing():
    result = bottom_bars(200.0, 200.0).size_reinforcement(0.0, 0.0, 0.0)
    scale = result.areas[0] / 200.0
    assert 0.0 < scale <= 2.0**-20 and math.log2(scale) == int(math.log2(scale))


@pytest.mark.parametrize(
    "section, n, message",
    [
        (k.ConcreteSection(RECT, C30), 0.0, "size_reinforcement needs at least one candidate bar position"),
        # Every ultimate solve fails under this compression: every capacity is 0.
        (bottom_bars(200.0), -1e9, "section non-dimensionnable: target moment exceeds the concrete-limited capacity"),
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
