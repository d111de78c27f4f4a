"""Prestress losses (EN 1992-1-1 Eq. 5.46, 5.44, 5.45 and 3.3.2) and the states after them."""

import math

import pytest

import korval._korval as k

REL = 1e-6
C30 = k.ConcreteMaterial.eurocode(30.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
MODEL = k.TimeDependent(30.0, 50.0, 150.0)
T = 18250.0
A_C, I_C = 300.0 * 500.0, 300.0 * 500.0**3 / 12.0


def section(tendons=((0.0, -150.0),), area=1000.0):
    """300 x 500 centred on the origin with 1000 mm^2 tendons."""
    s = k.ConcreteSection([(-150.0, -250.0), (150.0, -250.0), (150.0, 250.0), (-150.0, 250.0)], C30)
    for x, y in tendons:
        s.add_tendon(x, y, area, STRAND)
    return s


STATE = k.PrestressState.uniform(1, 1200.0, 0.0)


def test_the_worked_beam_against_eq_5_46():
    losses = section().prestress_losses(STATE, MODEL, T)
    p, e = 1200.0 * 1000.0, 150.0
    sc_p = p / A_C + p * e * e / I_C
    assert sc_p == pytest.approx(16.64, rel=1e-12)
    j = 1.0 + A_C * e * e / I_C
    assert j == pytest.approx(2.08, rel=1e-12)
    phi, eps_cs = MODEL.creep_coefficient(T, 28.0), MODEL.shrinkage(T, 7.0)
    alpha = STRAND.e_p / C30.e_cm
    d = 1.0 + alpha * 1000.0 / A_C * j * (1.0 + 0.8 * phi)
    mu = 1200.0 / 1860.0
    tr = (T - 28.0) * 24.0 / 1000.0
    assert tr == pytest.approx(437.328, rel=1e-12)
    relaxation = 0.8 * 1200.0 * 1.65 * math.exp(9.1 * mu) * tr ** (0.75 * (1.0 - mu)) * 1e-5
    expected = {
        "elastic_shortening": (alpha * sc_p, 98.817),
        "creep": (alpha * phi * sc_p / d, 194.94),
        "shrinkage": (STRAND.e_p * eps_cs / d, 77.479),
        "relaxation": (relaxation / d, 22.775),
        "total": ((alpha * phi * sc_p + STRAND.e_p * eps_cs + relaxation) / d, 295.20),
    }
    assert d == pytest.approx(1.24402, abs=5e-6)
    for name, (formula, figure) in expected.items():
        value = getattr(losses, name)
        assert value == pytest.approx(formula, rel=REL), name
        assert value == pytest.approx(figure, rel=5e-5), name


@pytest.mark.parametrize(
    "tensioning, n, share",
    [("post", 4, 3.0 / 8.0), ("POST_TENSION", 1, 0.0), ("posttensioning", 0, 0.0), ("pre", 0, 1.0), ("pretension", 7, 1.0)],
)
def test_elastic_shortening_by_tensioning(tensioning, n, share):
    losses = section().prestress_losses(STATE, MODEL, T)
    assert losses.elastic_shortening_for(tensioning, n) == pytest.approx(share * losses.elastic_shortening, rel=1e-15)
    assert losses.total_with_elastic_shortening(tensioning, n) == pytest.approx(
        losses.total + share * losses.elastic_shortening, rel=1e-15)
    if tensioning == "post" and n == 4:
        assert losses.elastic_shortening_for(tensioning, n) == pytest.approx(37.056, rel=5e-5)


def test_governing_tendon_is_the_most_tensioned_the_later_on_a_tie():
    s = section(((-100.0, -150.0), (0.0, -150.0), (100.0, -200.0)))
    state = k.PrestressState(3)
    for i, tension in enumerate((1200.0, 1300.0, 1300.0)):
        state.set(i, tension, 1.0)
    third = s.prestress_losses(state, MODEL, T)
    state.set(2, 1250.0, 1.0)
    second = s.prestress_losses(state, MODEL, T)
    assert third.shrinkage != second.shrinkage  # the third tendon lies deeper


def test_a_single_tendon_governs_whatever_the_state_holds():
    losses = section().prestress_losses(k.PrestressState(1), MODEL, T)
    assert losses.relaxation == 0.0 and losses.elastic_shortening == 0.0 and losses.shrinkage > 0.0


def test_no_creep_or_relaxation_before_loading():
    losses = section().prestress_losses(STATE, MODEL, 20.0)
    assert losses.creep == 0.0 and losses.relaxation == 0.0
    alpha = STRAND.e_p / C30.e_cm
    d = 1.0 + alpha * 1000.0 / A_C * (1.0 + A_C * 150.0**2 / I_C)
    assert losses.shrinkage == pytest.approx(STRAND.e_p * MODEL.shrinkage(20.0, 7.0) / d, rel=REL)


def test_relaxation_time_is_capped_at_500000_hours():
    at_cap = section().prestress_losses(STATE, MODEL, 28.0 + 500000.0 / 24.0, sustained=(0.0, 0.0, 0.0))
    beyond = section().prestress_losses(STATE, MODEL, 28.0 + 900000.0 / 24.0, sustained=(0.0, 0.0, 0.0))
    d_cap = at_cap.shrinkage / MODEL.shrinkage(28.0 + 500000.0 / 24.0, 7.0)
    d_beyond = beyond.shrinkage / MODEL.shrinkage(28.0 + 900000.0 / 24.0, 7.0)
    # relaxation = 0.8 dsr / D and shrinkage / eps_cs = E_p / D: compare the undivided dsr.
    assert at_cap.relaxation / d_cap == pytest.approx(beyond.relaxation / d_beyond, rel=1e-12)


def test_concrete_in_tension_gives_no_shortening_or_creep():
    # A strong tendon near the top lifts the bottom fibre into tension; the weak bottom
    # tendon, at the same tension, governs by the tie rule.
    s = section(((0.0, 240.0),))
    s.add_tendon(0.0, -240.0, 10.0, STRAND)
    state = k.PrestressState.uniform(2, 1500.0, 0.0)
    bottom = s.prestress_losses(state, MODEL, T)
    assert bottom.elastic_shortening == 0.0 and bottom.creep == 0.0
    assert bottom.shrinkage > 0.0 and bottom.relaxation > 0.0
    # A sustained sagging moment compresses the bottom again: creep comes back.
    assert s.prestress_losses(state, MODEL, T, sustained=(0.0, 1.0e9, 0.0)).creep > 0.0


def test_sustained_action_drives_creep_only():
    # Without sustained action the two concrete stresses are equal: creep / phi = alpha sc_P / D.
    alone = section().prestress_losses(STATE, MODEL, T)
    loaded = section().prestress_losses(STATE, MODEL, T, sustained=(0.0, -5.0e7, 0.0))
    assert loaded.shrinkage == alone.shrinkage and loaded.relaxation == alone.relaxation
    assert loaded.elastic_shortening == alone.elastic_shortening
    # m_x < 0 compresses the top (m_x = integral sigma y): less compression at the tendon.
    assert loaded.creep < alone.creep
    sc_qp = 16.64 - 5.0e7 * 150.0 / I_C
    assert loaded.creep / alone.creep == pytest.approx(sc_qp / 16.64, rel=REL)


def test_unsymmetric_section_uses_the_full_second_moment_matrix():
    l_shape = [(0.0, 0.0), (400.0, 0.0), (400.0, 100.0), (100.0, 100.0), (100.0, 500.0), (0.0, 500.0)]
    s = k.ConcreteSection(l_shape, C30)
    s.add_tendon(60.0, 40.0, 500.0, STRAND)
    area, cx, cy, ixx, iyy, ixy = s.gross_properties()
    assert ixy != 0.0
    dx, dy = 60.0 - cx, 40.0 - cy
    j = 1.0 + area * (ixx * dx * dx + iyy * dy * dy - 2.0 * ixy * dx * dy) / (ixx * iyy - ixy * ixy)
    alpha = STRAND.e_p / C30.e_cm
    d = 1.0 + alpha * 500.0 / area * j
    losses = s.prestress_losses(k.PrestressState(1), MODEL, 20.0)
    assert losses.shrinkage == pytest.approx(STRAND.e_p * MODEL.shrinkage(20.0, 7.0) / d, rel=REL)


def test_after_losses_subtracts_the_total_and_never_goes_negative():
    s = section(((0.0, -150.0), (50.0, -150.0)))
    state = k.PrestressState(2)
    state.set(0, 1200.0, 0.4)
    state.set_xi_1(0.7)
    after = s.after_losses(state, MODEL, T)
    losses = s.prestress_losses(state, MODEL, T)
    assert after.tension(0) == pytest.approx(1200.0 - losses.total, rel=1e-12)
    assert (after.rho(0), after.xi_1) == (0.4, 0.7)
    assert (after.tension(1), after.rho(1)) == (0.0, 0.0)  # an untensioned tendon stays at 0
    # A state of one entry once grew an entry of rho 0 for the second tendon.
    with pytest.raises(k.KorvalError, match="^unsupported operation: prestress state has 1 tendon entries, but the "
                                            "section has 2 tendons$"):
        s.after_losses(k.PrestressState.uniform(1, 1200.0, 0.4), MODEL, T)
    weak = s.after_losses(k.PrestressState.uniform(2, 20.0, 1.0), MODEL, T)
    assert weak.tension(0) == 0.0 and weak.tension(1) == 0.0
    assert state.tension(0) == 1200.0


def test_phase_sequence():
    s = section()
    phases = s.phase_sequence(STATE, MODEL, [7.0, 28.0, 365.0])
    assert [type(p) for p in phases] == [tuple] * 3
    assert [age for age, _ in phases] == [7.0, 28.0, 365.0]
    assert all(isinstance(state, k.PrestressState) for _, state in phases)
    # Up to the loading age only shrinkage acts.
    for age, state in phases[:2]:
        shrink_only = s.prestress_losses(STATE, MODEL, age)
        assert shrink_only.creep == 0.0 and shrink_only.relaxation == 0.0
        assert state.tension(0) == pytest.approx(1200.0 - shrink_only.shrinkage, rel=1e-12)
    assert phases[2][1].tension(0) == s.after_losses(STATE, MODEL, 365.0).tension(0)
    assert section(()).phase_sequence(STATE, MODEL, []) == []


def test_a_late_finite_age_gives_the_long_term_losses():
    """The long term is a late finite age: at 1e300 days every development law has
    rounded to its final value 1, and the losses stay finite."""
    s = section()
    late = s.prestress_losses(STATE, MODEL, 1e300)
    names = ["elastic_shortening", "creep", "shrinkage", "relaxation", "total"]
    assert all(math.isfinite(getattr(late, name)) for name in names)
    assert late.creep > s.prestress_losses(STATE, MODEL, T).creep
    after = s.after_losses(STATE, MODEL, 1e300).tension(0)
    assert after == 1200.0 - late.total and 0.0 < after < 1200.0
    phases = s.phase_sequence(STATE, MODEL, [28.0, 1e300])
    assert phases[1][0] == 1e300 and phases[1][1].tension(0) == after


def test_relaxation_loss_function():
    mu = 1395.0 / 1860.0
    expected = 1395.0 * 1.65 * math.exp(9.1 * 0.75) * 500.0**0.1875 * 1e-5
    assert mu == 0.75
    assert k.relaxation_loss("2", 1395.0, 1860.0, 500000.0) == pytest.approx(expected, rel=1e-14)
    assert k.relaxation_loss("class2", 1395.0, 1860.0, 500000.0) == pytest.approx(67.948, rel=1e-5)
    assert k.relaxation_loss("2", 0.0, 1860.0, 1000.0) == 0.0
    assert k.relaxation_loss("CLASS1", 1395.0, 1860.0, 1e9) == k.relaxation_loss("1", 1395.0, 1860.0, 500000.0)
    # A time of zero or less: no loss.
    assert k.relaxation_loss("3", 1395.0, 1860.0, -10.0) == 0.0
    assert k.relaxation_loss("3", 1395.0, 1860.0, 0.0) == 0.0


def said(value):
    """A number as the messages print it."""
    return "NaN" if math.isnan(value) else ("inf" if value > 0 else "-inf") if math.isinf(value) else f"{value:g}"


# Every losses entry with each age or time it takes. The last losses row is a state
# after losses at t = t0 = inf, whose tension came back NaN: the section's analyses then
# read the tendon as untensioned.
NON_FINITE_TIMES = [
    ("prestress_losses", "t", lambda s, v: s.prestress_losses(STATE, MODEL, v)),
    ("prestress_losses", "t0", lambda s, v: s.prestress_losses(STATE, MODEL, T, t0=v)),
    ("prestress_losses", "ts", lambda s, v: s.prestress_losses(STATE, MODEL, T, ts=v)),
    ("after_losses", "t", lambda s, v: s.after_losses(STATE, MODEL, v)),
    ("after_losses", "t0", lambda s, v: s.after_losses(STATE, MODEL, T, t0=v)),
    ("after_losses", "ts", lambda s, v: s.after_losses(STATE, MODEL, T, ts=v)),
    ("after_losses at t = t0", "t", lambda s, v: s.after_losses(STATE, MODEL, v, t0=v)),
    ("phase_sequence", "ages", lambda s, v: s.phase_sequence(STATE, MODEL, [28.0, v])),
    ("phase_sequence", "t0", lambda s, v: s.phase_sequence(STATE, MODEL, [T], t0=v)),
    ("phase_sequence", "ts", lambda s, v: s.phase_sequence(STATE, MODEL, [T], ts=v)),
    ("relaxation_loss", "t_hours", lambda s, v: k.relaxation_loss("2", 1200.0, 1860.0, v)),
]


@pytest.mark.parametrize("value", [math.inf, -math.inf, math.nan], ids=said)
@pytest.mark.parametrize("entry, name, call", NON_FINITE_TIMES, ids=[f"{e} {n}" for e, n, _ in NON_FINITE_TIMES])
def test_non_finite_ages_and_times_are_refused_naming_them(entry, name, call, value):
    with pytest.raises(k.KorvalError) as info:
        call(section(), value)
    domain = "a finite value" if name == "t_hours" else "a finite non-negative value"
    assert str(info.value) == f"unsupported operation: {name} must be {domain}, got {said(value)}"


@pytest.mark.parametrize("sigma_pi", [1860.0, 2000.0])
@pytest.mark.parametrize("t_hours", [0.0, 1000.0])
def test_relaxation_loss_refuses_a_stress_at_or_above_the_strength(sigma_pi, t_hours):
    # 2000 MPa once lost 586 MPa in 1000 h, and at mu > 1 the loss grows without bound
    # as the time shortens.
    with pytest.raises(k.KorvalError) as info:
        k.relaxation_loss("2", sigma_pi, 1860.0, t_hours)
    assert str(info.value) == f"unsupported operation: sigma_pi must be below f_pk = 1860, got {sigma_pi:g}"


def test_relaxation_loss_just_below_the_strength():
    below = math.nextafter(1860.0, 0.0)
    # mu -> 1: the time exponent vanishes and the loss tends to sigma_pi C exp(A) 1e-5.
    assert k.relaxation_loss("2", below, 1860.0, 1000.0) == pytest.approx(1860.0 * 1.65 * math.exp(9.1) * 1e-5,
                                                                          rel=1e-12)
    assert k.relaxation_loss("2", below, 1860.0, 0.0) == 0.0


def two_strands():
    """Tendon 1, of a weaker strand (f_pk 1770), above tendon 0."""
    s = section()
    s.add_tendon(0.0, 150.0, 500.0, k.StrandMaterial.eurocode(1500.0, 1770.0))
    return s


def tensions(state):
    return [state.tension(0), state.tension(1)]


# Each losses entry, giving the figures it reports.
LOSS_CALLS = [
    lambda s, state, t: [s.prestress_losses(state, MODEL, t).total],
    lambda s, state, t: tensions(s.after_losses(state, MODEL, t)),
    lambda s, state, t: [x for _, after in s.phase_sequence(state, MODEL, [t]) for x in tensions(after)],
]


@pytest.mark.parametrize("call", LOSS_CALLS, ids=["prestress_losses", "after_losses", "phase_sequence"])
def test_losses_refuse_a_tendon_at_or_above_its_strength(call):
    def state(second):
        s = k.PrestressState(2)
        s.set(0, 1200.0, 1.0)
        s.set(1, second, 1.0)
        return s

    # At its strength, also before loading (t < t0), where the loss once read 0.
    for t in (10.0, T):
        with pytest.raises(k.KorvalError) as info:
            call(two_strands(), state(1770.0), t)
        assert str(info.value) == ("unsupported operation: tendon 1 tension must be below its strand's f_pk = 1770, "
                                   "got 1770")
    with pytest.raises(k.KorvalError) as info:
        call(two_strands(), state(1800.0), T)
    assert str(info.value) == ("unsupported operation: prestress state tensions tendon 1 to 1800 MPa, above its "
                               "strand's f_pk 1770 MPa")
    # Just below: finite losses.
    figures = call(two_strands(), state(math.nextafter(1770.0, 0.0)), T)
    assert all(math.isfinite(x) and x > 0.0 for x in figures), figures


@pytest.mark.parametrize("method", ["prestress_losses", "after_losses"])
def test_a_section_without_tendon_is_refused(method):
    with pytest.raises(k.KorvalError) as info:
        getattr(section(()), method)(STATE, MODEL, T)
    assert str(info.value) == "unsupported operation: prestress_losses needs at least one tendon"
    with pytest.raises(k.KorvalError, match="needs at least one tendon"):
        section(()).phase_sequence(STATE, MODEL, [T])


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: section().prestress_losses(STATE, MODEL, T, relaxation_class="4"), k.KorvalError,
         'unknown relaxation class "4" (expected \'1\', \'2\', or \'3\')'),
        (lambda: k.relaxation_loss("Class4", 1.0, 1.0, 1.0), k.KorvalError, 'unknown relaxation class "class4" (expected \'1\', \'2\', or \'3\')'),
        (lambda: section().prestress_losses(STATE, MODEL, T).elastic_shortening_for("Both", 2), k.KorvalError,
         "unknown tensioning \"both\" (expected 'pretension' or 'posttension')"),
        (lambda: section().prestress_losses(STATE, MODEL, T, sustained=(1.0, 2.0)), ValueError,
         "expected tuple of length 3, but got tuple of length 2"),
    ],
)
def test_refusals(call, error, message):
    with pytest.raises(error) as info:
        call()
    assert str(info.value) == message


