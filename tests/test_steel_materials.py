"""SteelMaterial, StructuralSteel and StrandMaterial: grades, laws, modifiers and messages."""

import math

import numpy as np
import pytest

import korval._korval as k

INF = float("inf")
NAN = float("nan")
BAD_VALUES = [(0.0, "0"), (-0.5, "-0.5"), (NAN, "NaN"), (INF, "inf")]


def notes(error):
    return getattr(error, "__notes__", [])


# --- Reinforcing steel


def test_eurocode_500():
    steel = k.SteelMaterial.eurocode(500)
    assert steel.f_yk == 500.0 and steel.e_s == 200000.0
    assert steel.f_yd == pytest.approx(434.783, abs=5e-4)
    assert steel.eps_yd == pytest.approx(0.00217391, abs=5e-9)
    assert steel.eps_ud == pytest.approx(0.045)
    assert steel.k == 1.08
    for name in ("sls_stress_limit", "section_pieu", "fatigue_simplifie", "els_char_coeff", "els_freq_coeff",
                 "els_qp_coeff"):
        assert getattr(steel, name) is None, name


@pytest.mark.parametrize("ductility, eps_ud, k_ratio", [("A", 0.0225, 1.05), ("b", 0.045, 1.08), ("c", 0.0675, 1.15)])
def test_ductility_classes(ductility, eps_ud, k_ratio):
    steel = k.SteelMaterial.eurocode(500, ductility=ductility)
    assert steel.eps_ud == pytest.approx(eps_ud)
    assert steel.k == k_ratio


def test_steel_modifiers_keep_the_grade():
    flat = k.SteelMaterial.eurocode(500)
    hard = k.SteelMaterial.eurocode(500, hardening=True)
    slope = 0.08 * (500 / 1.15) / (0.05 - 500 / 1.15 / 200000)
    assert slope == pytest.approx(727.27, abs=5e-3)
    # The law is read through a bar elsewhere; the slope shows in the eps_ud of an explicit limit.
    assert flat.with_eps_ud(0.01).eps_ud == 0.01
    assert hard.with_eps_ud(0.01).eps_ud == 0.01
    assert hard.with_k(1.2).k == 1.2
    assert hard.with_e_s(210000).eps_yd == pytest.approx(hard.f_yd / 210000)


@pytest.mark.parametrize("ductility", ["D", "BB", "AB", "", " B"])
def test_unknown_ductility_class(ductility):
    with pytest.raises(k.KorvalError) as info:
        k.SteelMaterial.eurocode(500, ductility=ductility)
    assert str(info.value) == f'unknown ductility class "{ductility.upper()}" (expected \'A\', \'B\', or \'C\')'


def test_hardening_must_be_a_bool():
    with pytest.raises(TypeError) as info:
        k.SteelMaterial.eurocode(500, hardening=1)
    assert str(info.value) == "'int' object is not an instance of 'bool'"
    assert notes(info.value) == ["while processing 'hardening'"]
    # The ductility word is read after every argument has been converted.
    with pytest.raises(TypeError):
        k.SteelMaterial.eurocode(500, ductility="D", hardening=1)
    assert k.SteelMaterial.eurocode(500, hardening=np.True_).f_yd == pytest.approx(434.783, abs=5e-4)


@pytest.mark.parametrize("value, shown", BAD_VALUES)
def test_modulus_validation(value, shown):
    steel = k.SteelMaterial.eurocode(500)
    with pytest.raises(k.KorvalError) as info:
        steel.with_e_s(value)
    assert str(info.value) == f"unsupported operation: reinforcement E_s must be a finite positive value, got {shown}"
    assert steel.e_s == 200000.0


