"""TimeDependent: creep coefficient, shrinkage strain and effective modulus (EN 1992-1-1 Annex B, EN 1992-2 Annex B)."""

import math

import pytest

import korval._korval as k

C30 = k.TimeDependent(30.0, 50.0, 150.0)


def test_constructors_and_notional_size():
    assert k.TimeDependent(30.0).h0 == 200.0
    assert k.TimeDependent.from_area_perimeter(30.0, 70.0, 1.0e5, 1000.0).h0 == 200.0
    assert k.TimeDependent.from_mean_radius(30.0, 70.0, 100.0).h0 == 200.0
    assert k.TimeDependent.from_area_perimeter(30.0, 70.0, 1.0e5, 0.0).h0 == math.inf
    with pytest.raises(TypeError):
        k.TimeDependent()


@pytest.mark.parametrize(
    "model, t, t0, expected",
    [
        (C30, 18250.0, 28.0, 2.4542),
        (k.TimeDependent(40.0, 70.0, 200.0), 10000.0, 7.0, 2.0076),  # alpha factors
        (k.TimeDependent(30.0, 50.0, 150.0, "s"), 18250.0, 7.0, 3.5320),
        (k.TimeDependent(30.0, 50.0, 150.0, "R"), 18250.0, 7.0, 2.8765),
    ],
)
def test_creep_coefficient(model, t, t0, expected):
    assert model.creep_coefficient(t, t0) == pytest.approx(expected, abs=5e-5)


def test_creep_is_continuous_where_the_alpha_factors_start():
    at, past = k.TimeDependent(27.0, 50.0, 150.0), k.TimeDependent(27.0001, 50.0, 150.0)
    assert at.creep_coefficient(18250.0, 28.0) == pytest.approx(2.671626, abs=5e-7)
    assert past.creep_coefficient(18250.0, 28.0) == pytest.approx(2.671618, abs=5e-7)


@pytest.mark.parametrize("silica", ["normal", "with", "without"])
def test_no_creep_before_loading_and_the_effective_modulus(silica):
    model = k.TimeDependent(60.0, silica=silica)
    assert model.creep_coefficient(28.0, 28.0) == 0.0 and model.creep_coefficient(10.0, 28.0) == 0.0
    assert model.e_c_eff(33000.0, 10.0, 28.0) == 33000.0
    phi = model.creep_coefficient(10000.0, 28.0)
    assert model.e_c_eff(33000.0, 10000.0, 28.0, chi=0.8) == pytest.approx(33000.0 / (1.0 + 0.8 * phi), rel=1e-15)


# Total shrinkage of class N in per mille at the end of drying, h0 100 (k_h = 1), less
# the autogenous 2.5 (f_ck - 10) 1e-6: the basic drying strain.
DRYING = {
    20: (0.6164, 0.5816, 0.4872, 0.3032, 0.1684),
    40: (0.4849, 0.4575, 0.3832, 0.2385, 0.1325),
    60: (0.3814, 0.3599, 0.3015, 0.1876, 0.1042),
    90: (0.2661, 0.2511, 0.2103, 0.1309, 0.0727),
}


@pytest.mark.parametrize("f_ck", DRYING)
def test_basic_drying_shrinkage_table(f_ck):
    for rh, expected in zip((20, 40, 60, 80, 90, 100), (*DRYING[f_ck], 0.0)):
        model = k.TimeDependent(f_ck, rh, 100.0)
        drying = model.shrinkage(1.0e12, 7.0) - 2.5 * (f_ck - 10.0) * 1e-6
        assert drying * 1e3 == pytest.approx(expected, abs=5e-5)


@pytest.mark.parametrize("cement, expected", [("S", 0.3869), ("N", 0.4822), ("R", 0.6679)])
def test_basic_drying_shrinkage_by_cement_class(cement, expected):
    model = k.TimeDependent(30.0, 50.0, 100.0, cement)
    assert (model.shrinkage(1.0e12, 7.0) - 5.0e-5) * 1e3 == pytest.approx(expected, abs=5e-5)


def test_total_shrinkage_and_its_parts():
    assert C30.shrinkage(18250.0, 7.0) == pytest.approx(4.9428e-4, rel=5e-5)
    # Before drying starts only the autogenous strain acts, none at or below C10.
    assert C30.shrinkage(7.0, 7.0) == pytest.approx(5.0e-5 * (1.0 - math.exp(-0.2 * math.sqrt(7.0))), rel=1e-12)
    assert k.TimeDependent(10.0).shrinkage(1000.0, 2000.0) == 0.0


@pytest.mark.parametrize(
    "model",
    [C30, k.TimeDependent(40.0, 70.0, 200.0, "R"), k.TimeDependent(60.0, silica="with"),
     k.TimeDependent(60.0, silica="without")],
)
def test_a_late_finite_age_takes_the_final_values(model):
    """At 1e300 days each development law of t - t0 has rounded to its final value 1:
    the long term is a late finite age, an infinite one being refused."""
    phi = model.creep_coefficient(1e300, 28.0)
    assert math.isfinite(phi) and phi > model.creep_coefficient(36500.0, 28.0) > 0.0
    eps = model.shrinkage(1e300, 7.0)
    assert math.isfinite(eps) and eps == model.shrinkage(1e300, 1e3)
    assert model.e_c_eff(33000.0, 1e300, 28.0, chi=0.8) == 33000.0 / (0.8 * phi + 1.0)
    assert model.creep_coefficient(1e300, 1e300) == 0.0


