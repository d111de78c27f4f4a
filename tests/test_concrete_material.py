"""ConcreteMaterial and PiecewiseCubic: EN 1992 grades, laws, modifiers, messages and the
binding surface (signatures, docstrings, subclassing)."""

import gc
import inspect
import math

import pytest

import korval._korval as k

CM = k.ConcreteMaterial
INF = float("inf")
NAN = float("nan")

# The parabola-rectangle law of eurocode(30) written as a user curve: its expansion
# sigma = 20000 eps + 5e6 eps^2 on [-0.002, 0], the plateau before it, nothing in tension.
PARABOLA_BREAKS = [-0.0035, -0.002, 0.0, 0.001]
PARABOLA_COEFFS = [(-20.0, 0.0, 0.0, 0.0), (0.0, 20000.0, 5e6, 0.0), (0.0, 0.0, 0.0, 0.0)]


def notes(error):
    return getattr(error, "__notes__", [])


# (f_ck, attribute, expected, absolute tolerance): the figures of EN 1992-1-1 Table 3.1 to the
# digits quoted. eps_c1 of grade 30 is 0.7 * 38^0.31 / 1000 = 0.00216188.
GRADE_FIGURES = [
    (30, "f_cm", 38.0, 0), (30, "f_cd", 20.0, 0), (30, "f_ctm", 2.8965, 5e-5),
    (30, "e_cm", 32836.57, 5e-3), (30, "e_cd", 27363.81, 5e-3), (30, "eps_c1", 0.0021619, 5e-8),
    (30, "k_sargin", 3.1058, 5e-5), (30, "eps_c2", 0.002, 0), (30, "eps_cu2", 0.0035, 0), (30, "n", 2.0, 0),
    (30, "eps_cu1", 0.0035, 0), (30, "eps_c3", 0.00175, 0), (30, "eps_cu3", 0.0035, 0),
    (70, "f_cd", 46.667, 5e-4), (70, "f_ctm", 4.6105, 5e-5), (70, "e_cm", 40742.82, 5e-3),
    (70, "eps_c2", 0.0024159, 5e-8), (70, "eps_cu2", 0.002656, 5e-7), (70, "n", 1.43744, 5e-6),
    (70, "eps_c1", 0.0027018, 5e-8), (70, "eps_cu1", 0.0028432, 5e-8), (70, "eps_c3", 0.002025, 5e-7),
    (70, "eps_cu3", 0.002656, 5e-7),
    (90, "eps_cu2", 0.0026, 1e-15), (90, "n", 1.4, 1e-15), (90, "eps_cu1", 0.0028, 1e-15),
    (90, "eps_c1", 0.0028, 0),  # capped at 2.8 per mille
    # f_ck = 50 still takes the normal-strength branch.
    (50, "eps_c2", 0.002, 0), (50, "eps_cu2", 0.0035, 0), (50, "n", 2.0, 0), (50, "f_ctm", 0.3 * 50 ** (2 / 3), 1e-12),
]


@pytest.mark.parametrize("f_ck, name, expected, tol", GRADE_FIGURES)
def test_eurocode_grades(f_ck, name, expected, tol):
    assert getattr(CM.eurocode(f_ck), name) == pytest.approx(expected, abs=tol)


def test_block_factors_of_high_strength_grades_reach_the_law():
    # lambda and eta have no getter: they show in the block law (lambda 0.75, eta 0.9 at 70).
    block = CM.eurocode(70, law="block")
    threshold = 0.25 * block.eps_cu2
    assert block.stress(-threshold * 1.0001) == pytest.approx(-0.9 * block.f_cd)
    assert block.stress(-threshold * 0.9999) == 0.0
    assert CM.eurocode(90, law="block").stress(-0.0026) == pytest.approx(-0.8 * 90 / 1.5)