@pytest.mark.parametrize(
    "legs, failing",
    [
        ({"characteristic": 0.0}, "characteristic"),
        ({"frequent": -0.5, "quasi_permanent": 0.0}, "frequent"),
        ({"characteristic": 0.6, "quasi_permanent": NAN}, "quasi_permanent"),
        ({"characteristic": INF, "frequent": -1.0}, "characteristic"),
    ],
)
def test_traction_coefficient_validation(legs, failing):
    steel = k.SteelMaterial.eurocode(500).with_els_traction_coeffs(0.8, 0.7, 0.6)
    with pytest.raises(k.KorvalError) as info:
        steel.with_els_traction_coeffs(**legs)
    value = {"0.0": "0", "-0.5": "-0.5", "nan": "NaN", "inf": "inf", "-1.0": "-1"}[repr(legs[failing])]
    assert str(info.value) == (
        f"unsupported operation: reinforcement ELS {failing} traction coefficient must be a finite positive value, "
        f"got {value}")
    assert (steel.els_char_coeff, steel.els_freq_coeff, steel.els_qp_coeff) == (0.8, 0.7, 0.6)


def test_override_slots():
    steel = k.SteelMaterial.eurocode(500).with_els_traction_coeffs(0.8, 0.7, 0.6)
    frequent = steel.with_els_traction_coeffs(frequent=1.0)
    assert (frequent.els_char_coeff, frequent.els_freq_coeff, frequent.els_qp_coeff) == (None, 1.0, None)
    assert steel.with_sls_stress_limit(300).sls_stress_limit == 300.0
    assert steel.with_section_pieu(2 / 3).section_pieu == 2 / 3
    assert steel.with_fatigue_simplifie(300).fatigue_simplifie == 300.0
    # The slots without getters: accepted, and the law is untouched.
    assert steel.with_fissure_max().f_yd == steel.f_yd
    assert steel.with_fissure_max(frequent=0.3).eps_ud == steel.eps_ud
    assert steel.with_exposition_xf("xf1").k == steel.k
    with pytest.raises(k.KorvalError) as info:
        steel.with_exposition_xf("XC5")
    assert str(info.value).startswith('unknown exposure class "XC5" (expected \'X0\', \'XC1\',')


# --- Structural steel


def test_structural_steel_eurocode():
    steel = k.StructuralSteel.eurocode(355)
    assert (steel.f_y, steel.f_yd, steel.f_ud, steel.e) == (355.0, 355.0, 355.0, 210000.0)
    assert steel.eps_u == 0.05 and steel.eps_uk == steel.eps_u
    assert steel.hardening is False
    assert steel.stress(0.01) == 355.0
    assert steel.stress(-0.1) == -355.0  # no cut at eps_u
    assert steel.stress(0.001) == pytest.approx(210.0)
    assert math.copysign(1.0, steel.stress(-0.0)) == -1.0
    assert k.StructuralSteel.eurocode(355, gamma_m0=1.1).f_yd == pytest.approx(355 / 1.1)


def test_structural_steel_charpente_and_hardening():
    steel = k.StructuralSteel.charpente(355, 510)
    assert steel.eps_u == pytest.approx(0.0253571, abs=5e-8)
    assert steel.eps_uk == steel.eps_u
    assert steel.f_ud == 510.0 and steel.hardening is True
    slope = (510 - 355) / (steel.eps_u - steel.eps_yd)
    assert slope == pytest.approx(6549.3, abs=0.05)
    assert steel.stress(steel.eps_u) == pytest.approx(510.0)
    assert steel.stress(0.03) == pytest.approx(355 + (0.03 - steel.eps_yd) * slope)
    hardened = k.StructuralSteel.eurocode(355).with_hardening(400, 0.04)
    assert hardened.hardening is True and hardened.f_ud == 400.0 and hardened.eps_uk == 0.04
    assert hardened.stress(-0.04) == pytest.approx(-400.0)
    assert hardened.f_yd == 355.0


# --- Prestressing steel

STRAND = (1640, 1860)


