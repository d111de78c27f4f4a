"""Refusals that say what to change: the accepted words, the space a drawing must be
in, the action a cracked section cannot carry, the side a sizer would need steel on,
and the unit of a concrete strength."""

import re

import ezdxf
import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
# A 300 x 500 beam centred on the origin, so that its moments about the origin are
# those about its centroid.
OUTLINE = [(-150.0, -250.0), (150.0, -250.0), (150.0, 250.0), (-150.0, 250.0)]


def beam(bars=(), tendon=False):
    section = k.ConcreteSection(OUTLINE, C30)
    for x, y in bars:
        section.add_bar_dia(x, y, 20.0, B500)
    if tendon:
        section.add_tendon(0.0, -150.0, 300.0, STRAND)
    return section


BOTTOM = [(-100.0, -200.0), (0.0, -200.0), (100.0, -200.0)]
LEFT = [(-100.0, -200.0), (-100.0, 0.0), (-100.0, 200.0)]


def expected_words(message):
    return re.findall(r"'([a-z_]+)'", message.split("(expected", 1)[1])


# ---------------------------------------------------------------- option words


def test_an_unknown_combination_lists_the_words_that_work():
    section = beam(BOTTOM)
    with pytest.raises(k.KorvalError) as info:
        section.sls_stress(0.0, -80e6, 0.0, combination="characterstic")
    message = str(info.value)
    assert message == ('unknown SLS combination "characterstic" '
                       "(expected 'characteristic', 'frequent', or 'quasi_permanent')")
    limits = {word: section.sls_stress(0.0, -80e6, 0.0, combination=word).sigma_c_limit
              for word in expected_words(message)}
    assert limits == {"characteristic": 18.0, "frequent": 18.0, "quasi_permanent": 13.5}


def test_an_unknown_concrete_law_lists_the_words_that_work_as_the_docstring_does():
    with pytest.raises(k.KorvalError) as info:
        k.ConcreteMaterial.eurocode(30.0, law="parabolic")
    words = expected_words(str(info.value))
    assert words == ["parabola", "block", "sargin", "bilinear", "service", "cracked"]
    # Each word makes its own law: the stresses at -1 per mille and +0.1 per mille differ.
    laws = {word: (k.ConcreteMaterial.eurocode(30.0, law=word).stress(-0.001),
                   k.ConcreteMaterial.eurocode(30.0, law=word).stress(0.0001)) for word in words}
    assert len(set(laws.values())) == len(words)
    assert all(f'"{word}"' in k.ConcreteMaterial.eurocode.__doc__ for word in words)


def tendon_beam():
    return beam(BOTTOM, tendon=True)


def zoned_beam():
    section = beam(BOTTOM)
    section.add_zone("bottom", [0, 1, 2])
    return section


def deck(**words):
    made = k.Sollicitation("words")
    made.add_action(words.pop("nature", "G"), m_x=-50e6, **words)
    return made


CHANNEL = k.ThinWallSection([(100, 100), (0, 100), (0, -100), (100, -100)],
                            [(0, 1, 12, 12), (1, 2, 8, 8), (2, 3, 12, 12)])
LOSSES = tendon_beam().prestress_losses(k.PrestressState.uniform(1, 1200.0, 0.0), k.TimeDependent(30.0), 18250.0)
STRESSED = k.PrestressState.uniform(1, 1000.0, 1.0)

