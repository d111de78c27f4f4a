"""Sollicitation decks, their combinations and sizing targets: the grouping, gate, factor and
label rules, the EN 1990 set reached through overrides, messages and borrows."""

import math

import pytest
from hypothesis import given, settings, strategies as st

import korval._korval as k

G_K = -1e8  # sagging 100 kNm as m_x (N mm)
Q_K = -5e7  # 50 kNm
G_DEF_ELU = 1.35 * 1.05  # the double 1.4175000000000002


def notes(error):
    return getattr(error, "__notes__", [])


def deck(*efforts, overrides=(), name="deck"):
    """A deck from (nature, m_x, keyword arguments) efforts and (limit state, nature, fav, def) overrides."""
    made = k.Sollicitation(name)
    for nature, m_x, extra in efforts:
        made.add_action(nature, m_x=m_x, **extra)
    for override in overrides:
        made.set_ponderation(*override)
    return made


def summary(made):
    return [(c.label, c.m_x) for c in made.combine()]


def assert_rows(rows, expected):
    """Labels (and any text) exactly, numbers to rounding."""
    assert len(rows) == len(expected), rows
    for row, wanted in zip(rows, expected):
        assert [x for x in row if isinstance(x, str)] == [x for x in wanted if isinstance(x, str)], row
        assert [x for x in row if not isinstance(x, str)] == pytest.approx(
            [x for x in wanted if not isinstance(x, str)], rel=1e-14), row


# --- EN 1990 Table A1.2(B), Eq. 6.10, reached through overrides; the Part's own defaults otherwise.


def test_en1990_ultimate_set_through_overrides():
    made = deck(("G", G_K, {}), ("Q", Q_K, {}), overrides=[("elu", "G", 1.0, 1.35), ("elu", "Q", 0.0, 1.5)])
    combos = made.combine()
    assert [c.label for c in combos] == ["G[fav]", "G[fav]+Q", "G[def]", "G[def]+Q"]
    assert [c.m_x / 1e6 for c in combos] == pytest.approx([-100, -175, -135, -210], rel=1e-15)
    assert all(c.limit_state == "elu_durable" and c.situation == "service" for c in combos)


def test_default_ultimate_factors():
    combos = deck(("G", G_K, {}), ("Q", Q_K, {})).combine()
    assert G_DEF_ELU == 1.4175000000000002
    assert [c.m_x for c in combos] == [0.95 * G_K, 0.95 * G_K + 1.35 * Q_K, G_DEF_ELU * G_K, G_DEF_ELU * G_K + 1.35 * Q_K]


def test_characteristic_and_quasi_permanent_service_decks():
    char = deck(("G", G_K, {"limit_state": "els_char"}), ("Q", Q_K, {"limit_state": "els_char"}),
                overrides=[("els_char", "G", 1, 1)])
    assert summary(char) == [("G", -1e8), ("G+Q", -1.5e8)]
    psi_2 = 0.3
    qp = deck(("G", G_K, {"limit_state": "els_qp"}),
              ("Q", psi_2 * Q_K, {"limit_state": "els_qp", "pre_weighted": True}),
              overrides=[("els_qp", "G", 1, 1)])
    assert summary(qp) == [("G", -1e8), ("G+Q", -1e8 + psi_2 * Q_K)]


# --- The rule's edge cases, one table: (efforts, overrides, expected (label, m_x) list).

