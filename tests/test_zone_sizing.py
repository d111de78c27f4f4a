"""Multi-zone reinforcement sizing: SizingOptions, ConcreteSection.size_reinforcement_zones."""

import math
import threading
import time

import numpy as np
import pytest

import korval._korval as k
import korval._korval_test as ext

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)]
F_YD = 500.0 / 1.15

# By hand, with the parabola-rectangle block of C30 (alpha 0.80952, beta 0.41597,
# f_cd 20) and d = 550: the tension steel of a section at pivot B.
SAGGING_AS = 889.99    # 200 kNm, x = 79.67 mm
HOGGING_AS = 656.45    # 150 kNm, x = 58.76 mm
HAND_REL = 1e-3        # the hand values are rounded, the sizer stops at tol 1e-4

SAG = k.SizingTarget("sag", m_x=-2e8)
HOG = k.SizingTarget("hog", m_x=1.5e8)


def beam(bottom=((50.0, 50.0), (250.0, 50.0)), top=((50.0, 550.0), (250.0, 550.0)), area=200.0):
    """300 x 600 of C30: a bottom zone and a top zone of unconfined B500 bars."""
    s = k.ConcreteSection(RECT, C30)
    s.add_bar_array(list(bottom), area, B500)
    s.add_bar_array(list(top), area, B500)
    s.add_zone("bottom", list(range(len(bottom))))
    s.add_zone("top", list(range(len(bottom), len(bottom) + len(top))))
    return s


def areas(result):
    return dict(result.per_zone)


def test_sagging_and_hogging_envelope_by_hand():
    result = beam().size_reinforcement_zones([SAG, HOG])
    assert [name for name, _ in result.per_zone] == ["bottom", "top"]
    assert areas(result)["bottom"] == pytest.approx(SAGGING_AS, rel=HAND_REL)
    assert areas(result)["top"] == pytest.approx(HOGGING_AS, rel=HAND_REL)
    assert result.total == areas(result)["bottom"] + areas(result)["top"]
    assert 0 < result.iterations < 60
    assert all(type(name) is str and type(area) is float for name, area in result.per_zone)
    assert type(result.iterations) is int


def test_caller_section_and_prestress_are_unchanged_and_reconciliation_is_not_read():
    section = beam()
    before = section.bars
    plain = section.size_reinforcement_zones([SAG, HOG])
    assert section.bars == before
    with_rule = section.size_reinforcement_zones([SAG, HOG], reconciliation=k.Reconciliation.weighted_law(0.3))
    assert with_rule.per_zone == plain.per_zone
    with pytest.raises(TypeError) as raised:
        section.size_reinforcement_zones([SAG], reconciliation=1.0)
    assert "while processing 'reconciliation'" in "".join(raised.value.__notes__)


def test_prestress_takes_part():
    section = beam()
    section.add_tendon(150.0, 100.0, 600.0, STRAND)
    state = k.PrestressState.uniform(1, 1000.0, 1.0)
    prestressed = section.size_reinforcement_zones([SAG], prestress=state)
    assert areas(prestressed)["bottom"] < areas(section.size_reinforcement_zones([SAG]))["bottom"] - 100.0
    rule = section.size_reinforcement_zones([SAG], prestress=state, reconciliation=k.Reconciliation.weighted_law(0.5))
    assert rule.per_zone == prestressed.per_zone


def start_area(action, length=600.0):
    return max(action / (0.25 * length * F_YD), 1.0)


@pytest.mark.parametrize(
    "options, check",
    [
        # No iteration: every zone at the start area.
        (k.SizingOptions(max_iter=0),
         lambda r: r.iterations == 0 and r.per_zone == [("bottom", start_area(2e8)), ("top", start_area(2e8))]),
        # A tolerance of 0 never converges: the cap ends the loop.
        (k.SizingOptions(tol=0.0, max_iter=5), lambda r: r.iterations == 5),
        # The floor is reported and counted, the iterations never see it.
        (k.SizingOptions().with_crack_control_min(700.0),
         lambda r: areas(r)["top"] == 700.0 and r.total == areas(r)["bottom"] + 700.0
         and areas(r)["bottom"] == pytest.approx(SAGGING_AS, rel=HAND_REL)),
        (k.SizingOptions().with_crack_control_min(-5.0), lambda r: areas(r)["top"] < 1.0),
    ],
)
def test_options_shape_the_run(options, check):
    assert check(beam().size_reinforcement_zones([SAG], options))