# Every option word, read through a public entry that takes it.
OPTION_ENTRIES = {
    "ductility": lambda w: k.SteelMaterial.eurocode(500.0, ductility=w),
    "concrete law": lambda w: k.ConcreteMaterial.eurocode(30.0, law=w),
    "strand type": lambda w: k.StrandMaterial.eurocode(1640.0, 1860.0, strand_type=w),
    "strand law": lambda w: k.StrandMaterial.eurocode(1640.0, 1860.0, law=w),
    "exposure": lambda w: B500.with_exposition_xf(w),
    "cement": lambda w: k.TimeDependent(30.0, cement=w),
    "silica": lambda w: k.TimeDependent(30.0, silica=w),
    "relaxation": lambda w: k.relaxation_loss(w, 1400.0, 1860.0, 1000.0),
    "tensioning": lambda w: LOSSES.elastic_shortening_for(w, 2),
    "bond state": lambda w: beam().add_tendon(0.0, -150.0, 300.0, STRAND, bond=w),
    "return variant": lambda w: k.Reconciliation.return_to_zero(w),
    "bond kind": lambda w: k.xi_bond(w),
    "deck frame": lambda w: k.Sollicitation("f", frame=w),
    "analysis frame": lambda w: beam().effort_to_analysis(1.0, 0.0, 0.0, w),
    "thin-wall frame": lambda w: CHANNEL.tau_t_max(vy=1e3, frame=w),
    "nature": lambda w: deck(nature="G").add_action(w, n=-1e3),
    "situation": lambda w: deck(situation=w),
    "limit state": lambda w: deck(limit_state=w),
    "deformation": lambda w: beam(BOTTOM).justify(deck(), deformation=w),
    "fixed component": lambda w: beam(BOTTOM).justify(deck(), fixer=w),
    "SLS combination": lambda w: beam(BOTTOM).sls_stress(0.0, -50e6, 0.0, combination=w),
    "axis": lambda w: zoned_beam().add_zone_band("band", w, -300.0, 300.0),
    "fatigue direction": lambda w: tendon_beam().fatigue(0.0, -50e6, 0.0, prestress=STRESSED, direction=w),
    "shear side": lambda w: beam(BOTTOM).shear(1e5, side=w),
    "end condition": lambda w: CHANNEL.warping(k.Material("S", 210000.0, 0.3, 355.0, 0.0), 3000.0, 0.0, left=w,
                                                   right="clamped", m_z=1.0),
}


def named_words(message):
    """The words a refusal names as those that work: after "(expected", or "; use"."""
    _, tail = re.split(r"\(expected (?:e\.g\. )?|; use ", message, maxsplit=1)
    return re.findall(r"'([^']*)'", tail)


@pytest.mark.parametrize("entry", OPTION_ENTRIES.values(), ids=OPTION_ENTRIES.keys())
def test_every_unknown_option_word_is_a_korval_error_naming_the_words_that_work(entry):
    with pytest.raises(k.KorvalError) as info:
        entry("nonsense")
    message = str(info.value)
    # The word as its option's case rule converts it, quoted one way or the other.
    assert message.startswith("unknown ") and re.search(r"""["']nonsense["']""", message, re.I), message
    words = named_words(message)
    assert len(words) >= 2, message
    for word in words:
        if word == "_non_fissure":  # the limit states' suffix, not a word of its own
            continue
        entry(word)  # each named word works where the refusal named it


def test_a_ductility_class_outside_a_b_c_names_them():
    with pytest.raises(k.KorvalError) as info:
        k.SteelMaterial.eurocode(500.0, ductility="D")
    assert str(info.value) == "unknown ductility class \"D\" (expected 'A', 'B', or 'C')"


def test_an_unknown_frame_is_the_same_error_in_every_entry():
    messages = set()
    for entry in (OPTION_ENTRIES["deck frame"], OPTION_ENTRIES["analysis frame"], OPTION_ENTRIES["thin-wall frame"]):
        with pytest.raises(k.KorvalError) as info:
            entry("gross")
        messages.add(str(info.value))
    assert messages == {"unknown effort frame 'gross' (expected 'brut', 'geometrique', or 'section')"}


# ---------------------------------------------------------------- concrete strength and its unit


@pytest.mark.parametrize("f_ck, shown", [(30e6, "30000000"), (30e3, "30000"), (0.03, "0.03"), (11.99, "11.99"),
                                         (90.5, "90.5"), (1e300, "1" + "0" * 300)])
def test_a_strength_outside_the_grades_is_refused_naming_range_and_unit(f_ck, shown):
    with pytest.raises(k.KorvalError) as info:
        k.ConcreteMaterial.eurocode(f_ck)
    assert str(info.value) == ("unsupported operation: f_ck must lie within the EN 1992 range of 12 to 90 MPa, "
                               f"got {shown} (strengths are in MPa, N/mm^2: 30 for C30/37)")


@pytest.mark.parametrize("f_ck", [12.0, 90.0])
def test_the_end_grades_are_accepted(f_ck):
    assert k.ConcreteMaterial.eurocode(f_ck).f_cd == pytest.approx(f_ck / 1.5, rel=1e-15)


def test_the_docstring_states_the_range_and_unit():
    doc = k.ConcreteMaterial.eurocode.__doc__
    assert "in MPa (N/mm^2), from 12 to 90" in doc and "any other value is refused" in doc