def test_strand_horizontal_plateau():
    strand = k.StrandMaterial.eurocode(*STRAND)
    assert strand.e_p == 195000.0 and strand.eps_ud == 0.02
    assert strand.f_pd == pytest.approx(1426.09, abs=5e-3)
    assert strand.eps_pd == pytest.approx(0.00731326, abs=1e-8)  # 0.0073132664, quoted truncated
    assert strand.k == pytest.approx(1.13415, abs=5e-6)
    assert strand.sls_stress_limit is None and strand.uls_perfect_stress is None
    assert strand.stress(0.01) == pytest.approx(1426.09, abs=5e-3)
    assert strand.stress(-0.005) == pytest.approx(-975.0)
    assert strand.stress(0.05) == strand.f_pd  # no cut at eps_ud


def test_strand_inclined_branch():
    strand = k.StrandMaterial.eurocode(*STRAND, law="inclined")
    slope = (strand.stress(0.02) - strand.f_pd) / (0.02 - strand.eps_pd)
    assert slope == pytest.approx(15079.09, abs=5e-3)
    assert strand.stress(0.02) == pytest.approx(1860 / 1.15)
    assert strand.stress(-0.03) == pytest.approx(-(strand.f_pd + (0.03 - strand.eps_pd) * slope))


def test_strand_real_law():
    strand = k.StrandMaterial.eurocode(*STRAND, law="real")
    assert strand.stress(0.005) == pytest.approx(975.0)  # below 0.9 f_p01k / E_p = 0.00756923
    assert strand.stress(0.01) == pytest.approx(1654.24719, abs=5e-6)
    s = strand.stress(0.01)
    assert s / 195000 + 100 * (s / 1640 - 0.9) ** 5 == pytest.approx(0.01, abs=1e-12)
    assert strand.stress(-0.01) == -strand.stress(0.01)
    assert math.copysign(1.0, strand.stress(-0.0)) == -1.0


@pytest.mark.parametrize("law", ["bilinear", "inclined", "real"])
def test_strand_nan_strain_is_refused(law):
    # Once NaN; the real law's bisection would otherwise settle on 0.9 f_p01k.
    for law_of in (k.StrandMaterial.eurocode(*STRAND, law=law), k.StructuralSteel.charpente(355, 510)):
        with pytest.raises(k.KorvalError, match="^unsupported operation: eps must be a number, got NaN"):
            law_of.stress(NAN)


def test_strand_ultimate_plateau_cap():
    plateau = k.StrandMaterial.eurocode(*STRAND)
    capped = plateau.with_uls_perfect_stress(1300)
    assert capped.uls_perfect_stress == 1300.0
    assert capped.stress(0.01) == 1300.0
    assert capped.stress(0.006) == pytest.approx(1170.0)  # below the plateau strain 0.00666667
    assert plateau.with_uls_perfect_stress(2000).stress(0.01) == plateau.f_pd  # above f_pd: no effect
    inclined = k.StrandMaterial.eurocode(*STRAND, law="inclined")
    assert inclined.with_uls_perfect_stress(1300).stress(0.015) == inclined.stress(0.015)


def test_strand_modifiers():
    strand = k.StrandMaterial.eurocode(*STRAND, law="inclined")
    soft = strand.with_e_p(190000)
    assert soft.e_p == 190000.0 and soft.eps_pd == pytest.approx(soft.f_pd / 190000)
    stiffer = strand.with_k(1.2)
    assert stiffer.k == 1.2 and stiffer.stress(0.02) == pytest.approx(1.2 * strand.f_pd)
    assert strand.with_sls_stress_limit(1400).sls_stress_limit == 1400.0
    assert k.StrandMaterial.eurocode(*STRAND, strand_type="Toron").e_p == 195000.0
    assert k.StrandMaterial.eurocode(*STRAND, strand_type="Wire_Bar").e_p == 205000.0
    assert k.StrandMaterial.eurocode(*STRAND, law="Bilinear_Inclined").stress(0.02) == pytest.approx(1860 / 1.15)