def test_eurocode_applies_the_formulas_from_the_lowest_grade():
    # The lowest grade takes the formulas; zero and NaN once gave f_cd 0 and NaN,
    # a material every later analysis failed on without naming it.
    weak = CM.eurocode(12.0)
    assert weak.f_cd == 12.0 / 1.5 and weak.f_cm == 20.0
    for f_ck, shown in ((0.0, "0"), (NAN, "NaN")):
        with pytest.raises(k.KorvalError, match=f"^unsupported operation: f_ck must be a finite positive value, got {shown}\n"):
            CM.eurocode(f_ck)


@pytest.mark.parametrize(
    "eps, stress, tangent",
    [(0.001, 0.0, 0.0), (0.0, 0.0, 20000.0), (-0.001, -15.0, 10000.0), (-0.002, -20.0, 0.0), (-0.01, -20.0, 0.0)],
)
def test_parabola_rectangle(eps, stress, tangent):
    concrete = CM.eurocode(30)
    assert concrete.stress(eps) == pytest.approx(stress, abs=1e-12)
    assert concrete.tangent(eps) == pytest.approx(tangent, abs=1e-9)


@pytest.mark.parametrize(
    "law, eps, stress",
    [
        ("block", -0.0007, -20.0), ("block", -0.00069, 0.0),
        ("sargin", -0.007, None),  # held at its value at eps_cu1
        ("bilinear", -0.00175, -20.0), ("bilinear", -0.000875, -10.0),
        ("service", 0.0001, 32836.56803133079 * 0.0001), ("cracked", 0.0001, 0.0),
        ("cracked", -0.0001, -32836.56803133079 * 0.0001),
    ],
)
def test_law_words_select_the_law(law, eps, stress):
    concrete = CM.eurocode(30, law=law)
    if stress is None:
        stress = concrete.stress(-concrete.eps_cu1)
    assert concrete.stress(eps) == pytest.approx(stress, abs=1e-12)


def test_unknown_law_word():
    with pytest.raises(k.KorvalError) as info:
        CM.eurocode(30, law="Parabolic")
    assert str(info.value) == ('unknown concrete law "parabolic" '
                               "(expected 'parabola', 'block', 'sargin', 'bilinear', 'service', or 'cracked')")
    assert CM.eurocode(30, law="Parabola_Rectangle").tangent(0.0) == 20000.0


def test_creep_gives_a_linear_service_law():
    crept = CM.eurocode(30).with_creep(2.0)
    assert crept.e_cm == pytest.approx(10945.52, abs=5e-3)
    assert crept.stress(-0.001) == pytest.approx(-10.9455, abs=5e-5)
    assert crept.stress(0.001) == pytest.approx(10.9455, abs=5e-5)  # tension carried
    assert crept.tangent(0.5) == crept.e_cm
    # The 28-day modulus is recomputed from f_cm, not read from e_cm.
    assert crept.e_cm_28() == pytest.approx(32836.57, abs=5e-3)
    assert crept.f_cd == 20.0 and crept.e_cd == CM.eurocode(30).e_cd


def test_confinement():
    base = CM.eurocode(30)
    same = base.with_confinement(0.0)
    assert (same.f_cd, same.eps_c2, same.eps_cu2) == (base.f_cd, base.eps_c2, base.eps_cu2)
    confined = base.with_confinement(3.0)  # 0.1 f_ck: r = 1.125 + 2.5 * 0.1 = 1.375
    assert confined.f_cd == pytest.approx(20.0 * 1.375)
    assert confined.eps_c2 == pytest.approx(0.002 * 1.890625)
    assert confined.eps_cu2 == pytest.approx(0.0035 + 0.2 * 0.1)
    assert confined.f_ck == 30.0 and confined.k_sargin == base.k_sargin
    assert base.with_confinement(1.0).f_cd == pytest.approx(20.0 * (1 + 5 / 30))  # below 0.05 f_ck


def test_confinement_of_a_user_concrete():
    # f_ck is 0 for a user concrete: no confinement must not spread 0 / 0 through the limits.
    user = CM.specifique(k.PiecewiseCubic(PARABOLA_BREAKS, PARABOLA_COEFFS, -0.0035, 0.001))
    same = user.with_confinement(0.0)
    assert (same.f_cd, same.eps_c2, same.eps_cu2) == (user.f_cd, user.eps_c2, user.eps_cu2)