ELS = {"limit_state": "els_char"}
ACC = {"limit_state": "elu_accidentel", "situation": "accidentelle"}
COMBINATION_CASES = {
    "empty deck": ([], [], []),
    "all groups skipped, no G needed": ([("Q", 1.0, {"situation": "accidentelle"})], [], []),
    "seisme with elu_accidentel is combined": (
        [("G", 10.0, {"situation": "seisme", "limit_state": "elu_acc"})], [], [("G", 10.0)]),
    "seisme at els_qp is skipped": ([("G", 10.0, {"situation": "seisme", "limit_state": "els_qp"})], [], []),
    "construction at elu_accidentel is skipped": (
        [("G", 10.0, {"situation": "construction", "limit_state": "elu_accidentel"})], [], []),
    "service G: both variants": ([("G", 100.0, ELS)], [], [("G[fav]", 95.0), ("G[def]", 105.0)]),
    "pre-weighted G: one variant, unchanged": (
        [("G", 100.0, {"pre_weighted": True, "label": "dead"})], [], [("dead", 100.0)]),
    "equal override factors: one variant": ([("G", 100.0, {})], [("elu", "G", 1.2, 1.2)], [("G", 120.0)]),
    "a repeated key replaces the override": (
        [("G", 100.0, {})], [("elu", "G", 1.2, 1.2), ("elu", "G", 2.0, 2.0)], [("G", 200.0)]),
    "an override of another limit state is a separate entry": (
        [("G", 100.0, {})], [("elu", "G", 1.2, 1.2), ("elu_accidentel", "G", 3.0, 3.0)], [("G", 120.0)]),
    "Q override of 0 leaves the Q out": (
        [("G", 100.0, ELS), ("Q", 50.0, ELS)], [("els_char", "Q", 0.0, 0.0)], [("G[fav]", 95.0), ("G[def]", 105.0)]),
    "a pre-weighted Q ignores an override of 0": (
        [("G", 100.0, ELS), ("Q", 50.0, {**ELS, "pre_weighted": True})], [("els_char", "G", 1, 1), ("els_char", "Q", 0, 0)],
        [("G", 100.0), ("G+Q", 150.0)]),
    "one Q per combination": (
        [("G", 100.0, ELS), ("Q", 10.0, {**ELS, "label": "Q1"}), ("Q", 20.0, {**ELS, "label": "Q2"})],
        [("els_char", "G", 1, 1)], [("G", 100.0), ("G+Q1", 110.0), ("G+Q2", 120.0)]),
    "one P per base": (
        [("G", 100.0, ELS), ("P", 10.0, {**ELS, "label": "P1"}), ("P", 20.0, {**ELS, "label": "P2"})],
        [("els_char", "G", 1, 1), ("els_char", "P", 1, 1)], [("G+P1", 110.0), ("G+P2", 120.0)]),
    "accidental ultimate factors are all 1": (
        [("G", 100.0, ACC), ("P", 10.0, ACC), ("Q", 1.0, ACC)], [], [("G+P", 110.0), ("G+P+Q", 111.0)]),
    "cracked and uncracked states are two groups": (
        [("G", 100.0, ELS), ("G", 100.0, {"limit_state": "els_char_non_fissure", "label": "Gnf"})],
        [("els_char", "G", 1, 1)], [("G", 100.0), ("Gnf[fav]", 95.0), ("Gnf[def]", 105.0)]),
    "groups keep first-met order": (
        [("G", 1.0, ELS), ("G", 2.0, {"label": "U"}), ("Q", 3.0, ELS)],
        [("els_char", "G", 1, 1), ("elu", "G", 1, 1)], [("G", 1.0), ("G+Q", 4.0), ("U", 2.0)]),
}


@pytest.mark.parametrize("efforts, overrides, expected", COMBINATION_CASES.values(), ids=COMBINATION_CASES.keys())
def test_combination_rule(efforts, overrides, expected):
    assert_rows(summary(deck(*efforts, overrides=overrides)), expected)


def test_prestress_group_labels_factors_and_rho():
    made = deck(("G", 100.0, {}), ("P", 10.0, {"rho": 0.7}), ("Q", 1.0, {"rho": 0.9}))
    made.add_action("G", m_x=5.0, limit_state="els_char", rho=0.5)
    combos = made.combine()
    assert_rows([(c.label, c.m_x, c.rho) for c in combos], [
        ("G[fav]+P", 95.0 + 10.0, 0.7), ("G[fav]+P+Q", 95.0 + 10.0 + 1.35, 0.7),
        ("G[def]+P", 100.0 * G_DEF_ELU + 10.0, 0.7), ("G[def]+P+Q", 100.0 * G_DEF_ELU + 10.0 + 1.35, 0.7),
        ("G[fav]", 4.75, 0.0), ("G[def]", 5.25, 0.0)])
    # The P's rho is taken whatever its factor.
    made.set_ponderation("elu", "P", 0.5, 2.0)
    assert {c.rho for c in made.combine()[:8]} == {0.7}
    assert [c.label for c in made.combine()[:3]] == ["G[fav]+P[fav]", "G[fav]+P[fav]+Q", "G[fav]+P[def]"]


def test_combination_attributes_and_sizing_targets():
    made = k.Sollicitation("d")
    made.add_action("G", n=1.0, m_x=2.0, m_y=3.0, pre_weighted=True, label="g1", limit_state="els_freq_nf",
                    situation="temps_infini")
    (combo,) = made.combine()
    assert combo.target == (1.0, 3.0, 2.0)
    assert (combo.n, combo.m_x, combo.m_y, combo.moment) == (1.0, 2.0, 3.0, math.hypot(2, 3))
    assert (combo.label, combo.rho, combo.situation, combo.limit_state) == ("g1", 0.0, "infinie",
                                                                            "els_frequent_non_fissure")
    for target in (combo.sizing_target(), made.sizing_targets()[0]):
        assert isinstance(target, k.SizingTarget)
        assert (target.name, target.n, target.m_x, target.m_y) == ("g1", 1.0, 2.0, 3.0)
    with pytest.raises(TypeError):
        k.CombinedAction()