# ---------------------------------------------------------------- a section drawn in paper space


@pytest.mark.parametrize("version", ["R12", "R2018"])
@pytest.mark.parametrize("form", ["asc", "bin"])
@pytest.mark.parametrize("count, words", [(1, "1 entity of paper space was"),
                                          (2, "2 entities of paper space were")])
def test_a_section_drawn_in_paper_space_is_named_as_not_read(tmp_path, capfd, version, form, count, words):
    doc = ezdxf.new(version)
    sheet = doc.layout("Layout1")
    sheet.add_polyline2d([(0, 0), (300, 0), (300, 500), (0, 500)], close=True)
    if count == 2:
        sheet.add_circle((150, 250), 50)
    path = str(tmp_path / f"paper_{version}_{form}.dxf")
    doc.saveas(path, fmt=form)
    clause = f"; {words} not read: only model space is, so draw the section there"
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(path)
    assert str(info.value) == ("import error: no closed loops found in DXF (need closed polylines, circles, or "
                               "stitchable arcs/lines)" + clause)
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf_composite(path, {"0": k.Material("c", 33000.0, 0.2, 30.0, 2.5e-6)})
    assert str(info.value) == ("non-positive material area: no DXF layer with closed loops matched a material "
                               "in layer_materials" + clause)
    capfd.readouterr()


def test_a_drawing_without_paper_space_keeps_the_plain_refusal(tmp_path):
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (100, 0))
    doc.saveas(tmp_path / "open.dxf")
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(str(tmp_path / "open.dxf"))
    assert "paper space" not in str(info.value)


# ---------------------------------------------------------------- actions a cracked section cannot carry

CANNOT = ("singular warping system: dense system is numerically singular; the cracked section cannot carry the "
          "action (n, m_x, m_y) = ")


def service_deck(m_x):
    deck = k.Sollicitation("service")
    deck.add_action("G", m_x=m_x, limit_state="els_char")
    return deck


@pytest.mark.parametrize(
    "call, shown",
    [
        # Cracked concrete without steel carries no moment.
        (lambda: beam().elastic_cracked_stress(0.0, -150e6, 0.0), "(0 N, -150000000 N mm, 0 N mm)"),
        (lambda: beam().nonlinear_stress(0.0, -150e6, 25e6), "(0 N, -150000000 N mm, 25000000 N mm)"),
        (lambda: beam().sls_stress(0.0, -150e6, 0.0), "(0 N, -150000000 N mm, 0 N mm)"),
        (lambda: beam().crack_width_section(0.0, -150e6, 0.0), "(0 N, -150000000 N mm, 0 N mm)"),
        # The justification names the combined action: G at its favourable 0.95.
        (lambda: beam().justify(service_deck(-100e6)), "(0 N, -95000000 N mm, 0 N mm)"),
        # Bars on the tension side, but a pull of 2 MN beyond what they yield at (410 kN).
        (lambda: beam(BOTTOM).elastic_cracked_stress(2e6, 0.0, 0.0), "(2000000 N, 0 N mm, 0 N mm)"),
        (lambda: beam(tendon=True).elastic_cracked_stress(
            0.0, -2e9, 0.0, prestress=k.PrestressState.uniform(1, 1000.0, 1.0)), "(0 N, -2000000000 N mm, 0 N mm)"),
    ],
    ids=["cracked", "nonlinear", "sls_stress", "crack_width", "justify", "pulled", "prestressed"],
)
def test_an_action_the_cracked_section_cannot_carry_is_named(call, shown):
    with pytest.raises(k.KorvalError) as info:
        call()
    assert str(info.value) == CANNOT + shown


def test_an_uncracked_state_and_a_carried_action_say_nothing_of_it():
    # The uncracked section carries the moment the cracked one cannot.
    assert beam().elastic_uncracked_stress(0.0, -150e6, 0.0).concrete_stress_min == pytest.approx(-12.0, rel=1e-9)
    assert beam(BOTTOM).elastic_cracked_stress(0.0, -150e6, 0.0).concrete_stress_min < 0.0


# ---------------------------------------------------------------- sizing: where the steel would be needed

