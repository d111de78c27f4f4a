"""Crack-control functions of the module (EN 1992 cl. 7.3.2 to 7.3.4) and the exposure classes
of Table 4.1 with their crack-width limits."""

import math

import pytest

import korval._korval as k

NAN = float("nan")
INF = float("inf")


def notes(error):
    return getattr(error, "__notes__", [])


# --- cl. 7.3.2


@pytest.mark.parametrize("h, expected", [
    (0.0, 1.0), (300.0, 1.0), (550.0, 0.825), (600.0, 0.79), (800.0, 0.65), (1e4, 0.65),
])
def test_crack_control_k(h, expected):
    # 1 + (h - 300)(-0.35)/500 gives these doubles exactly at 550 and 600.
    assert k.crack_control_k(h) == expected


def test_crack_control_min_as():
    # Beam 300 x 600 in bending: k_c 0.4, k(600) 0.79, A_ct = b h / 2, f_ct,eff 2.9, sigma_s 500.
    a_ct = 300 * 600 / 2
    assert k.crack_control_min_as(0.4, k.crack_control_k(600), 2.9, a_ct, 500) == pytest.approx(164.952, abs=5e-4)
    # Multiplied left to right, then divided.
    assert k.crack_control_min_as(0.4, 0.79, 2.9, a_ct, 500) == 0.4 * 0.79 * 2.9 * a_ct / 500
    assert k.crack_control_min_as(1.0, 1.0, 2.9, a_ct, 0.0) == 0.0
    assert k.crack_control_min_as(1.0, 1.0, 2.9, a_ct, -10.0) == 0.0
    # NaN once came back as NaN.
    for function, arguments, name in ((k.crack_control_min_as, (1, 1, 1, 1, NAN), "sigma_s"),
                                      (k.crack_control_k, (NAN,), "h")):
        with pytest.raises(k.KorvalError, match=f"^unsupported operation: {name} must be a finite"):
            function(*arguments)


@pytest.mark.parametrize("sigma_s, w_max, limit, ok", [
    (300.0, 0.3, 300.0, True), (300.1, 0.3, 300.0, False), (250.0, 0.2, 200.0, False), (-50.0, 0.3, 300.0, True),
])
def test_simplified_crack(sigma_s, w_max, limit, ok):
    verdict = k.simplified_crack(sigma_s, w_max)
    assert verdict.sigma_s_limit == limit and verdict.ok is ok
    assert verdict.sigma_s == sigma_s
    # A NaN stress once failed quietly; it is refused, as an infinite limit is.
    with pytest.raises(k.KorvalError, match="^unsupported operation: sigma_s must be a finite value, got NaN"):
        k.simplified_crack(NAN, w_max)


# --- cl. 7.3.4 over explicit inputs


def test_crack_width_of_the_stated_beam():
    """300 x 600, C30/37, 4 phi 20 at 50 mm, M = 150 kNm: the hand figures of the cracked
    transformed section (sigma_s 237.77, rho_p,eff 0.033510, c = 50 - 10)."""
    result = k.crack_width(237.77, 40.0, 20.0, 0.033510, 2.8965, 6.0908)
    assert result.s_r_max == pytest.approx(237.46, abs=5e-3)
    assert result.eps_diff == pytest.approx(9.8071e-4, rel=5e-4)
    assert result.w_k == pytest.approx(0.23288, rel=5e-4)
    assert result.ok is True
    assert k.crack_width(237.77, 40.0, 20.0, 0.033510, 2.8965, 6.0908, w_max=0.2).ok is False


def test_crack_width_formula_terms():
    e_s = 200000.0
    # Low stress: the relieved strain falls below 0.6 sigma_s / E_s, which then holds.
    low = k.crack_width(50.0, 30.0, 16.0, 0.02, 2.9, 6.0, e_s=e_s, kt=0.6)
    assert low.eps_diff == 0.6 * 50.0 / e_s
    assert low.s_r_max == 3.4 * 30.0 + 0.17 * 16.0 / 0.02
    assert low.w_k == low.s_r_max * low.eps_diff
    zero = k.crack_width(0.0, 30.0, 16.0, 0.02, 2.9, 6.0)
    assert zero.w_k == 0.0 and zero.ok is True
    # A zero ratio or modulus, which divide, once gave infinities or NaN: refused.
    with pytest.raises(k.KorvalError, match="^unsupported operation: rho_p_eff must be a finite positive value, got 0"):
        k.crack_width(200.0, 30.0, 16.0, 0.0, 2.9, 6.0)
    with pytest.raises(k.KorvalError, match="^unsupported operation: e_s must be a finite positive value, got 0"):
        k.crack_width(200.0, 30.0, 16.0, 0.02, 2.9, 6.0, e_s=0.0)