def test_zone_without_stress_is_cut_down_each_iteration():
    # Under sagging only, the unconfined top bars are compressed: the program leaves
    # the top zone at 0 and the damping halves it.
    result = beam().size_reinforcement_zones([SAG])
    assert areas(result)["top"] < start_area(2e8) / 2 ** (result.iterations // 2)


def test_zone_of_zero_area_bars_is_shared_equally():
    zero = beam(area=0.0).size_reinforcement_zones([SAG, HOG])
    assert areas(zero) == pytest.approx(areas(beam().size_reinforcement_zones([SAG, HOG])), rel=1e-12)


@pytest.mark.parametrize(
    "prepare, solls, message",
    [
        (lambda s: None, [], "size_reinforcement_zones needs at least one sollicitation"),
        (lambda s: s.add_zone("bad", [99]), [], "size_reinforcement_zones needs at least one sollicitation"),
        (lambda s: None, [SAG], "size_reinforcement_zones needs at least one dimensionable zone"),
        (lambda s: (s.add_zone("frozen", [0], False), s.add_zone("empty", [])), [SAG],
         "size_reinforcement_zones needs at least one dimensionable zone"),
    ],
)
def test_preconditions(prepare, solls, message):
    section = k.ConcreteSection(RECT, C30)
    section.add_bar(50.0, 50.0, 100.0, B500)
    prepare(section)
    with pytest.raises(k.KorvalError, match=f"^unsupported operation: {message}$"):
        section.size_reinforcement_zones(solls)


@pytest.mark.parametrize(
    "solls, options, message",
    [
        ([k.SizingTarget("crush", n=-1e8)], None,
         "section non-dimensionnable: target action exceeds the concrete-limited capacity; target \"crush\" "
         r"compresses the section beyond what its concrete carries: enlarge the section or raise the concrete "
         r"grade \(bars carry compression only when added with confined=True\)"),
        ([SAG], k.SizingOptions(eps_min=0.01, eps_max=0.0),
         "section non-dimensionnable: no reinforcement keeps the strains within limits"),
    ],
)
def test_sections_that_cannot_be_sized(solls, options, message):
    with pytest.raises(k.KorvalError, match=f"^unsupported operation: {message}$"):
        beam().size_reinforcement_zones(solls, options)


def test_zone_index_past_the_bars_is_refused_naming_the_zone():
    # A user's mistake, not an internal failure: KorvalError, not the panic exception.
    section = beam()
    section.add_zone("far", [1, 4])
    with pytest.raises(k.KorvalError) as raised:
        section.size_reinforcement_zones([SAG])
    assert str(raised.value) == 'unsupported operation: zone "far" names bar 4, but the section has 4 bars'


@pytest.mark.parametrize(
    "solls, error, text",
    [
        ("sag", TypeError, None),
        (SAG, TypeError, "Sequence"),
        ([SAG, 1.0], TypeError, "SizingTarget"),
    ],
)
def test_solls_conversion(solls, error, text):
    with pytest.raises(error, match=text) as raised:
        beam().size_reinforcement_zones(solls)
    assert "while processing 'solls'" in "".join(raised.value.__notes__)


def test_coincident_control_points_count_once():
    # Bars on the two bottom corners (one 5e-7 mm above it): the corner vertices are
    # not repeated, so 4 bars + the highest vertex + the centroid make 6 points.
    section = beam(bottom=((0.0, 0.0), (300.0, 5e-7)))
    per_zone, iterations, *_, rows, _, _, _ = ext.zone_sizing_profile(section, [("sag", 0.0, -2e8, 0.0)])
    assert rows == [2 * 1 * 6] * iterations


# --- Every target carried by the areas returned

CORNERS = [(50.0, 50.0), (350.0, 50.0), (350.0, 350.0), (50.0, 350.0)]


def column(areas=(300.0,) * 4):
    """400 x 400 of C30 drawn from the origin, one zone per confined corner bar."""
    s = k.ConcreteSection([(0.0, 0.0), (400.0, 0.0), (400.0, 400.0), (0.0, 400.0)], C30)
    for (x, y), area in zip(CORNERS, areas):
        s.add_bar(x, y, area, B500, True)
    for i in range(4):
        s.add_zone(f"z{i}", [i])
    return s


def carried(section, n, m_x, m_y, within):
    """(m_x, m_y) inside the 96-angle diagram at n once brought back towards the mean of
    its vertices by `within` of the diagram's reach in its direction."""
    diagram = section.biaxial(n, 96)
    pull = within / (1.0 + within)
    return diagram.point_in_diagram(m_x - pull * (m_x - diagram.m_x.mean()), m_y - pull * (m_y - diagram.m_y.mean()))


def test_column_left_short_by_the_iterations_is_scaled_until_it_carries_its_target():
    n, m_x, m_y = -953080.1998360662, -29636993.858953863, 71645602.99346533
    result = column().size_reinforcement_zones([k.SizingTarget("t", n=n, m_x=m_x, m_y=m_y)])
    per_zone, iterations, *_, factor, _, _, _, _ = ext.zone_sizing_profile(column(), [("t", n, m_x, m_y)])
    assert per_zone == result.per_zone and iterations == result.iterations
    sized = [area for _, area in result.per_zone]
    # The iterations stopped at 0.89 of the capacity; one common factor scales every zone.
    assert factor > 1.3
    assert not column([area / factor for area in sized]).biaxial(n, 720).point_in_diagram(m_x, m_y)
    assert column(sized).biaxial(n, 720).point_in_diagram(m_x, m_y)
    # The least such factor, to 1e-3.
    assert not column([0.998 * area for area in sized]).biaxial(n).point_in_diagram(m_x, m_y)


def random_column_targets(seed, cases):
    """One to three targets (name, n, m_x, m_y) per case, within the column's reach."""
    rng = np.random.default_rng(seed)
    for _ in range(cases):
        yield [(f"t{i}", rng.uniform(-2.0e6, 2.0e5), rng.uniform(-1.0e8, 1.0e8), rng.uniform(-1.0e8, 1.0e8))
               for i in range(rng.integers(1, 4))]


def test_random_columns_carry_every_target():
    scaled = 0
    for targets in random_column_targets(1, 30):
        per_zone, *_, factor, _, _, _, _ = ext.zone_sizing_profile(column(), targets)
        sized = column([area for _, area in per_zone])
        for name, n, m_x, m_y in targets:
            assert carried(sized, n, m_x, m_y, within=3e-3), (targets, name)
        scaled += factor > 1.0
    # Most of these the iterations leave short of a target.
    assert scaled >= 15


@pytest.mark.parametrize("targets", [[SAG, k.SizingTarget("hog", m_x=1e8)], [SAG]])
def test_targets_carried_by_the_iterations_leave_their_areas(targets):
    solls = [(t.name, t.n, t.m_x, t.m_y) for t in targets]
    per_zone, *_, factor, _, _, _, _ = ext.zone_sizing_profile(beam(), solls)
    assert factor == 1.0
    assert dict(per_zone)["bottom"] == pytest.approx(SAGGING_AS, rel=HAND_REL)


# --- SizingOptions


def test_sizing_options_surface():
    assert k.SizingOptions.__text_signature__ == (
        "(eps_min=..., eps_max=45e-3, max_iter=60, tol=1e-4, crack_control_min_area=None)")
    default = k.SizingOptions()
    assert (default.crack_control_min_area, default.eps_min, default.eps_max, default.max_iter, default.tol) == (
        None, -0.0035, 0.045, 60, 1e-4)
    given = k.SizingOptions(-0.002, 0.01, 3, 0.5, 12.0)
    assert (given.eps_min, given.eps_max, given.max_iter, given.tol, given.crack_control_min_area) == (
        -0.002, 0.01, 3, 0.5, 12.0)
    floored = given.with_crack_control_min(250.0)
    assert floored.crack_control_min_area == 250.0 and floored.max_iter == 3 and given.crack_control_min_area == 12.0
    assert k.SizingOptions.eurocode.__doc__.endswith("The ULS band from the section's materials")
    with pytest.raises(OverflowError) as raised:
        k.SizingOptions(max_iter=-1)
    assert "while processing 'max_iter'" in "".join(raised.value.__notes__)
    # No value is validated.
    assert k.SizingOptions(eps_min=1.0, eps_max=-1.0, tol=-1.0).eps_min == 1.0


def test_eurocode_options_read_the_section():
    bare = k.SizingOptions.eurocode(k.ConcreteSection(RECT, C30))
    assert (bare.eps_min, bare.eps_max, bare.max_iter, bare.tol, bare.crack_control_min_area) == (
        -0.0035, 0.045, 60, 1e-4, None)
    section = beam()
    section.add_bar(10.0, 10.0, 50.0, B500.with_eps_ud(0.06))
    assert k.SizingOptions.eurocode(section).eps_max == 0.06
    block = k.ConcreteMaterial.eurocode(70.0)
    assert k.SizingOptions.eurocode(k.ConcreteSection(RECT, block)).eps_min == -block.eps_cu2


def test_zone_sizing_result_has_no_constructor():
    with pytest.raises(TypeError):
        k.ZoneSizingResult()
    assert k.ZoneSizingResult.per_zone.__doc__ == "Sized total area per dimensionable zone as `(name, area)` pairs."


def test_the_lock_is_released_while_the_section_stays_borrowed():
    # A column under 40 targets sizes for a while: meanwhile this thread runs, and
    # finds the section borrowed.
    section = k.ConcreteSection([(-200.0, -400.0), (200.0, -400.0), (200.0, 400.0), (-200.0, 400.0)], C30)
    section.add_bar_array([(x, -350.0) for x in (-150.0, 150.0)], 300.0, B500, True)
    section.add_bar_array([(x, 350.0) for x in (-150.0, 150.0)], 300.0, B500, True)
    section.add_zone("bottom", [0, 1])
    section.add_zone("top", [2, 3])
    targets = [k.SizingTarget(f"t{i}", n=-1e5 * (i % 7), m_x=(-1) ** i * (1e8 + 5e6 * i), m_y=2e6 * i)
               for i in range(40)]
    done, refusals = threading.Event(), []
    worker = threading.Thread(target=lambda: (section.size_reinforcement_zones(targets), done.set()))
    worker.start()
    while not done.is_set():
        try:
            section.add_zone("probe", [])  # never sized: no bars
        except RuntimeError as error:
            refusals.append(str(error))
        time.sleep(0.001)
    worker.join()
    assert refusals and set(refusals) == {"Already borrowed"}


def zoned_tee():
    """A T of C30 with a bottom zone of three confined bars and a top zone of five in the flange."""
    s = k.ConcreteSection([(133.0, 0.0), (528.0, 0.0), (528.0, 362.0), (661.0, 362.0), (661.0, 531.0),
                           (0.0, 531.0), (0.0, 362.0), (133.0, 362.0)], C30)
    for x in (183.0, 330.0, 478.0):
        s.add_bar(x, 50.0, 100.0, B500, True)
    for x in (60.0, 195.0, 330.0, 466.0, 601.0):
        s.add_bar(x, 481.0, 100.0, B500, True)
    s.add_zone("bot", [0, 1, 2])
    s.add_zone("top", [3, 4, 5, 6, 7])
    return s


def test_targets_the_program_cannot_take_together_are_sized_from_each_one_alone():
    # The program found no areas for both targets at once ("no reinforcement keeps the strains
    # within limits"), though bottom 1100 and top 2800 mm^2 carry both.
    targets = [k.SizingTarget("a", n=383.6e3, m_x=5.5e6, m_y=-76.5e6),
               k.SizingTarget("b", n=-1730e3, m_x=-593e6, m_y=-131e6)]
    together = areas(zoned_tee().size_reinforcement_zones(targets))
    alone = [areas(zoned_tee().size_reinforcement_zones([t])) for t in targets]
    for zone in ("bot", "top"):
        assert together[zone] >= max(a[zone] for a in alone) * (1.0 - 1e-12)
    assert together["bot"] < 1100.0 and together["top"] < 2800.0
    sized = k.ConcreteSection(zoned_tee().outer, C30)
    for x, y, _, confined in zoned_tee().bars:
        sized.add_bar(x, y, together["bot"] / 3.0 if y < 100.0 else together["top"] / 5.0, B500, confined)
    for t in targets:
        assert sized.biaxial(t.n).point_in_diagram(t.m_x, t.m_y), t.name


# --- Where the section is drawn

SHIFT = (5000.0, -3000.0)
COVER = 50.0


def shifted_targets(targets, dx, dy):
    """Targets (name, n, m_x, m_y) about the origin of the section drawn (dx, dy) further."""
    return [k.SizingTarget(name, n, m_x + n * dy, m_y + n * dx) for name, n, m_x, m_y in targets]


def zoned(outline, zones, confined=False, dx=0.0, dy=0.0):
    """The outline with one zone per entry of `zones` (name: [(x, y, area), ...]), drawn (dx, dy) further."""
    s = k.ConcreteSection([(x + dx, y + dy) for x, y in outline], C30)
    for name, bars in zones.items():
        first = s.n_bars
        for x, y, area in bars:
            s.add_bar(x + dx, y + dy, area, B500, confined)
        s.add_zone(name, list(range(first, s.n_bars)))
    return s


def random_zoned_shape(rng):
    """A rectangle, an L or a T of random size with two zones of bars of random areas."""
    area = lambda: rng.uniform(100.0, 400.0)
    kind = rng.integers(3)
    if kind == 0:
        b, h = rng.uniform(250.0, 600.0), rng.uniform(300.0, 900.0)
        outline = [(0.0, 0.0), (b, 0.0), (b, h), (0.0, h)]
        zones = {"bottom": [(COVER, COVER), (b - COVER, COVER)], "top": [(b - COVER, h - COVER), (COVER, h - COVER)]}
    elif kind == 1:
        a, t = rng.uniform(400.0, 800.0), rng.uniform(150.0, 250.0)
        outline = [(0.0, 0.0), (a, 0.0), (a, t), (t, t), (t, a), (0.0, a)]
        zones = {"x leg": [(COVER, COVER), (a - COVER, COVER), (a - COVER, t - COVER)],
                 "y leg": [(t - COVER, t - COVER), (COVER, a - COVER), (t - COVER, a - COVER)]}
    else:
        bf, tf, bw, h = rng.uniform(500.0, 900.0), rng.uniform(120.0, 200.0), rng.uniform(200.0, 350.0), rng.uniform(
            500.0, 900.0)
        x0 = (bf - bw) / 2.0
        outline = [(x0, 0.0), (x0 + bw, 0.0), (x0 + bw, h - tf), (bf, h - tf), (bf, h), (0.0, h), (0.0, h - tf),
                   (x0, h - tf)]
        zones = {"bottom": [(x0 + COVER, COVER), (x0 + bw - COVER, COVER)],
                 "top": [(COVER, h - COVER), (bf / 2.0, h - COVER), (bf - COVER, h - COVER)]}
    return outline, {name: [(x, y, area()) for x, y in points] for name, points in zones.items()}, bool(rng.integers(2))


def random_shifted_cases(seed, cases):
    """Sections and one or two targets about the origin: n from -0.8 of the squash load to 0.8 of the
    bars' tension, moments of random direction about the gross centroid."""
    rng = np.random.default_rng(seed)
    for _ in range(cases):
        shape = random_zoned_shape(rng)
        area, cx, cy, *_ = zoned(*shape).gross_properties()
        steel = sum(bar_area for bars in shape[1].values() for *_, bar_area in bars)
        extent = max(max(p) - min(p) for p in zip(*shape[0]))
        targets = []
        for i in range(rng.integers(1, 3)):
            n = rng.uniform(-0.8 * (area * C30.f_cd + steel * B500.f_yd), 0.8 * steel * B500.f_yd)
            m, turn = rng.uniform(0.03, 0.2) * area * C30.f_cd * extent, rng.uniform(0.0, 2.0 * math.pi)
            targets.append((f"t{i}", n, m * math.cos(turn) + n * cy, m * math.sin(turn) + n * cx))
        yield shape, targets


def sized_or_refused(section, targets):
    try:
        return [area for _, area in section.size_reinforcement_zones(targets).per_zone]
    except k.KorvalError as error:
        return str(error)


def test_random_sections_size_the_same_wherever_they_are_drawn():
    sized = 0
    for shape, targets in random_shifted_cases(5, 10):
        here = sized_or_refused(zoned(*shape), shifted_targets(targets, 0.0, 0.0))
        there = sized_or_refused(zoned(*shape, *SHIFT), shifted_targets(targets, *SHIFT))
        if isinstance(here, str):
            assert there == here, (shape, targets)
            continue
        assert there == pytest.approx(here, rel=1e-6, abs=1e-6 * sum(here)), (shape, targets)
        sized += sum(here) > 100.0
    assert sized >= 5


L_OUTLINE = [(0.0, 0.0), (600.0, 0.0), (600.0, 200.0), (200.0, 200.0), (200.0, 600.0), (0.0, 600.0)]
L_ZONES = {"bottom": [(40.0, 40.0, 150.0), (560.0, 40.0, 150.0), (560.0, 160.0, 150.0)],
           "left": [(40.0, 560.0, 150.0), (160.0, 560.0, 150.0), (160.0, 160.0, 150.0)]}
SQUARE = [(-200.0, -200.0), (200.0, -200.0), (200.0, 200.0), (-200.0, 200.0)]
SQUARE_ZONES = {"all": [(x, y, 200.0) for x, y in [(-150.0, -150.0), (150.0, -150.0), (150.0, 150.0), (-150.0, 150.0)]]}


# Targets about the origin of the shape as given (the L's centroid is (220, 220)). Drawn away from
# the origin, these once failed, split their zones otherwise, or ran to the iteration cap.
@pytest.mark.parametrize(
    "outline, zones, targets, shifts",
    [
        (SQUARE, SQUARE_ZONES, [("T", 200e3, 60e6, 0.0)], [(0.0, -3000.0)]),
        (SQUARE, SQUARE_ZONES, [("T", 0.0, 100e6, 0.0)], [(0.0, 20000.0), (-20000.0, 0.0)]),
        (L_OUTLINE, L_ZONES, [("a", 200e3, -150e6 + 200e3 * 220.0, 80e6 + 200e3 * 220.0),
                              ("b", 200e3, 75e6 + 200e3 * 220.0, -80e6 + 200e3 * 220.0)],
         [(500.0, -300.0), (1000.0, -600.0), (-1e6, 3e6)]),
    ],
    ids=["square-3m", "square-20m", "L"],
)
def test_a_section_drawn_elsewhere_takes_the_same_iterations_to_the_same_areas(outline, zones, targets, shifts):
    here = zoned(outline, zones).size_reinforcement_zones(shifted_targets(targets, 0.0, 0.0))
    assert here.iterations < 60
    for dx, dy in shifts:
        there = zoned(outline, zones, dx=dx, dy=dy).size_reinforcement_zones(shifted_targets(targets, dx, dy))
        assert there.iterations == here.iterations
        assert [area for _, area in there.per_zone] == pytest.approx([area for _, area in here.per_zone], rel=1e-9)


def test_a_lever_arm_that_overflows_is_refused_naming_the_target():
    section = zoned(SQUARE, SQUARE_ZONES, dy=1e9)
    with pytest.raises(k.KorvalError) as raised:
        section.size_reinforcement_zones([k.SizingTarget("far", n=1e300, m_x=1e300)])
    assert str(raised.value) == 'unsupported operation: size_reinforcement_zones: target "far" m_x is infinite'


# --- Targets inside their diagram


# Fixtures whose iterations end just outside a target (by under 0.3 % of its reach), which once
# stood: every zone is now scaled by a factor just above 1, the least that brings it inside.
@pytest.mark.parametrize(
    "outline, zones, targets",
    [
        (RECT, {"bottom": [(50.0, 50.0, 200.0), (250.0, 50.0, 200.0)], "top": [(50.0, 550.0, 200.0), (250.0, 550.0, 200.0)]},
         [("sag", 0.0, -2e8, 0.0), ("hog", 0.0, 1.5e8, 0.0)]),
        (SQUARE, SQUARE_ZONES, [("T", 0.0, 150e6, 50e6)]),
    ],
    ids=["beam", "square"],
)
def test_iterations_that_end_just_outside_are_scaled_inside(outline, zones, targets):
    per_zone, *_, factor, _, _, _, _ = ext.zone_sizing_profile(zoned(outline, zones), targets)
    assert 1.0 < factor < 1.003
    shares = {name: [area / sum(a for *_, a in bars) for *_, area in bars] for name, bars in zones.items()}

    def sized(scale):
        return zoned(outline, {name: [(x, y, scale * dict(per_zone)[name] * share)
                                      for (x, y, _), share in zip(bars, shares[name])]
                               for name, bars in zones.items()})

    for _, n, m_x, m_y in targets:
        assert sized(1.0).biaxial(n).utilization(m_x, m_y) <= 1.0
        assert sized(1.0).biaxial(n, 1440).utilization(m_x, m_y) <= 1.0
    # The least such factor: to 1e-6 where it lies within 2^-10 of 1, else to 1e-3 of itself.
    short = sized(1.0 - (2e-6 if factor <= 1.0 + 2.0**-10 else 2e-3))
    assert any(short.biaxial(n).utilization(m_x, m_y) > 1.0 for _, n, m_x, m_y in targets)