EXCEEDS = "unsupported operation: section non-dimensionnable: target action exceeds the concrete-limited capacity; "
M_X_SIGN = "check the sign of m_x (m_x = integral of sigma y dA: a moment that compresses the top fibre is negative)"
M_Y_SIGN = "check the sign of m_y (m_y = integral of sigma x dA: a moment that compresses the right fibre is negative)"


@pytest.mark.parametrize(
    "bars, action, hint",
    [
        # Hogging on a beam with bottom bars only; sagging sizes.
        (BOTTOM, (0.0, 300e6, 0.0),
         "the target stretches the top (+y) of the section, where no sized bar lies: add bars there, or " + M_X_SIGN),
        # About y, with bars on the left only: the right side is stretched.
        (LEFT, (0.0, 0.0, 200e6),
         "the target stretches the right (+x) of the section, where no sized bar lies: add bars there, or "
         + M_Y_SIGN),
        (BOTTOM, (0.0, 200e6, 200e6),
         "the target stretches the top right (+x, +y) of the section, where no sized bar lies: add bars there, or "
         + M_X_SIGN),
    ],
    ids=["hogging", "about_y", "diagonal"],
)
def test_the_single_target_sizer_names_the_side_without_steel(bars, action, hint):
    section = beam(bars)
    with pytest.raises(k.KorvalError) as info:
        section.size_reinforcement(*action)
    assert str(info.value) == EXCEEDS + hint
    # The same moment the other way round is sized.
    n, m_x, m_y = action
    assert section.size_reinforcement(n, -m_x, -m_y).total > 0.0


def zoned(bars):
    section = beam(bars)
    section.add_zone("main", list(range(len(bars))))
    return section


def test_the_zone_sizer_names_the_target_and_the_side_without_steel():
    section = zoned(BOTTOM)
    targets = [k.SizingTarget("sag", m_x=-150e6), k.SizingTarget("hog", m_x=120e6)]
    with pytest.raises(k.KorvalError) as info:
        section.size_reinforcement_zones(targets)
    assert str(info.value) == (EXCEEDS + 'target "hog" stretches the top (+y) of the section, where no sized bar '
                               "lies: add bars there, or " + M_X_SIGN)
    assert section.size_reinforcement_zones(targets[:1]).total > 0.0


@pytest.mark.parametrize(
    "size, hint",
    [
        # 4 MN on 300 x 500 of f_cd 20 (3 MN): no steel in tension helps.
        (lambda s: s.size_reinforcement_zones([k.SizingTarget("crush", n=-4e6)]),
         'target "crush" compresses the section beyond what its concrete carries: enlarge the section or raise '
         "the concrete grade (bars carry compression only when added with confined=True)"),
        # Bars on the stretched side, and a moment the compressed concrete cannot balance.
        (lambda s: s.size_reinforcement_zones([k.SizingTarget("big", m_x=-2e9)]),
         "the compressed concrete limits the capacity: enlarge the section or raise the concrete grade"),
    ],
    ids=["squashed", "crushed_in_bending"],
)
def test_a_target_beyond_the_concrete_says_so(size, hint):
    with pytest.raises(k.KorvalError) as info:
        size(zoned(BOTTOM))
    assert str(info.value) == EXCEEDS + hint


# ---------------------------------------------------------------- class and function docstrings


@pytest.mark.parametrize("cls, attributes", [
    (k.GeometricResults, ["area", "cx", "cy", "ixx_c", "iyy_c", "ixy_c", "i11", "i22", "phi_deg", "zxx_plus",
                          "zxx_minus", "zyy_plus", "zyy_minus", "rx", "ry", "perimeter"]),
    (k.PlasticResults, ["x_pna", "y_pna", "sxx", "syy", "sf_xx", "sf_yy"]),
])
def test_result_classes_say_what_each_attribute_is(cls, attributes):
    assert all(f"`{name}`" in cls.__doc__ for name in attributes), cls.__doc__
    assert cls.__text_signature__ is None


def test_the_mesh_and_the_ultimate_result_are_described():
    assert k.Mesh.__doc__.startswith("A mesh of six-node triangles")
    for name in ("d_n", "k_u", "n", "m_x", "m_y", "m_rd", "pivot"):
        assert getattr(k.UltimateResult, name).__doc__, name
    assert all(f'"{letter}"' in k.UltimateResult.pivot.__doc__ for letter in "ABC")


@pytest.mark.parametrize("cls", [k.ShearVerdict, k.SlsStressVerdict, k.CrackWidth, k.WarpingResults],
                         ids=lambda cls: cls.__name__)