def test_crack_function_surface():
    assert k.crack_width.__text_signature__ == (
        "(sigma_s, cover, bar_dia, rho_p_eff, f_ct_eff, alpha_e, e_s=200000.0, kt=0.4, w_max=0.3)")
    assert k.crack_width.__doc__ == "Direct EN 1992 crack width (cl. 7.3.4): a standalone helper over explicit inputs."
    assert k.crack_control_k.__doc__.startswith(
        "EN 1992 cl. 7.3.2(2) coefficient `k`: 1.0 for `h<=300`, 0.65 for `h>=800`, linear between")
    assert k.crack_control_min_as.__doc__.startswith("EN 1992 cl. 7.3.2 Eq 7.1 crack-control minimum reinforcement")
    assert "A conservative surrogate for the rigorous `crack_width`" in k.simplified_crack.__doc__
    assert k.CrackWidth.__doc__ == "Crack-width result."
    for cls in (k.CrackWidth, k.SimplifiedCrackVerdict):
        with pytest.raises(TypeError):
            cls()


@pytest.mark.parametrize("call, name", [
    (lambda: k.crack_width(1, 1, 1, 1, 1, "x"), "alpha_e"),
    (lambda: k.crack_width(1, 1, 1, 1, 1, 1, w_max=None), "w_max"),
    (lambda: k.crack_control_k("300"), "h"),
    (lambda: k.simplified_crack(1.0, []), "w_max"),
    (lambda: k.crack_control_min_as(1, 1, 1, "a", 1), "act"),
])
def test_crack_function_argument_notes(call, name):
    with pytest.raises(TypeError) as info:
        call()
    assert notes(info.value) == [f"while processing '{name}'"]


# --- Exposure classes

EXPOSURE_TABLE = [
    ("X0", 0.4, None), ("XC1", 0.4, None), ("XC2", 0.3, "quasi_permanent"), ("XC3", 0.3, "quasi_permanent"),
    ("XC4", 0.3, "quasi_permanent"), ("XD1", 0.3, "frequent"), ("XD2", 0.3, "frequent"), ("XD3", 0.3, "frequent"),
    ("XS1", 0.3, "frequent"), ("XS2", 0.3, "frequent"), ("XS3", 0.3, "frequent"), ("XF1", 0.3, None),
    ("XF2", 0.3, None), ("XF3", 0.3, None), ("XF4", 0.3, None), ("XA1", 0.3, None), ("XA2", 0.3, None),
    ("XA3", 0.3, None),
]


@pytest.mark.parametrize("name, w_max, decompression", EXPOSURE_TABLE)
def test_exposure_classes(name, w_max, decompression):
    for given in (name, name.lower()):
        exposure = k.ExposureClass(given)
        assert repr(exposure) == f"ExposureClass({name})"
        assert exposure.w_max == w_max
        assert exposure.w_max_prestressed == 0.2
        assert exposure.decompression == decompression


@pytest.mark.parametrize("name, shown", [("XC5", "XC5"), (" XC1", " XC1"), ("xq\u00e9", "XQ\u00c9"), ("", "")])
def test_unknown_exposure_class(name, shown):
    with pytest.raises(k.KorvalError) as info:
        k.ExposureClass(name)
    assert str(info.value).startswith(f'unknown exposure class "{shown}" (expected \'X0\', \'XC1\',')


def test_exposure_class_surface():
    assert k.ExposureClass.__doc__.startswith("EN 1992 Table 4.1 exposure class -> crack-width limit + decompression rule.")
    assert k.ExposureClass.__text_signature__ == "(name)"
    assert k.ExposureClass.w_max.__doc__ == (
        "Reinforced-concrete crack-width limit `w_max` (mm), quasi-permanent (Table 7.1N).")
    assert k.ExposureClass.w_max_prestressed.__doc__ == "Bonded-prestressed crack-width limit `w_max` (mm) = 0.2."
    assert k.ExposureClass.decompression.__doc__ == (
        'The decompression SLS combination ("frequent" / "quasi_permanent") or `None`.')
    with pytest.raises(TypeError) as info:
        k.ExposureClass(3)
    assert notes(info.value) == ["while processing 'name'"]
    with pytest.raises(AttributeError):
        k.ExposureClass("XC1").w_max = 1.0