def test_sizing_target_constructor():
    target = k.SizingTarget("t", m_x=2.0, m_y=3.0)
    assert (target.name, target.n, target.m_x, target.m_y) == ("t", 0.0, 2.0, 3.0)
    assert k.SizingTarget.__text_signature__ == "(name, n=0.0, m_x=0.0, m_y=0.0)"
    with pytest.raises(TypeError) as info:
        k.SizingTarget("t", m_x="2")
    assert notes(info.value) == ["while processing 'm_x'"]


@pytest.mark.parametrize("words, name", [
    (["service", "mise_en_service", "Exploitation_Service"], "service"),
    (["infinie", "temps_infini", "EXPLOITATION_INFINIE"], "infinie"),
    (["construction"], "construction"),
    (["accident", "accidentelle"], "accidentelle"),
    (["seisme", "Seismic"], "seisme"),
])
def test_situation_words(words, name):
    for word in words:
        made = deck(("G", 1.0, {"situation": word, "limit_state": "elu_acc" if name in ("accidentelle", "seisme")
                                else "elu", "pre_weighted": True}))
        assert [c.situation for c in made.combine()] == [name], word


# --- Failures: nothing appended, nothing created.


def test_missing_permanent_effort_names_the_deck():
    made = deck(("G", 1.0, ELS), ("Q", 1.0, {}), name="pont")
    with pytest.raises(k.KorvalError) as info:
        made.combine()
    assert str(info.value) == ("unsupported operation: sollicitation 'pont': at least one permanent (G) effort is "
                               "required per (situation, limit-state) group")
    with pytest.raises(k.KorvalError):
        made.sizing_targets()
    assert len(deck(("G", 1.0, ELS)).combine()) == 2


@pytest.mark.parametrize("arguments, message", [
    ({"nature": "X"}, "unknown action nature 'x' (expected 'G', 'P', or 'Q')"),
    ({"situation": "Durable"}, "unknown situation 'durable' (expected 'service', 'infinie', 'construction', "
                               "'accidentelle', or 'seisme')"),
    ({"limit_state": "ELS_Rare_NF"}, "unknown limit state 'els_rare' (expected e.g. 'elu', 'elu_accidentel', "
                                     "'els_char', 'els_freq', 'els_qp', optionally suffixed '_non_fissure')"),
    # The nature is read first, then the situation, then the limit state.
    ({"nature": "X", "situation": "durable", "limit_state": "y"}, "unknown action nature 'x' (expected 'G', 'P', "
                                                                  "or 'Q')"),
])
def test_add_action_refuses_unknown_words(arguments, message):
    made = k.Sollicitation("d")
    with pytest.raises(k.KorvalError) as info:
        made.add_action(**{"nature": "G", **arguments})
    assert str(info.value) == message
    assert made.combine() == []


def test_set_ponderation_and_constructor_messages():
    made = deck(("G", 100.0, {}))
    with pytest.raises(k.KorvalError, match="^unknown limit state 'x'"):
        made.set_ponderation("x", "nope", 1.0, 1.0)
    with pytest.raises(k.KorvalError, match="^unknown action nature 'nope'"):
        made.set_ponderation("elu", "nope", 1.0, 1.0)
    assert len(made.combine()) == 2
    # A negative factor is refused, naming it; 0 leaves the action out.
    for favorable, defavorable, name in ((-1.0, 1.0, "favorable"), (1.0, -1.0, "defavorable")):
        with pytest.raises(k.KorvalError, match=f"^unsupported operation: {name} must be a finite non-negative"):
            made.set_ponderation("elu", "G", favorable, defavorable)
    made.set_ponderation("elu", "G", 0.0, 0.0)
    assert summary(made) == [("G", 0.0)]
    with pytest.raises(k.KorvalError) as info:
        k.Sollicitation("d", frame="Local")
    assert str(info.value) == "unknown effort frame 'local' (expected 'brut', 'geometrique', or 'section')"