@pytest.mark.parametrize(
    "method, what",
    [("with_e_p", "prestressing E_p"), ("with_uls_perfect_stress", "prestressing CONTRAINTE ELU PARFAIT")],
)
@pytest.mark.parametrize("value, shown", BAD_VALUES)
def test_strand_validation(method, what, value, shown):
    strand = k.StrandMaterial.eurocode(*STRAND)
    with pytest.raises(k.KorvalError) as info:
        getattr(strand, method)(value)
    assert str(info.value) == f"unsupported operation: {what} must be a finite positive value, got {shown}"
    assert strand.e_p == 195000.0 and strand.uls_perfect_stress is None


def test_strand_words():
    with pytest.raises(k.KorvalError, match=r'^unknown strand type "cable" \(expected \'strand\' or \'wire\'\)$'):
        k.StrandMaterial.eurocode(*STRAND, strand_type="cable")
    with pytest.raises(k.KorvalError, match=r'^unknown strand law "plastic" \(expected \'bilinear\', \'inclined\', or \'real\'\)$'):
        k.StrandMaterial.eurocode(*STRAND, law="Plastic")
    # The type is matched first.
    with pytest.raises(k.KorvalError, match="strand type"):
        k.StrandMaterial.eurocode(*STRAND, strand_type="cable", law="Plastic")


def test_docstrings_and_members():
    assert k.SteelMaterial.__doc__ == "An EN 1992 reinforcing steel (grade-driven)."
    assert k.StrandMaterial.__doc__ == "An EN 1992 prestressing steel (grade-driven)."
    assert k.StructuralSteel.__doc__ == "An EN 1993 structural steel (grade-driven; elastic-perfectly-plastic)."
    assert k.SteelMaterial.eurocode.__doc__.splitlines()[0] == (
        '`SteelMaterial.eurocode(f_yk, gamma_s=1.15, ductility="B", hardening=False)`.')
    assert k.StrandMaterial.eurocode.__doc__.splitlines()[0] == (
        '`StrandMaterial.eurocode(f_p01k, f_pk, gamma_p=1.15, strand_type="strand", law="bilinear")`.')
    assert k.StructuralSteel.charpente.__doc__.splitlines()[0] == (
        "`StructuralSteel.charpente(f_y, f_u, gamma_m0=1.0)` \u2014 a bilinear structural steel")
    assert k.StructuralSteel.eps_uk.__doc__ == "Alias of `eps_u`."
    assert k.StrandMaterial.uls_perfect_stress.__doc__.splitlines()[-1].endswith("`None` defers to `f_pd`.")
    expected = {
        k.SteelMaterial: [
            "eurocode", "with_eps_ud", "with_e_s", "with_k", "with_sls_stress_limit", "with_els_traction_coeffs",
            "with_section_pieu", "with_fatigue_simplifie", "with_exposition_xf", "with_fissure_max", "f_yk", "f_yd",
            "eps_yd", "eps_ud", "e_s", "k", "sls_stress_limit", "section_pieu", "fatigue_simplifie",
            "els_char_coeff", "els_freq_coeff", "els_qp_coeff",
        ],
        k.StrandMaterial: [
            "eurocode", "stress", "with_e_p", "with_k", "with_sls_stress_limit", "with_uls_perfect_stress", "f_p01k",
            "f_pk", "f_pd", "e_p", "eps_pd", "eps_ud", "k", "sls_stress_limit", "uls_perfect_stress",
        ],
        k.StructuralSteel: [
            "eurocode", "charpente", "with_hardening", "stress", "f_y", "f_yd", "f_ud", "e", "eps_yd", "eps_u",
            "eps_uk", "hardening",
        ],
    }
    for cls, names in expected.items():
        assert [name for name in vars(cls) if not name.startswith("__")] == names, cls.__name__


# --- Strengths within the range of real steels
#
# A grade given in another unit (Pa, kPa, kN/cm^2, kgf/cm^2) made a material whose
# every result was off by that factor: SteelMaterial.eurocode(500e6) gave f_yd 4.3e8 MPa.

STEEL_RANGE = ("must lie within the range of reinforcing steels of 150 to 1500 MPa, got {} "
               "(strengths are in MPa, N/mm^2: 500 for B500B)")