def test_every_field_of_the_check_and_warping_results_is_described(cls):
    fields = [name for name in dir(cls) if not name.startswith("_")]
    assert len(fields) >= 4
    assert all(getattr(cls, name).__doc__ for name in fields), [n for n in fields if not getattr(cls, n).__doc__]


def test_v_rd_is_zero_when_links_are_needed_and_none_are_given():
    verdict = beam(BOTTOM).shear(3e5)
    assert verdict.links_required and verdict.v_rd_s == verdict.v_rd == 0.0 and not verdict.ok
    # The ratio it would need carries the force.
    with_links = beam(BOTTOM).shear(3e5, asw_s=verdict.asw_s_req)
    assert with_links.v_rd_s == pytest.approx(3e5, rel=1e-12) and with_links.ok
    assert "So 0 when links are required and none are given" in k.ShearVerdict.v_rd.__doc__


def test_sls_sigma_c_is_the_magnitude_of_the_signed_stress_minimum():
    section = beam(BOTTOM)
    state = section.elastic_cracked_stress(0.0, -80e6, 0.0)
    assert state.concrete_stress_min < 0.0 < section.sls_stress(0.0, -80e6, 0.0).sigma_c == -state.concrete_stress_min
    assert "as a magnitude" in k.SlsStressVerdict.sigma_c.__doc__
    assert "signed" in k.SlsStressVerdict.sigma_c.__doc__


def test_the_shear_centre_is_measured_from_the_centroid():
    # A channel, web on the left: its shear centre lies left of the web, wherever it is drawn.
    material = k.Material("S", 210000.0, 0.0, 355.0, 0.0)
    centres = []
    for dx, dy in ((0.0, 0.0), (1000.0, 2000.0)):
        section = k.Section(k.library.channel_section(200.0, 100.0, 10.0, 8.0, 0.0, 4).shift(dx, dy), material)
        warping, geometric = section.analyze(20.0).warping(), section.geometric()
        assert abs(warping.y_se) < 1e-6 and warping.x_se < -geometric.cx + dx  # left of the web, from the centroid
        centres.append((geometric.cx + warping.x_se - dx, geometric.cy + warping.y_se - dy))
    assert centres[0] == pytest.approx(centres[1], abs=1e-6)
    assert "measured from the centroid" in k.WarpingResults.__doc__


def test_the_isostatic_action_says_which_sign_a_deck_takes():
    section = beam(tendon=True)
    n, m_x, m_y = section.prestress_isostatic_action(k.PrestressState.uniform(1, 1000.0, 1.0))
    assert n == pytest.approx(300.0 * 1000.0) and m_x == pytest.approx(-150.0 * n)
    doc = k.ConcreteSection.prestress_isostatic_action.__doc__
    assert "tension positive: tensioned tendons give a positive `n`" in doc and "`-n, -m_x, -m_y`" in doc
    assert "`confined`" in k.ConcreteSection.add_bar.__doc__ and "place_into" in k.ConcreteSection.add_bar.__doc__


# ------------------------------------------------------- finite-element inputs

MATERIAL = 'unsupported operation: Material "C": '


@pytest.mark.parametrize("values, refused", [
    ((float("nan"), 0.2, 30.0, 1.0), "elastic_modulus must be a finite positive value, got NaN"),
    ((float("inf"), 0.2, 30.0, 1.0), "elastic_modulus must be a finite positive value, got inf"),
    ((0.0, 0.2, 30.0, 1.0), "elastic_modulus must be a finite positive value, got 0"),
    ((-33000.0, 0.2, 30.0, 1.0), "elastic_modulus must be a finite positive value, got -33000"),
    ((33000.0, float("nan"), 30.0, 1.0), "poissons_ratio must be a finite value, got NaN"),
    ((33000.0, -1.0, 30.0, 1.0),
     "poissons_ratio must be above -1 (a positive shear modulus E / (2 (1 + nu))), got -1"),
    ((33000.0, -1.5, 30.0, 1.0),
     "poissons_ratio must be above -1 (a positive shear modulus E / (2 (1 + nu))), got -1.5"),
    ((33000.0, 0.7, 30.0, 1.0), "poissons_ratio must be at most 0.5 (no isotropic solid has more: its bulk "
                                "modulus E / (3 (1 - 2 nu)) would be negative), got 0.7"),
    ((33000.0, 0.5000000000000001, 30.0, 1.0), "poissons_ratio must be at most 0.5 (no isotropic solid has "
                                               "more: its bulk modulus E / (3 (1 - 2 nu)) would be negative), "
                                               "got 0.5000000000000001"),
    ((33000.0, float("inf"), 30.0, 1.0), "poissons_ratio must be a finite value, got inf"),
    ((33000.0, 0.2, float("-inf"), 1.0), "yield_strength must be a finite non-negative value, got -inf"),
    ((33000.0, 0.2, 30.0, float("nan")), "density must be a finite non-negative value, got NaN"),
])
def test_a_material_no_analysis_can_use_is_refused_naming_it(values, refused):
    with pytest.raises(k.KorvalError) as info:
        k.Material("C", *values)
    assert str(info.value) == MATERIAL + refused