def test_constructor_and_attributes():
    made = k.Sollicitation("d", "poutre 1", "Drawing")
    assert (made.name, made.section) == ("d", "poutre 1")
    assert k.Sollicitation("e").section is None
    assert k.Sollicitation.__text_signature__ == '(name, section=None, frame="brut")'
    assert k.Sollicitation.add_action.__text_signature__ == (
        '($self, nature, n=0.0, m_x=0.0, m_y=0.0, situation="service", limit_state="elu", rho=0.0, '
        'pre_weighted=False, label="")')
    with pytest.raises(TypeError) as info:
        k.Sollicitation("d", section=1)
    assert notes(info.value) == ["while processing 'section'"]
    with pytest.raises(TypeError) as info:
        made.add_action("G", pre_weighted=1)
    assert notes(info.value) == ["while processing 'pre_weighted'"]


# --- Borrows: a mutation takes the deck before its arguments are converted.


class Reentrant:
    """A float whose conversion calls back into the deck."""

    def __init__(self, action):
        self.action = action

    def __float__(self):
        self.action()
        return 1.0


@pytest.mark.parametrize("nested, message", [
    (lambda d: d.combine(), "Already mutably borrowed"),
    (lambda d: d.sizing_targets(), "Already mutably borrowed"),
    (lambda d: d.name, "Already mutably borrowed"),
    (lambda d: d.add_action("G"), "Already borrowed"),
    (lambda d: d.set_ponderation("elu", "G", 1, 1), "Already borrowed"),
])
def test_mutation_holds_the_deck_during_conversion(nested, message):
    made = k.Sollicitation("d")
    with pytest.raises(RuntimeError) as info:
        made.add_action("G", n=Reentrant(lambda: nested(made)))
    assert str(info.value) == message and notes(info.value) == ["while processing 'n'"]
    with pytest.raises(RuntimeError, match=f"^{message}"):
        made.set_ponderation("elu", "G", Reentrant(lambda: nested(made)), 1.0)
    assert made.combine() == [] and made.name == "d"


# --- Counting rule over random decks

FACTOR = st.sampled_from([0.0, 0.9, 1.0, 1.35])
LIMIT_NAMES = {"elu": "elu_durable", "els_char": "els_caracteristique", "els_qp_nf": "els_qp_non_fissure"}
EFFORT = st.tuples(st.sampled_from(["G", "P", "Q"]), st.sampled_from(["elu", "els_char", "els_qp_nf"]),
                   st.booleans(), st.integers(-5, 5))


@settings(max_examples=150, deadline=None)
@given(efforts=st.lists(EFFORT, max_size=9), overrides=st.lists(
    st.tuples(st.sampled_from(["elu", "els_char", "els_qp_nf"]), st.sampled_from(["G", "P", "Q"]), FACTOR, FACTOR),
    max_size=4))
def test_combination_count_and_composition(efforts, overrides):
    """Per group: (G variants) x (P variants, or 1) x (1 + Q kept); each combination starts with
    one G, holds one P when its group has any, and at most one Q."""
    made = k.Sollicitation("random")
    for i, (nature, state, pre_weighted, m) in enumerate(efforts):
        made.add_action(nature, m_x=float(m), limit_state=state, pre_weighted=pre_weighted, label=f"{nature}{i}")
    table = {}
    for state, nature, fav, unfav in overrides:
        made.set_ponderation(state, nature, fav, unfav)
        table[(state, nature)] = (fav, unfav)

    def variants(state, nature, pre_weighted):
        if pre_weighted:
            return 1
        fav, unfav = table.get((state, nature), (0.95, 1.05) if nature == "G" else (0.9, 1.1) if state != "elu"
                                else (1.0, 1.0))
        return 1 if abs(fav - unfav) < 1e-12 else 2

    expected = 0
    groups = []
    for _, state, _, _ in efforts:
        if state not in groups:
            groups.append(state)
    missing_g = False
    for state in groups:
        members = [e for e in efforts if e[1] == state]
        g = sum(variants(state, "G", pw) for n, _, pw, _ in members if n == "G")
        p = sum(variants(state, "P", pw) for n, _, pw, _ in members if n == "P") or 1
        q = sum(1 for n, _, pw, _ in members if n == "Q" and (pw or table.get((state, "Q"), (0, 1))[1] != 0.0))
        missing_g = missing_g or g == 0
        expected += g * p * (1 + q)
    if missing_g:
        with pytest.raises(k.KorvalError):
            made.combine()
        return
    combos = made.combine()
    assert len(combos) == expected
    for combo in combos:
        parts = combo.label.split("+")
        natures = [part[0] for part in parts]
        assert natures[0] == "G" and natures.count("G") == 1 and natures.count("Q") <= 1
        has_p = any(e[0] == "P" for e in efforts if LIMIT_NAMES[e[1]] == combo.limit_state)
        assert natures.count("P") == (1 if has_p else 0)