@pytest.mark.parametrize("law", ["parabola", "block", "sargin", "bilinear", "service", "cracked"])
def test_nan_strain_is_refused(law):
    # Once a NaN stress and tangent; an infinite strain keeps the law's limit.
    concrete = CM.eurocode(30, law=law)
    for evaluate in (concrete.stress, concrete.tangent):
        with pytest.raises(k.KorvalError, match="^unsupported operation: eps must be a number, got NaN"):
            evaluate(NAN)
        assert not math.isnan(evaluate(INF)) and not math.isnan(evaluate(-INF))


def test_moduli_with_age():
    concrete = CM.eurocode(30)
    e28 = concrete.e_cm_28()
    assert CM.beta_cc(0.25, 28) == 1.0
    assert CM.beta_cc(0.25, INF) == pytest.approx(math.exp(0.25))
    assert CM.beta_cc(0.25, 0.1) == CM.beta_cc(0.25, 0.5)
    with pytest.raises(k.KorvalError, match="^unsupported operation: t must be a non-negative value"):
        CM.beta_cc(0.25, NAN)  # once taken as half a day
    assert CM.beta_cc(0.2, 7) < 1.0
    assert concrete.aged_modulus(0.25, 28) == pytest.approx(e28)
    assert concrete.aged_modulus(0.25, INF) == pytest.approx(math.exp(0.3 * 0.25) * e28)
    assert concrete.creep_ponderation_modulus(0.0, pond=1.0) == concrete.aged_modulus(0.25, INF)
    # Without t the fully aged modulus is used; a given t is taken at least as 0.5 day.
    phi = 2.0
    expected = 0.75 / (phi / (1.05 * e28) + 1 / concrete.aged_modulus(0.25, 10)) + 0.25 * concrete.aged_modulus(0.25, 10)
    assert concrete.creep_ponderation_modulus(phi, t=10) == pytest.approx(expected)
    assert concrete.creep_ponderation_modulus(phi, 0.25, 0.25, INF) == concrete.creep_ponderation_modulus(phi)
    weighted = concrete.with_creep_ponderation(phi, t=10)
    assert weighted.e_cm == concrete.creep_ponderation_modulus(phi, t=10)
    assert weighted.stress(0.001) == pytest.approx(weighted.e_cm * 0.001)
    assert concrete.with_aged_modulus(0.25, 7).e_cm == concrete.aged_modulus(0.25, 7)
    assert concrete.with_modular_ratio(15).modular_ratio() == pytest.approx(15.0)
    assert concrete.modular_ratio(e_ref=210000.0) == pytest.approx(210000.0 / concrete.e_cm)
    with pytest.raises(k.KorvalError, match="^unsupported operation: n must be a finite positive value, got 0\n"):
        concrete.with_modular_ratio(0)  # an infinite modulus


def test_t_defaults_to_ellipsis():
    for method in (CM.creep_ponderation_modulus, CM.with_creep_ponderation):
        assert method.__text_signature__ == "($self, phi, pond=0.25, s=0.25, t=...)"
        parameter = inspect.signature(method).parameters["t"]
        assert parameter.default is Ellipsis
        assert str(parameter) == "t=Ellipsis"
    concrete = CM.eurocode(30)
    assert concrete.creep_ponderation_modulus(1.0, t=...) == concrete.creep_ponderation_modulus(1.0)
    with pytest.raises(TypeError) as info:
        concrete.creep_ponderation_modulus(1.0, t="10")
    assert notes(info.value) == ["while processing 't'"]