def test_the_edges_of_a_usable_material_are_accepted():
    # Zero strength and density, a ratio just above -1, and 0.5: each has a positive,
    # finite shear modulus.
    for nu in (-0.999, 0.0, 0.5):
        assert k.Material("C", 33000.0, nu, 0.0, 0.0).shear_modulus == 33000.0 / ((nu + 1.0) * 2.0)


SQUARE = k.Geometry([[(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)]])
STEEL = k.Material("S", 210000.0, 0.3, 355.0, 0.0)
SOLVED = {
    "section": k.Section(SQUARE, STEEL).analyze(10.0),
    "composite": k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(SQUARE, STEEL)])).analyze([10.0]),
}


@pytest.mark.parametrize("kind", SOLVED)
@pytest.mark.parametrize("method", ["stress", "stress_at"])
@pytest.mark.parametrize("action, value, shown", [
    ("n", float("nan"), "NaN"), ("vx", float("inf"), "inf"), ("mzz", float("inf"), "inf"),
    ("m22", float("-inf"), "-inf"),
])
def test_a_non_finite_action_is_refused_naming_it(kind, method, action, value, shown):
    # n = NaN once gave NaN at every node, mzz = inf an infinite field.
    solved = SOLVED[kind]
    call = solved.stress if method == "stress" else lambda **a: solved.stress_at([(5.0, 5.0)], **a)
    with pytest.raises(k.KorvalError) as info:
        call(**{action: value})
    assert str(info.value) == f"unsupported operation: {action} must be a finite value, got {shown}"
    assert info.value.__notes__ == [f"while processing '{action}'"]


BELOW_MESHER = ("non-positive material area: net area below the 0.000000001 mm^2 the mesher resolves: the "
                "section is too small to analyse in mm; give its coordinates in a smaller unit, such as "
                "micrometres")


@pytest.mark.parametrize("side", [1e-6, 1e-5, 3e-5])
def test_a_section_below_what_the_mesher_resolves_says_so(side):
    with pytest.raises(k.KorvalError) as info:
        k.Geometry([[(0.0, 0.0), (side, 0.0), (side, side), (0.0, side)]])
    assert str(info.value) == BELOW_MESHER
    # The same drawing in micrometres is a section.
    um = side * 1000.0
    in_um = k.Geometry([[(0.0, 0.0), (um, 0.0), (um, um), (0.0, um)]])
    assert k.Section(in_um).geometric().area == pytest.approx(um * um, rel=1e-6)


def test_a_region_with_nothing_left_keeps_the_plain_refusal():
    with pytest.raises(k.KorvalError, match=r"^non-positive material area: net area <= 0$"):
        SQUARE - SQUARE


# ---------------------------------------------------------------- thin-walled sections

REF = k.Material("ref", 210000.0, 0.3, 355.0, 0.0)


def box(b, h, t=10.0):
    return k.ThinWallSection([(0.0, 0.0), (b, 0.0), (b, h), (0.0, h)],
                             [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)])


@pytest.mark.parametrize("method, extra", [("warping", ()), ("secondary_shear", (0,)),
                                           ("total_torsion_shear", (0,))])