def test_final_creep_and_shrinkage_by_hand():
    # phi_RH beta(f_cm) beta(t0) and eps_ca + k_h eps_cd,0 of the reference case.
    assert C30.creep_coefficient(1e300, 28.0) == pytest.approx(1.8576 * 2.7253 * 0.48845, rel=1e-4)
    assert C30.shrinkage(1e300, 7.0) == pytest.approx(5.0e-5 + 0.925 * 4.8224e-4, rel=1e-4)
    # A member of infinite notional size never dries: only the autogenous strain.
    sealed = k.TimeDependent.from_area_perimeter(30.0, 50.0, 1.0e5, 0.0)
    assert sealed.shrinkage(1e300, 7.0) == pytest.approx(5.0e-5, rel=1e-15)


# Every age of the model's queries; ages of infinity once gave the final values, and
# t = t0 = inf gave the creep of a zero period.
AGES = [
    ("creep_coefficient", "t", lambda v: C30.creep_coefficient(v, 28.0)),
    ("creep_coefficient", "t0", lambda v: C30.creep_coefficient(1000.0, v)),
    ("creep_coefficient at t = t0", "t", lambda v: C30.creep_coefficient(v, v)),
    ("shrinkage", "t", lambda v: C30.shrinkage(v, 7.0)),
    ("shrinkage", "ts", lambda v: C30.shrinkage(1000.0, v)),
    ("e_c_eff", "t", lambda v: C30.e_c_eff(33000.0, v, 28.0)),
    ("e_c_eff", "t0", lambda v: C30.e_c_eff(33000.0, 1000.0, v)),
]


@pytest.mark.parametrize("value, said", [(math.inf, "inf"), (-math.inf, "-inf"), (math.nan, "NaN"), (-1.0, "-1")],
                         ids=["inf", "-inf", "nan", "negative"])
@pytest.mark.parametrize("entry, name, call", AGES, ids=[f"{e} {n}" for e, n, _ in AGES])
def test_ages_must_be_finite_and_not_negative(entry, name, call, value, said):
    with pytest.raises(k.KorvalError) as info:
        call(value)
    assert str(info.value) == f"unsupported operation: {name} must be a finite non-negative value, got {said}"


@pytest.mark.parametrize("h0, k_h", [(150.0, 0.925), (200.0, 0.85), (250.0, 0.8), (400.0, 0.725), (600.0, 0.70)])
def test_k_h(h0, k_h):
    # Drying part at the end of drying, over that of h0 100 (k_h = 1).
    ref = k.TimeDependent(30.0, 50.0, 100.0).shrinkage(1.0e14, 7.0) - 5.0e-5
    part = k.TimeDependent(30.0, 50.0, h0).shrinkage(1.0e14, 7.0) - 5.0e-5
    assert part / ref == pytest.approx(k_h, rel=1e-6)


def test_silica_fume_autogenous_shrinkage_below_c20():
    weak = k.TimeDependent(15.0, 50.0, 150.0, silica="with")
    assert weak.shrinkage(10.0, 10.0) == 0.0
    assert weak.shrinkage(100.0, 100.0) == pytest.approx((2.8 - 1.1 * math.exp(-100.0 / 96.0)) * -5.0e-6, rel=1e-12)


def test_the_word_silica_selects_the_silica_fume_model():
    word = k.TimeDependent(60.0, silica="silica").creep_coefficient(1000.0, 28.0)
    assert word == k.TimeDependent(60.0, silica="AVEC").creep_coefficient(1000.0, 28.0)
    assert word != k.TimeDependent(60.0).creep_coefficient(1000.0, 28.0)
    assert word != k.TimeDependent(60.0, silica="sans").creep_coefficient(1000.0, 28.0)


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"cement": "x"}, 'unknown cement class "X" (expected \'S\', \'N\', or \'R\')'),
        ({"silica": "Maybe"}, "unknown silica-fume model \"maybe\" (expected 'normal', 'with', or 'without')"),
    ],
)
def test_words_are_refused(kwargs, message):
    with pytest.raises(k.KorvalError) as info:
        k.TimeDependent(30.0, **kwargs)
    assert str(info.value) == message


@pytest.mark.parametrize(
    "member, first_line",
    [
        (k.TimeDependent, "EN 1992 time-dependent model (creep / shrinkage / effective modulus)."),
        (k.TimeDependent.from_area_perimeter,
         "From the concrete area `A_c` (mm^2) and drying perimeter `u` (mm): `h0 = 2 A_c / u`."),
        (k.TimeDependent.creep_coefficient, "Creep coefficient phi(t, t0) (days)."),
        (k.TimeDependent.shrinkage, "Total shrinkage strain eps_cs(t, ts) (positive magnitude)."),
        (k.TimeDependent.e_c_eff, "Effective modulus E_c,eff = E_cm / (1 + chi phi)."),
    ],
)
def test_docstring_first_lines(member, first_line):
    assert member.__doc__.splitlines()[0] == first_line