def test_aged_strength():
    base = CM.eurocode(40, alpha_cc=0.85, law="block").with_els_stress_coeffs(0.5, 0.4).with_law_degree(1.5)
    at28 = base.with_aged_strength(0.25, 28)
    fresh = CM.eurocode(40, alpha_cc=0.85, law="block")
    for name in ("f_ck", "f_cd", "f_cm", "e_cm", "eps_c2", "n", "k_sargin"):
        assert getattr(at28, name) == pytest.approx(getattr(fresh, name), rel=1e-14), name
    assert at28.sls_char_coeff is None and at28.sls_qp_coeff is None
    assert at28.stress(-0.0007) == pytest.approx(-0.85 * 40 / 1.5)  # still the block law
    early = base.with_aged_strength(0.38, 3)
    assert early.f_ck == pytest.approx(CM.beta_cc(0.38, 3) * 48 - 8)


# (method, keyword arguments, detail of the message before the value)
VALIDATED = [
    ("with_pic_strain", "eps_c2", "concrete PIC strain eps_c2"),
    ("with_rupture_strain", "eps_cu2", "concrete RUPTURE strain eps_cu2"),
    ("with_law_degree", "n", "concrete parabola law degree n"),
    ("with_els_stress_coeffs", "characteristic", "concrete ELS characteristic stress coefficient"),
    ("with_els_stress_coeffs", "quasi_permanent", "concrete ELS quasi_permanent stress coefficient"),
]


@pytest.mark.parametrize("method, keyword, what", VALIDATED)
@pytest.mark.parametrize("value, shown", [(0.0, "0"), (-0.5, "-0.5"), (NAN, "NaN"), (INF, "inf"), (-INF, "-inf")])
def test_validators_refuse_non_positive_values(method, keyword, what, value, shown):
    receiver = CM.eurocode(30).with_els_stress_coeffs(0.5, 0.4)
    with pytest.raises(k.KorvalError) as info:
        getattr(receiver, method)(**{keyword: value})
    assert str(info.value) == f"unsupported operation: {what} must be a finite positive value, got {shown}"
    assert (receiver.eps_c2, receiver.eps_cu2, receiver.n) == (0.002, 0.0035, 2.0)
    assert (receiver.sls_char_coeff, receiver.sls_qp_coeff) == (0.5, 0.4)


def test_strain_and_degree_overrides():
    concrete = CM.eurocode(30)
    assert concrete.with_pic_strain(0.0025).stress(-0.0025) == -20.0
    assert concrete.with_pic_strain(0.0025).tangent(0.0) == pytest.approx(2 * 20 / 0.0025)
    assert concrete.with_rupture_strain(0.003).eps_cu2 == 0.003
    assert concrete.with_law_degree(1.5).tangent(0.0) == pytest.approx(1.5 * 20 / 0.002)
    # The characteristic leg is checked first.
    with pytest.raises(k.KorvalError, match="characteristic stress coefficient .* got 0"):
        concrete.with_els_stress_coeffs(0.0, -1.0)


def test_service_coefficients_replace_both_legs():
    concrete = CM.eurocode(30)
    assert concrete.sls_char_coeff is None and concrete.sls_qp_coeff is None
    both = concrete.with_els_stress_coeffs(characteristic=0.5, quasi_permanent=0.4)
    assert (both.sls_char_coeff, both.sls_qp_coeff) == (0.5, 0.4)
    qp_only = both.with_els_stress_coeffs(quasi_permanent=0.4)
    assert qp_only.sls_char_coeff is None and qp_only.sls_qp_coeff == 0.4
    assert both.with_els_stress_coeffs().sls_qp_coeff is None


def test_piecewise_cubic_evaluation():
    curve = k.PiecewiseCubic([-0.0035, 0.0, 0.001], [(1.0, 10.0, 0.0, 0.0), (2.0, 0.0, 0.0, 0.0)], -0.0035, 0.002)
    assert curve.stress(-0.01) == pytest.approx(1.0 - 0.1)  # set 0 extrapolated
    assert curve.stress(0.001) == 2.0 and curve.stress(0.5) == 2.0  # set 1 at and beyond the last point
    assert curve.tangent(-0.001) == 10.0 and curve.tangent(0.0) == 0.0
    assert curve.ultimate_strain() == (0.0035, 0.002)
    cubic = k.PiecewiseCubic(range(2), [(1, 2, 3, 4)], eps_min=-1, eps_max=1)
    assert cubic.stress(0.5) == pytest.approx(1 + 1 + 0.75 + 0.5)
    assert cubic.tangent(0.5) == pytest.approx(2 + 3 + 3)