@pytest.mark.parametrize(
    "kwargs, name",
    [
        ({"time_dependent": STATE}, "time_dependent"),
        ({"prestress": MODEL}, "prestress"),
        ({"sustained": [0.0, 0.0, 0.0]}, "sustained"),
        ({"t": "later"}, "t"),
    ],
)
def test_conversion_failures_name_the_parameter(kwargs, name):
    arguments = {"prestress": STATE, "time_dependent": MODEL, "t": T, **kwargs}
    with pytest.raises(TypeError) as info:
        section().prestress_losses(**arguments)
    assert f"while processing '{name}'" in getattr(info.value, "__notes__", [])


@pytest.mark.parametrize(
    "member, first_line",
    [
        (k.ConcreteSection.prestress_losses,
         "Time-dependent prestress losses (creep + shrinkage + relaxation, EN 1992 Eq 5.46) for"),
        (k.ConcreteSection.after_losses,
         "The prestress state after the time-dependent losses (transfer -> service)."),
        (k.ConcreteSection.phase_sequence,
         "Construction-phase sequence: returns `(age, PrestressState)` per age in `ages`."),
        (k.PrestressLosses.total_with_elastic_shortening,
         "Complete jacking->service loss: the immediate elastic shortening (per `tensioning` /"),
    ],
)
def test_docstring_first_lines(member, first_line):
    assert member.__doc__.splitlines()[0] == first_line
