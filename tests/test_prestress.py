"""PrestressState, Reconciliation, PrestressDecomposition, xi_1 and xi_bond; the isostatic action."""

import math
import re

import pytest

import korval._korval as k
from conftest import requires_plain_allocator

C30 = k.ConcreteMaterial.eurocode(30.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)]


def test_state_reads_zero_past_its_entries_and_grows_on_set():
    state = k.PrestressState(3)
    assert (state.tension(7), state.rho(7), state.xi_1) == (0.0, 0.0, 1.0)
    assert state.set(5, 1200.0, 1.0) is None
    assert [state.tension(i) for i in range(6)] == [0.0] * 5 + [1200.0]
    assert (state.rho(3), state.rho(4), state.rho(5)) == (0.0, 0.0, 1.0)


def test_xi_1_is_carried_by_copies_but_not_set_by_uniform():
    state = k.PrestressState.uniform(2, 1000.0, 0.5)
    assert state.xi_1 == 1.0
    state.set_xi_1(0.5)
    state.set(1, 1100.0, 0.5)
    sup, inf = state.dispersion_bounds()
    assert sup is not inf and sup is not state
    assert (sup.tension(0), sup.tension(1)) == pytest.approx((1100.0, 1210.0), rel=1e-15)
    assert (inf.tension(0), inf.tension(1)) == pytest.approx((900.0, 990.0), rel=1e-15)
    assert sup.xi_1 == inf.xi_1 == state.scaled(2.0).xi_1 == 0.5
    assert sup.rho(1) == 0.5 and state.scaled(2.0).tension(1) == 2200.0
    sup.set(0, 1.0, 1.0)
    assert state.tension(0) == 1000.0 and inf.tension(0) == 900.0


# The entries that set a prestress factor: the overstress participation rho, in [0, 1],
# and the section-wide weight xi_1, in (0, 1]. Above 1 either once scaled the tendons'
# stress gain past what they have (ultimate_bending of a pretensioned T beam +10.9 % at
# rho = 1.5, +43 % at xi_1 = 3; a justification 0.878 at a P effort's rho = 2 against
# 1.068 at rho = 1).
FACTOR_ENTRIES = {
    "PrestressState.uniform": (lambda v: k.PrestressState.uniform(2, 1000.0, v), "rho", "[0, 1]"),
    "PrestressState.set": (lambda v: k.PrestressState(2).set(1, 1000.0, v), "rho", "[0, 1]"),
    "Sollicitation.add_action": (lambda v: k.Sollicitation("d").add_action("P", rho=v, pre_weighted=True), "rho",
                                 "[0, 1]"),
    "PrestressState.set_xi_1": (lambda v: k.PrestressState(2).set_xi_1(v), "xi_1", "(0, 1]"),
}
ABOVE_ONE = math.nextafter(1.0, 2.0)


@pytest.mark.parametrize("entry", FACTOR_ENTRIES)
@pytest.mark.parametrize("value, said", [(-0.5, "-0.5"), (ABOVE_ONE, "1.0000000000000002"), (1.5, "1.5"),
                                         (3.0, "3"), (math.nan, "NaN"), (math.inf, "inf"), (-math.inf, "-inf")])
def test_prestress_factors_outside_their_range_are_refused_at_every_entry(entry, value, said):
    call, name, interval = FACTOR_ENTRIES[entry]
    with pytest.raises(k.KorvalError) as raised:
        call(value)
    assert str(raised.value) == f"unsupported operation: {name} must be a value in {interval}, got {said}"
    assert raised.value.__notes__ == [f"while processing '{name}'"]


@pytest.mark.parametrize("value, said", [(0.0, "0"), (-0.0, "-0"), (-1e-300, "-0." + "0" * 299 + "1")])
def test_a_zero_weight_is_refused_where_a_zero_participation_is_taken(value, said):
    """xi_1 = 0 would drop every tendon's stress gain; rho = 0 says so tendon by tendon (an
    unbonded tendon)."""
    with pytest.raises(k.KorvalError) as raised:
        k.PrestressState(1).set_xi_1(value)
    assert str(raised.value) == f"unsupported operation: xi_1 must be a value in (0, 1], got {said}"
    assert k.PrestressState.uniform(1, 1000.0, 0.0).rho(0) == 0.0


