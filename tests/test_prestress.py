"""PrestressState, Reconciliation, PrestressDecomposition, xi_1 and xi_bond; the isostatic action."""

import math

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