STRAND_RANGE = ("must lie within the range of prestressing steels of 400 to 2500 MPa, got {} "
                "(strengths are in MPa, N/mm^2: f_p01k 1640 and f_pk 1860 for a Y1860 strand)")

# Old plain bars (FeE215, FeE235), EN 1992 grades, SAS 670 and SBPD 1275 shear bars.
REAL_BARS = [215.0, 235.0, 400.0, 500.0, 550.0, 670.0, 1275.0]
# (f_p01k, f_pk): St 540/835 and Y1030, Y1230 bars; Y1770, Y1860 and Y2160 strands.
REAL_TENDONS = [(540.0, 835.0), (835.0, 1030.0), (1080.0, 1230.0), (1500.0, 1770.0), (1640.0, 1860.0),
                (1900.0, 2160.0)]
UNIT_SLIPS = [10.0, 0.1, 1e3, 1e6]  # as given in daN/cm^2 (~kgf/cm^2), kN/cm^2, kPa, Pa


def links_beam():
    section = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)],
                                k.ConcreteMaterial.eurocode(30.0))
    section.add_bar_array_dia([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 20.0, k.SteelMaterial.eurocode(500.0))
    return section


# Every entry that takes a steel's strength, with the strength's name and range. The
# strands' other strength is an edge of the range, so that only the range can fail.
STRENGTH_ENTRIES = {
    "SteelMaterial.eurocode": (lambda v: k.SteelMaterial.eurocode(v), "f_yk", STEEL_RANGE),
    "shear": (lambda v: links_beam().shear(3e5, asw_s=1.0, f_ywk=v), "f_ywk", STEEL_RANGE),
    "shear_prestressed": (lambda v: links_beam().shear_prestressed(3e5, k.PrestressState(0), asw_s=1.0, f_ywk=v),
                          "f_ywk", STEEL_RANGE),
    "StrandMaterial.eurocode f_p01k": (lambda v: k.StrandMaterial.eurocode(v, 2500.0), "f_p01k", STRAND_RANGE),
    "StrandMaterial.eurocode f_pk": (lambda v: k.StrandMaterial.eurocode(400.0, v), "f_pk", STRAND_RANGE),
    "relaxation_loss": (lambda v: k.relaxation_loss("2", 100.0, v, 1000.0), "f_pk", STRAND_RANGE),
}
STEEL_ENTRIES = [name for name, entry in STRENGTH_ENTRIES.items() if entry[2] is STEEL_RANGE]
STRAND_ENTRIES = [name for name, entry in STRENGTH_ENTRIES.items() if entry[2] is STRAND_RANGE]


@pytest.mark.parametrize("entry", STEEL_ENTRIES)
@pytest.mark.parametrize("value, shown", [
    (500e6, "500000000"), (500e3, "500000"), (50.0, "50"), (5098.6, "5098.6"), (72.5, "72.5"),
    (math.nextafter(150.0, 0.0), "149.99999999999997"), (math.nextafter(1500.0, INF), "1500.0000000000002"),
    (1e300, "1" + "0" * 300)])
def test_a_reinforcing_strength_in_another_unit_is_refused(entry, value, shown):
    build, name, message = STRENGTH_ENTRIES[entry]
    with pytest.raises(k.KorvalError) as info:
        build(value)
    assert str(info.value) == f"unsupported operation: {name} " + message.format(shown)


@pytest.mark.parametrize("entry", STRAND_ENTRIES)
@pytest.mark.parametrize("value, shown", [
    (1860e6, "1860000000"), (18600.0, "18600"), (186.0, "186"), (270.0, "270"),
    (math.nextafter(400.0, 0.0), "399.99999999999994"), (math.nextafter(2500.0, INF), "2500.0000000000005")])
def test_a_prestressing_strength_in_another_unit_is_refused(entry, value, shown):
    build, name, message = STRENGTH_ENTRIES[entry]
    with pytest.raises(k.KorvalError) as info:
        build(value)
    assert str(info.value) == f"unsupported operation: {name} " + message.format(shown)


@pytest.mark.parametrize("entry, low, high", [(name, 150.0, 1500.0) for name in STEEL_ENTRIES] +
                         [(name, 400.0, 2500.0) for name in STRAND_ENTRIES])
def test_the_edges_of_each_range_are_accepted(entry, low, high):
    build = STRENGTH_ENTRIES[entry][0]
    for value in (low, high):
        build(value)


@pytest.mark.parametrize("f_yk", REAL_BARS)
def test_every_real_bar_grade_is_kept_and_its_unit_slips_refused(f_yk):
    assert k.SteelMaterial.eurocode(f_yk).f_yd == f_yk / 1.15
    for factor in UNIT_SLIPS:
        with pytest.raises(k.KorvalError, match="^unsupported operation: f_yk must lie within"):
            k.SteelMaterial.eurocode(f_yk * factor)


@pytest.mark.parametrize("f_p01k, f_pk", REAL_TENDONS)
def test_every_real_tendon_grade_is_kept_and_its_unit_slips_refused(f_p01k, f_pk):
    strand = k.StrandMaterial.eurocode(f_p01k, f_pk, strand_type="strand" if f_pk > 1500.0 else "bar")
    assert (strand.f_p01k, strand.f_pk, strand.f_pd, strand.k) == (f_p01k, f_pk, f_p01k / 1.15, f_pk / f_p01k)
    for factor in UNIT_SLIPS:
        with pytest.raises(k.KorvalError, match="^unsupported operation: f_p01k must lie within"):
            k.StrandMaterial.eurocode(f_p01k * factor, f_pk * factor)


@pytest.mark.parametrize("f_p01k, f_pk, shown", [
    (1900.0, 1860.0, "got f_p01k 1900 above f_pk 1860"),
    (math.nextafter(1860.0, INF), 1860.0, "got f_p01k 1860.0000000000002 above f_pk 1860"),
    (2500.0, 400.0, "got f_p01k 2500 above f_pk 400")])
def test_a_proof_stress_above_the_tensile_strength_is_refused(f_p01k, f_pk, shown):
    with pytest.raises(k.KorvalError) as info:
        k.StrandMaterial.eurocode(f_p01k, f_pk)
    assert str(info.value) == ("unsupported operation: f_p01k must not exceed f_pk (the 0.1 % proof stress of a "
                               "steel lies below its tensile strength), " + shown)


def test_the_issues_strand_is_refused_at_its_first_strength():
    with pytest.raises(k.KorvalError) as info:
        k.StrandMaterial.eurocode(1640e6, 18600.0)
    assert str(info.value) == "unsupported operation: f_p01k " + STRAND_RANGE.format("1640000000")


def test_equal_strengths_make_a_grade_without_hardening():
    strand = k.StrandMaterial.eurocode(1860.0, 1860.0, law="inclined")
    assert strand.k == 1.0 and strand.stress(0.02) == 1860.0 / 1.15


@pytest.mark.parametrize("doc, words", [
    (k.SteelMaterial.eurocode.__doc__, ["in MPa (N/mm^2), from 150 to 1500", "(500 for B500B)", "is refused"]),
    (k.StrandMaterial.eurocode.__doc__, ["in MPa (N/mm^2), each\nfrom 400 to 2500", "(1640 and 1860 for a Y1860",
                                         "any other value is refused, as is an `f_p01k` above `f_pk`"]),
    (k.ConcreteSection.shear.__doc__, ["in MPa from 150 to 1500", "(any other value is refused)"]),
    (k.ConcreteSection.shear_prestressed.__doc__, ["`f_ywk` lies from 150 to 1500 MPa"]),
    (k.relaxation_loss.__doc__, ["`f_pk` is in MPa, from 400 to 2500", "any other value is refused"])])
def test_the_docstrings_state_the_ranges_in_mpa(doc, words):
    for text in words:
        assert text in doc
