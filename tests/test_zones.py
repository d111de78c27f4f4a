"""Reinforcement zones of a concrete section: declaration, bands, read-back."""

import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)]


@pytest.fixture
def section():
    """Bars at y = -10, 0, 50 and 550 in a section reaching down to y = -20."""
    s = k.ConcreteSection([(0.0, -20.0), (300.0, -20.0), (300.0, 600.0), (0.0, 600.0)], C30)
    for x, y in [(50.0, -10.0), (150.0, 0.0), (150.0, 50.0), (150.0, 550.0)]:
        s.add_bar(x, y, 100.0, B500)
    return s


def view(zone):
    return (zone.name, zone.bars, zone.dimensionable, zone.control_points)


@pytest.mark.parametrize(
    "declare, expected",
    [
        (lambda s: s.add_zone("empty", []), ("empty", [], True, [])),
        (lambda s: s.add_zone("dup", [0, 0, 1]), ("dup", [0, 0, 1], True, [])),
        (lambda s: s.add_zone("frozen", (3,), dimensionable=False), ("frozen", [3], False, [])),
        # Indices are not checked against the bars when declared.
        (lambda s: s.add_zone("far", [7, 2**64 - 1]), ("far", [7, 2**64 - 1], True, [])),
        (lambda s: s.add_zone_band("low", "Y", -1e9, 0.0), ("low", [0, 1], True, [])),
        (lambda s: s.add_zone_band("col", "x", 150.0, 150.0), ("col", [1, 2, 3], True, [])),
        (lambda s: s.add_zone_band("reversed", "y", 10.0, 5.0), ("reversed", [], True, [])),
        (lambda s: s.add_zone_band("nan", "y", float("nan"), 1e9), ("nan", [], True, [])),
    ],
)
def test_zone_declarations(section, declare, expected):
    assert declare(section) is None
    (zone,) = section.zones
    assert view(zone) == expected
    assert type(zone) is k.ReinfZone and type(zone.bars[0] if zone.bars else 0) is int


def test_zones_are_copies_in_declaration_order(section):
    section.add_zone("a", [3])
    section.add_zone_band("a", "y", 0.0, 50.0)
    first = section.zones
    assert [view(z) for z in first] == [("a", [3], True, []), ("a", [1, 2], True, [])]
    first[0].bars.append(9)
    assert section.zones[0].bars == [3]
    assert section.zones is not first and section.zones[0] is not first[0]


def test_axis_word_outside_x_and_y_appends_nothing(section):
    with pytest.raises(k.KorvalError, match=r"""^unknown axis "z" \(expected 'x' or 'y'\)$"""):
        section.add_zone_band("z", "Z", 0.0, 1.0)
    assert section.zones == []


@pytest.mark.parametrize(
    "call, error, parameter",
    [
        (lambda s: s.add_zone("a", "01"), TypeError, "bars"),
        (lambda s: s.add_zone("a", [0, -1]), OverflowError, "bars"),
        (lambda s: s.add_zone("a", [0.0]), TypeError, "bars"),
        (lambda s: s.add_zone(1, [0]), TypeError, "name"),
        (lambda s: s.add_zone("a", [0], 1), TypeError, "dimensionable"),
        (lambda s: s.add_zone_band("a", "x", "0", 1.0), TypeError, "lo"),
    ],
)
def test_conversion_failures_name_the_parameter(section, call, error, parameter):
    with pytest.raises(error) as raised:
        call(section)
    assert f"while processing '{parameter}'" in "".join(getattr(raised.value, "__notes__", []))
    assert section.zones == []


def test_zone_class_surface():
    assert k.ReinfZone.bars.__doc__ == "The indices into `ConcreteSection` bars that scale together."
    assert k.ReinfZone.control_points.__doc__ == (
        "Explicit strain-limit control points `(x, y)` (empty => the sizer auto-selects).")
    with pytest.raises(TypeError):
        k.ReinfZone()
    assert k.ConcreteSection.add_zone.__text_signature__ == "($self, name, bars, dimensionable=True)"
    assert k.ConcreteSection.add_zone_band.__text_signature__ == "($self, name, axis, lo, hi)"