def test_a_refused_factor_changes_nothing():
    state = k.PrestressState.uniform(2, 1000.0, 0.5)
    state.set_xi_1(0.75)
    for change in (lambda: state.set(0, 1200.0, 1.5), lambda: state.set(3, 1200.0, -1.0),
                   lambda: state.set_xi_1(1.5)):
        with pytest.raises(k.KorvalError, match=r"^unsupported operation: (rho|xi_1) must be a value in "):
            change()
    assert [(state.tension(i), state.rho(i)) for i in range(4)] == [(1000.0, 0.5), (1000.0, 0.5), (0.0, 0.0),
                                                                    (0.0, 0.0)]
    assert state.xi_1 == 0.75
    deck = k.Sollicitation("d")
    deck.add_action("G", m_x=-1e8)
    with pytest.raises(k.KorvalError, match=re.escape("unsupported operation: rho must be a value in [0, 1], got 2")):
        deck.add_action("P", rho=2.0)
    assert [c.label for c in deck.combine()] == ["G[fav]", "G[def]"]


def tee_beam():
    """A pretensioned T: web 200 x 750, flange 1200 x 150 on top, two strand layers."""
    section = k.ConcreteSection([(-100, 0), (100, 0), (100, 750), (600, 750), (600, 900), (-600, 900), (-600, 750),
                                 (-100, 750)], k.ConcreteMaterial.eurocode(45))
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0)
    section.add_tendon_array([(-50, 60), (50, 60)], 556.0, strand)
    section.add_tendon_array([(-50, 110), (50, 110)], 417.0, strand)
    return section


def test_the_ends_of_the_ranges_are_taken_and_bound_the_capacity():
    """rho = 1 and xi_1 = 1, the tendons following the section's strain fully, give the largest
    capacity; rho = 0 (or a small xi_1) keeps the tendons near their prestress."""
    section = tee_beam()
    full = section.ultimate_bending(prestress=k.PrestressState.uniform(4, 1100.0, 1.0)).m_rd
    weighted = k.PrestressState.uniform(4, 1100.0, 1.0)
    weighted.set_xi_1(1.0)
    assert section.ultimate_bending(prestress=weighted).m_rd == full
    weighted.set_xi_1(1e-300)
    at_prestress = section.ultimate_bending(prestress=k.PrestressState.uniform(4, 1100.0, 0.0)).m_rd
    assert section.ultimate_bending(prestress=weighted).m_rd == pytest.approx(at_prestress, rel=1e-9)
    assert at_prestress < full
    assert full == pytest.approx(2154e6, rel=5e-4)  # the figure at rho = 1 is kept


@requires_plain_allocator
def test_state_sizes_are_not_capped_but_must_be_obtainable():
    with pytest.raises(MemoryError):
        k.PrestressState(2**62)
    with pytest.raises(MemoryError):
        k.PrestressState.uniform(2**62, 1.0, 1.0)
    with pytest.raises(OverflowError):
        k.PrestressState(-1)


def test_set_at_the_largest_index_is_an_internal_failure():
    state = k.PrestressState(1)
    with pytest.raises(BaseException) as info:
        state.set(2**64 - 1, 1.0, 1.0)
    assert not isinstance(info.value, Exception)
    assert state.tension(0) == 0.0


def test_reconciliation_words():
    k.Reconciliation.return_to_zero("INSTANTANE")
    k.Reconciliation.return_to_zero()
    k.Reconciliation.weighted_law(0.3)
    with pytest.raises(k.KorvalError, match=r'^unknown return variant "later" \(expected \'identique\' or \'instantane\'\)$'):
        k.Reconciliation.return_to_zero("Later")


@pytest.mark.parametrize(
    "kind, pre, high, expected",
    [
        ("Strand", False, False, 0.5),
        ("torons", False, True, 0.25),
        ("smooth", False, False, 0.3),
        ("wire", False, True, 0.15),
        ("indented", True, False, 0.7),
        ("indented_wires", False, False, 0.6),
        ("ribbed", True, True, 0.8),
        ("HA", False, True, 0.35),
    ],
)
def test_xi_bond_table(kind, pre, high, expected):
    assert k.xi_bond(kind, pre_tensioned=pre, high_strength=high) == expected