@pytest.mark.parametrize(
    "breaks, sets, eps_min, eps_max, detail",
    [
        ([0.0], 0, -1, 1, "PiecewiseCubic needs at least two break-points (one interval)"),
        ([-1, 0, 1], 1, -1, 1, "PiecewiseCubic: 1 coefficient sets for 3 break-points (need breaks - 1)"),
        ([0, 0], 1, -1, 1, "PiecewiseCubic break-points must be strictly increasing"),
        ([0, 1], 1, 0.5, 0.5, "PiecewiseCubic needs eps_max > eps_min"),
        # A NaN is refused by the same two checks.
        ([-1, NAN, 1], 2, -1, 1, "PiecewiseCubic break-points must be strictly increasing"),
        ([-1, 1], 1, NAN, 1, "PiecewiseCubic needs eps_max > eps_min"),
        ([-1, 1], 1, -1, NAN, "PiecewiseCubic needs eps_max > eps_min"),
    ],
)
def test_piecewise_cubic_validation(breaks, sets, eps_min, eps_max, detail):
    with pytest.raises(k.KorvalError) as info:
        k.PiecewiseCubic(breaks, [(0.0, 1.0, 0.0, 0.0)] * sets, eps_min, eps_max)
    assert str(info.value) == "unsupported operation: " + detail


@pytest.mark.parametrize(
    "breaks, coeffs, kind, message, parameter",
    [
        ([0, 1], [[0, 1, 0, 0]], TypeError, "'list' object is not an instance of 'tuple'", "coeffs"),
        ([0, 1], [(0, 1, 0)], ValueError, "expected tuple of length 4, but got tuple of length 3", "coeffs"),
        ([0, 1], [(0, 1, 0, 0, 0)], ValueError, "expected tuple of length 4, but got tuple of length 5", "coeffs"),
        ([0, 1], "abcd", TypeError, "Can't extract `str` to `Vec`", "coeffs"),
        ("01", [(0, 1, 0, 0)], TypeError, "Can't extract `str` to `Vec`", "breaks"),
        ([0, "1"], [(0, 1, 0, 0)], TypeError, "must be real number, not str", "breaks"),
    ],
)
def test_piecewise_cubic_conversions(breaks, coeffs, kind, message, parameter):
    with pytest.raises(kind) as info:
        k.PiecewiseCubic(breaks, coeffs, -1, 1)
    assert str(info.value) == message
    assert notes(info.value) == [f"while processing '{parameter}'"]


def test_specifique_hosts_the_curve():
    curve = k.PiecewiseCubic(PARABOLA_BREAKS, PARABOLA_COEFFS, -0.0035, 0.001)
    user = CM.specifique(curve)
    assert user.f_cd == 20.0 and user.e_cm == 0.0  # the tangent of the interval starting at 0
    assert user.e_cd == 0.0 and user.f_ck == 0.0
    for name in ("eps_c2", "eps_cu2", "eps_c1", "eps_cu1", "eps_c3", "eps_cu3"):
        assert getattr(user, name) == 0.0035
    parabola = CM.eurocode(30)
    for i in range(-100, 101):
        eps = i * 1e-4
        assert user.stress(eps) == pytest.approx(parabola.stress(eps), abs=1e-9)
    weak = CM.specifique(k.PiecewiseCubic([-1, 1], [(0.0, 0.5, 0.0, 0.0)], -1, 1))
    assert weak.f_cd == 1.0
    # A user concrete keeps its curve through a change of law and is unchanged by ageing.
    assert user.with_aged_strength(0.25, 3).stress(-0.001) == user.stress(-0.001)
    assert user.with_creep(1.0).stress(-0.001) == 0.0  # linear law of the curve's zero initial tangent