def test_a_section_without_a_warping_constant_says_what_carries_the_torque(method, extra):
    """An angle's legs meet at its shear centre, where omega is 0: once "non-positive or
    non-finite G*K or E*I_omega", which named neither the cause nor the way on."""
    angle = k.ThinWallSection([(150.0, 0.0), (0.0, 0.0), (0.0, 90.0)], [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0)])
    with pytest.raises(k.KorvalError) as info:
        getattr(angle, method)(REF, 3000.0, 1e6, *extra)
    assert str(info.value) == (
        "singular warping system: member warping: the section has no warping constant (I_omega* is 0 to rounding: "
        "its walls meet in one point, as in an angle or a tee, or otherwise leave nothing to warp), so "
        "Saint-Venant torsion carries the whole torque: theta' = T / (G K) with K = analyze().k, and no bimoment "
        "or warping shear")
    # The way on: the member twists uniformly, T / (G K) per mm, K of the section.
    assert angle.analyze().k == pytest.approx(240.0 * 1000.0 / 3.0, rel=1e-12)


def test_a_closed_section_that_does_not_warp_names_k_and_ic():
    """A box of 100 x 90 with walls 10 thick: K = 8.65e6 mm^4 is above Ic = 8.55e6 mm^4, and
    Benscoter's k = 1 - K / Ic leaves no warping. Once "K >= Ic; section does not warp",
    with neither figure nor what to use."""
    made = box(100.0, 90.0)
    results = made.analyze()
    with pytest.raises(k.KorvalError) as info:
        made.warping(REF, 3000.0, 1e6)
    message = str(info.value)
    found = re.fullmatch(
        r"singular warping system: member warping: degenerate Benscoter reduction: the torsion constant "
        r"K = (\d+) mm\^4 is not below Ic = (\d+) mm\^4, the polar moment of the walls about the shear centre, so "
        r"the closed section does not warp: Saint-Venant torsion carries the whole torque, theta' = T / \(G K\) "
        r"with K = analyze\(\)\.k, and no bimoment or warping shear", message)
    assert found, message
    # Six significant digits of each: 8652980 and 8550000, Ic = 2 t (100 45^2 + 90 50^2).
    assert [float(found[1]), float(found[2])] == [float(f"{results.k:.6g}"), float(f"{results.ic:.6g}")]
    assert results.ic == pytest.approx(2 * 10.0 * (100.0 * 45.0**2 + 90.0 * 50.0**2), rel=1e-12)


def test_walls_within_their_thickness_of_one_line_name_both_moments():
    """The 1000 x 10 strip with its middle node lifted by 1 mm: t L h^2 / 6 = 833.3 mm^4 of
    mid-line moment across it, L = hypot(500, 1) each half, against 2 L t^3 / 12 (500 / L)^2
    = 83,330 mm^4 of the walls' own bending. Once built, to give 75 MPa under 1 kN."""
    with pytest.raises(k.KorvalError) as info:
        k.ThinWallSection([(0.0, 0.0), (500.0, 1.0), (1000.0, 0.0)], [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0)])
    assert str(info.value) == (
        "invalid wall graph: the walls lie too nearly on one line for a thin-walled model: about the section's "
        "weakest axis their mid-lines give a second moment of 833.3 mm^4, not well above the 83330 mm^4 of the "
        "walls' own bending through their thickness, which the model neglects (it needs at least 2 times that); "
        "analyse the section as a solid, by `Section` of its outline")


def test_the_thin_wall_docstrings_give_the_wall_tuple_and_what_tau_is():
    assert "`(start, end, t0, t1)`" in k.ThinWallSection.__doc__
    for method in (k.ThinWallSection.tau_t_max, k.ThinWallSection.shear_stress):
        doc = " ".join(method.__doc__.split())
        assert "an open section under a pure torque gives 0 there" in doc
        assert "The Saint-Venant stress of open walls, which varies through their thickness and reaches `T t / K`" \
               " at their faces (`K` of `analyze()`), is not part of it." in doc
    # As said: a channel under a pure torque, 0 at the mid-line; the box its Bredt flow.
    channel = k.ThinWallSection([(100.0, 100.0), (0.0, 100.0), (0.0, -100.0), (100.0, -100.0)],
                                [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (2, 3, 10.0, 10.0)])
    assert channel.tau_t_max(mzz=1e6) <= 1e-12
    closed = box(200.0, 100.0).analyze()
    assert box(200.0, 100.0).tau_t_max(mzz=1e6) == pytest.approx(
        1e6 * (closed.k1 / closed.k) / (2 * 200.0 * 100.0 * 10.0), rel=1e-12)