def test_xi_bond_gaps_and_refusals():
    assert math.isnan(k.xi_bond("smooth", pre_tensioned=True))
    with pytest.raises(k.KorvalError, match=r'^unknown bond kind "rope" \(expected \'smooth\', \'strands\', \'indented\', or \'ribbed\'\)$'):
        k.xi_bond("Rope")


@pytest.mark.parametrize("args, expected", [((0.5, 20, 20), math.sqrt(0.5)), ((1, 40, 10), 1.0),
                                            ((0, 0, 0), 1.0), ((1, 1, 0), 1.0)])
def test_xi_1(args, expected):
    assert k.xi_1(*args) == expected


@pytest.mark.parametrize("args, name", [((-1, 1, 1), "xi"), ((1, -16, 1), "phi_s"), ((1, 1, -12), "phi_p"),
                                        ((math.nan, 1, 1), "xi")])
def test_xi_1_refuses_a_negative_ratio_or_diameter(args, name):
    # A negative ratio once gave the full weight 1.0, as does the NaN of smooth pre-tensioned wires.
    with pytest.raises(k.KorvalError, match=f"^unsupported operation: {name} must be a finite non-negative value"):
        k.xi_1(*args)


def prestressed_section():
    section = k.ConcreteSection(RECT, C30)
    plateau = k.StrandMaterial.eurocode(1640.0, 1860.0)  # horizontal plateau at f_pd
    section.add_tendon(100.0, 50.0, 150.0, plateau)
    section.add_tendon(200.0, 60.0, 150.0, plateau, alpha_y=0.6)  # direction cosine 0.8
    section.add_tendon(150.0, 450.0, 100.0, plateau, bond="unbonded")
    return section


def test_isostatic_action_of_a_state():
    section = prestressed_section()
    f_pd = 1640.0 / 1.15
    state = k.PrestressState(3)
    state.set(0, 1800.0, 1.0)  # above the plateau: capped at f_pd
    state.set(1, 1000.0, 1.0)  # inclined: 0.8 of its force along the member
    n, m_x, m_y = section.prestress_isostatic_action(state)
    inclined = 1000.0 * 150.0 * 0.8
    assert (n, m_x, m_y) == pytest.approx((150.0 * f_pd + inclined, 150.0 * f_pd * 50.0 + inclined * 60.0,
                                           150.0 * f_pd * 100.0 + inclined * 200.0), rel=1e-12)
    # A tendon in the section's plane carries nothing along the member: refused.
    with pytest.raises(k.KorvalError, match=r"^unsupported operation: alpha_y\^2 \+ alpha_z\^2 must be below 1, "
                                            r"got 1 \(alpha_y 0.6, alpha_z 0.8\)$"):
        section.add_tendon(200.0, 60.0, 150.0, k.StrandMaterial.eurocode(1640.0, 1860.0), alpha_y=0.6, alpha_z=0.8)


def test_decomposition_of_a_total_prestress():
    section = prestressed_section()
    state = k.PrestressState.uniform(3, 1000.0, 1.0)
    iso = section.prestress_isostatic_action(state, k.Reconciliation.return_to_zero())
    zero = section.decompose_total_prestress(state, (0.0, 0.0, 0.0))
    assert zero.total == (0.0, 0.0, 0.0) and zero.isostatic == pytest.approx(iso, rel=1e-15)
    assert zero.hyperstatic == pytest.approx(tuple(-v for v in iso), rel=1e-15)
    with pytest.raises(ValueError, match="^expected tuple of length 3, but got tuple of length 2") as info:
        section.decompose_total_prestress(state, (1.0, 2.0))
    assert info.value.__notes__ == ["while processing 'total'"]
    with pytest.raises(TypeError) as info:
        section.decompose_total_prestress(object(), (1.0, 2.0, 3.0))
    assert info.value.__notes__ == ["while processing 'prestress'"]