def test_specifique_needs_a_piecewise_cubic():
    with pytest.raises(TypeError) as info:
        CM.specifique([(0, 1)])
    assert str(info.value) == "'list' object is not an instance of 'PiecewiseCubic'"
    assert notes(info.value) == ["while processing 'law'"]


def test_piecewise_cubic_subclass_constructs_itself():
    class Measured(k.PiecewiseCubic):
        def peak(self):
            return max(abs(self.stress(e)) for e in (-0.0035, -0.002, 0.0))

    curve = Measured(PARABOLA_BREAKS, PARABOLA_COEFFS, -0.0035, 0.001)
    assert type(curve) is Measured and isinstance(curve, k.PiecewiseCubic)
    assert curve.peak() == 20.0
    curve.label = "measured"  # a Python subclass has its instance dictionary
    assert CM.specifique(curve).f_cd == 20.0
    # Released through the collector, record included, when caught in a cycle.
    curve.itself = curve
    del curve
    gc.collect()


def test_materials_are_immutable_and_not_constructible():
    for cls in (CM, k.SteelMaterial, k.StrandMaterial, k.StructuralSteel):
        with pytest.raises(TypeError, match=f"^cannot create 'builtins.{cls.__name__}' instances$"):
            cls()
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})
    concrete = CM.eurocode(30)
    with pytest.raises(AttributeError):
        concrete.f_ck = 40.0


def test_docstrings_and_signatures():
    assert CM.__doc__ == "An EN 1992 concrete material (grade-driven)."
    assert CM.eurocode.__doc__.splitlines()[0] == (
        '`ConcreteMaterial.eurocode(f_ck, gamma_c=1.5, alpha_cc=1.0, law="parabola")`.')
    assert CM.eurocode.__text_signature__ == '(f_ck, gamma_c=1.5, alpha_cc=1.0, law="parabola")'
    assert CM.with_creep.__doc__ == (
        "Effective-modulus creep adjustment: a new material with `E_c,eff = E_cm/(1+phi)`.")
    assert CM.e_cm_28.__doc__ == "The 28-day mean modulus `Ecm = 22000 (fcm/10)^0.3` (recomputed from `f_cm`)."
    assert CM.sls_qp_coeff.__doc__ == (
        "SLS quasi-permanent concrete-compression coefficient override; `None` defers to `k_sls_qp` (0.45).")
    assert CM.specifique.__doc__.splitlines()[0] == (
        "`ConcreteMaterial.specifique(law)` - a concrete whose law is the user's `PiecewiseCubic` curve.")
    assert k.PiecewiseCubic.__text_signature__ == "(breaks, coeffs, eps_min, eps_max)"
    assert k.PiecewiseCubic.__doc__.splitlines()[0] == (
        "A piecewise-cubic stress-strain law (a user curve: UHPFRC, measured curves).")
    assert k.PiecewiseCubic.ultimate_strain.__doc__ == (
        "Usable strain limits `(compressive, tensile)` as positive magnitudes.")
    methods = [
        "eurocode", "specifique", "stress", "tangent", "with_creep", "with_confinement", "with_pic_strain",
        "with_rupture_strain", "with_law_degree", "with_els_stress_coeffs", "with_modular_ratio", "e_cm_28",
        "aged_modulus", "with_aged_modulus", "beta_cc", "with_aged_strength", "modular_ratio",
        "creep_ponderation_modulus", "with_creep_ponderation",
    ]
    getters = [
        "f_ck", "f_cd", "f_cm", "f_ctm", "e_cm", "eps_c2", "eps_cu2", "n", "sls_char_coeff", "sls_qp_coeff",
        "eps_c1", "eps_cu1", "e_cd", "k_sargin", "eps_c3", "eps_cu3",
    ]
    own = [name for name in vars(CM) if not name.startswith("__")]
    assert own == methods + getters
    statics = [name for name in methods if isinstance(vars(CM)[name], staticmethod)]
    assert statics == ["eurocode", "specifique", "beta_cc"]