# --- Mean bar stress of a group of bars (m_a_column)

F_YD = 500.0 / 1.15
EPS_YD = F_YD / 200000.0
HARDENING_SLOPE = (1.08 * F_YD - F_YD) / (0.05 - EPS_YD)  # class B: k 1.08 at eps_uk 0.05


def bars_at(*rows, steel=B500):
    """A section holding the bars (x, y, area, confined)."""
    s = k.ConcreteSection(RECT, C30)
    for x, y, area, confined in rows:
        s.add_bar(x, y, area, steel, confined)
    return s


@pytest.mark.parametrize(
    "rows, listed, plane, expected",
    [
        ([(0.0, 0.0, 100.0, False)], [], (1e-3, 0.0, 0.0), (0.0, 0.0, 0.0)),
        # Shares 1/4 and 3/4 of one stress give that stress.
        ([(0.0, 10.0, 100.0, False), (0.0, 10.0, 300.0, False)], [0, 1], (1e-3, 0.0, 0.0),
         (200.0, 2000.0, 0.0)),
        # Zero areas weigh 1/2 each: stresses 200 and 400 (strain 1e-3 + 1e-5 y).
        ([(0.0, 0.0, 0.0, False), (0.0, 100.0, 0.0, False)], [0, 1], (1e-3, 0.0, 1e-5),
         (300.0, 20000.0, 0.0)),
        # In compression: nothing unless confined, which carries the law's stress.
        ([(0.0, 0.0, 100.0, False)], [0], (-1e-3, 0.0, 0.0), (0.0, 0.0, 0.0)),
        ([(0.0, 0.0, 100.0, True)], [0], (-1e-3, 0.0, 0.0), (-200.0, -0.0, -0.0)),
        # A lone bar at (100, 0) in tension: d_m_y (lever arm x) is 100 sigma.
        ([(100.0, 0.0, 100.0, False)], [0], (1e-3, 0.0, 0.0), (200.0, 0.0, 20000.0)),
        ([(100.0, 0.0, 100.0, False)], [0, 0], (1e-3, 0.0, 0.0), (200.0, 0.0, 20000.0)),
        # The unconfined bar in compression keeps its share: the other bar counts 1/2.
        ([(0.0, 0.0, 100.0, False), (0.0, 100.0, 100.0, False)], [0, 1], (-1e-3, 0.0, 2e-5),
         (100.0, 10000.0, 0.0)),
    ],
)
def test_m_a_column(rows, listed, plane, expected):
    assert bars_at(*rows).m_a_column(listed, *plane) == pytest.approx(expected, rel=1e-12, abs=1e-9)


def test_m_a_column_follows_the_top_branch_without_a_strain_limit():
    hardening = k.SteelMaterial.eurocode(500.0, hardening=True)
    s = bars_at((0.0, 0.0, 100.0, False), steel=hardening)
    d_n, _, _ = s.m_a_column([0], 10.0 * EPS_YD, 0.0, 0.0)
    assert d_n == pytest.approx(F_YD + HARDENING_SLOPE * 9.0 * EPS_YD, rel=1e-12)
    # Far past eps_ud on the horizontal branch: still f_yd.
    assert bars_at((0.0, 0.0, 100.0, False)).m_a_column([0], 1.0, 0.0, 0.0)[0] == pytest.approx(F_YD)


def test_m_a_column_index_past_the_bars_is_refused():
    s = bars_at((0.0, 0.0, 100.0, False), (0.0, 0.0, 100.0, False))
    with pytest.raises(k.KorvalError) as raised:
        s.m_a_column([0, 2], 1e-3, 0.0, 0.0)
    assert str(raised.value) == "unsupported operation: zone_bars names bar 2, but the section has 2 bars"
    with pytest.raises(TypeError, match="str"):
        s.m_a_column("0", 1e-3, 0.0, 0.0)
    with pytest.raises(OverflowError):
        s.m_a_column([-1], 1e-3, 0.0, 0.0)
