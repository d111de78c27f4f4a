"""The scripts of examples/ run to completion, and README.md says what the program does:
its Python blocks run and print the figures their comments quote, and the figures its
prose quotes are those of the program."""

import io
import math
import pathlib
import re
import runpy
import tokenize
from contextlib import redirect_stdout

import pytest

import korval as k

ROOT = pathlib.Path(__file__).parent.parent
EXAMPLES = sorted((ROOT / "examples").glob("*.py"))
README = (ROOT / "README.md").read_text(encoding="utf-8")


@pytest.mark.parametrize("path", EXAMPLES, ids=lambda path: path.name)
def test_example_runs(path, capsys):
    runpy.run_path(str(path), run_name="__main__")
    assert capsys.readouterr().out


# ---------------------------------------------------------------- the Python blocks

BLOCKS = re.findall(r"^```python\n(.*?)^```", README, re.S | re.M)
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?", re.I)


def quoted_lines(source):
    """The comment of every `print(...)` line, in order: the line it prints."""
    comments = {}
    for token in tokenize.generate_tokens(io.StringIO(source).readline):
        if token.type == tokenize.COMMENT:
            comments[token.start[0]] = token.string[1:].strip()
    return [comments.get(number) for number, line in enumerate(source.splitlines(), 1) if line.startswith("print(")]


def run_block(source):
    namespace, printed = {}, io.StringIO()
    with redirect_stdout(printed):
        exec(compile(source, "README.md", "exec"), namespace)
    return namespace, printed.getvalue().splitlines()


def agrees(printed, quoted):
    """The printed number rounds to the quoted one at the digits quoted: 1159.850 is
    within 0.0005, 1.70018e8 within 500, 2521 within 0.5."""
    mantissa, _, exponent = quoted.lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    unit = 10.0 ** (int(exponent or 0) - decimals)
    return abs(float(printed) - float(quoted)) <= 0.5 * unit * (1 + 1e-12)


def assert_line_quotes(printed, quoted):
    numbers, expected = NUMBER.findall(printed), NUMBER.findall(quoted)
    assert len(numbers) == len(expected), (printed, quoted)
    for got, want in zip(numbers, expected):
        assert agrees(got, want), (got, want, printed)
    words = lambda text: re.findall(r"[A-Za-z_]+", NUMBER.sub(" ", text))  # noqa: E731
    assert words(printed) == words(quoted), (printed, quoted)


def test_the_readme_has_its_blocks():
    assert len(BLOCKS) == 9
    assert all(quoted_lines(block) and None not in quoted_lines(block) for block in BLOCKS)


@pytest.mark.parametrize("block", BLOCKS, ids=[f"block{i + 1}" for i in range(len(BLOCKS))])
def test_every_readme_block_prints_what_its_comments_quote(block):
    _, printed = run_block(block)
    quoted = quoted_lines(block)
    assert len(printed) == len(quoted)
    for line, quote in zip(printed, quoted):
        assert_line_quotes(line, quote)


def test_the_quoting_rule_catches_a_wrong_figure():
    assert_line_quotes("5387.119 1159.8501 B", "5387.1 1159.850 B")
    for quoted in ("5387.2 1159.850 B", "5387.1 1159.851 B", "5387.1 1159.850 C", "5387.1 B"):
        with pytest.raises(AssertionError):
            assert_line_quotes("5387.119 1159.8501 B", quoted)


def block_with(text):
    return next(block for block in BLOCKS if text in block)


def test_the_placement_paragraph_quotes_the_placed_beam():
    namespace, _ = run_block(block_with("place_into"))
    sized, carried = map(int, re.search(r"carries (\d+) kNm, less\s+than the (\d+) kNm", README).groups())
    assert round(namespace["beam"].ultimate_bending().m_rd / 1e6) == sized < carried
    with pytest.raises(k.KorvalError, match=r"stretches the top \(\+y\) of the section, where no sized bar lies"):
        namespace["sized"].size_reinforcement(0.0, 500e6, 0.0)


def test_the_prestress_paragraph():
    assert "a state with another number of entries\n  is refused, naming both counts" in README
    namespace, _ = run_block(block_with("PrestressState.uniform"))
    beam, state = namespace["beam"], namespace["state"]
    with pytest.raises(k.KorvalError, match="prestress state has 2 tendon entries, but the section has 1 tendon"):
        beam.ultimate_bending(prestress=k.PrestressState.uniform(2, 1100.0, 1.0))
    # Without a state the tendon carries nothing: the figures of the beam without it.
    bare = k.ConcreteSection(beam.outer, k.ConcreteMaterial.eurocode(40))
    for x, y, area, confined in beam.bars:
        bare.add_bar(x, y, area, k.SteelMaterial.eurocode(500), confined)
    action = (0.0, -200e6, 0.0)
    for figure in (lambda s: s.ultimate_bending().m_rd, lambda s: s.elastic_cracked_stress(*action).bars[0][3],
                   lambda s: s.nonlinear_stress(*action).concrete_stress_min, lambda s: s.sls_stress(*action).sigma_c,
                   lambda s: s.crack_width_section(*action).w_k):
        assert figure(beam) == figure(bare)
    assert beam.net_properties()[0] < bare.net_properties()[0] == beam.gross_properties()[0]


def test_the_prestress_paragraph_gives_the_deck_the_opposite_of_the_pull():
    namespace, _ = run_block(block_with("prestress_isostatic_action"))
    beam, state, deck = namespace["beam"], namespace["state"], namespace["deck"]
    pull = beam.prestress_isostatic_action(state)
    assert pull[0] > 0.0  # the tendon's own pull, tension positive
    # The opposite of the pull, as an action, compresses the beam as the state does
    # (the state's tendon also shares the section's stiffness, hence the few per cent).
    by_state = beam.elastic_uncracked_stress(0.0, 0.0, 0.0, prestress=state)
    by_action = beam.elastic_uncracked_stress(*[-f for f in pull])
    for got, want in ((by_action.concrete_stress_min, by_state.concrete_stress_min),
                      (by_action.concrete_stress_max, by_state.concrete_stress_max)):
        assert got == pytest.approx(want, rel=0.05)
    # Service verdicts do not read the state, so a state given with a service
    # combination that holds no P effort is refused; at the ultimate limit state the P
    # effort and the state each carry the prestress, and both together count it twice.
    service = k.Sollicitation("service", frame="section")
    service.add_action("G", m_x=-200e6, limit_state="els_char")
    with pytest.raises(k.KorvalError, match="service combination 'G\\[fav\\]' holds no P effort"):
        beam.justify(service, prestress=state)
    by_p = beam.justify(deck).max_ratio
    g_only = k.Sollicitation("g", frame="section")
    g_only.add_action("G", m_x=-600e6, limit_state="elu", pre_weighted=True)
    by_prestrain = beam.justify(g_only, prestress=state).max_ratio
    both = beam.justify(deck, prestress=state).max_ratio
    assert both < 0.7 * min(by_p, by_prestrain) and by_p == pytest.approx(by_prestrain, rel=0.15)


def test_the_bonded_state_paragraph():
    """A combination's rho weights the state's stress gain: without a P effort a bonded state reads
    as unbonded, and a P effort with rho 1 and no components gives it back."""
    namespace, printed = run_block(block_with("def uls_ratio"))
    tee, state, uls_ratio = namespace["tee"], namespace["state"], namespace["uls_ratio"]
    alone, gained, twice = (float(f) for f in printed[1].split())
    quoted = re.search(r"Without a P effort the T reads (\S+), not justified, whatever the state's `rho`; a\s+P effort "
                       r"of zero components with `rho=1` gives the (\S+) of `ultimate_bending`; one\s+that also "
                       r"carries the tendons' action on the concrete gives (\S+), the prestress", README).groups()
    assert tuple(map(float, quoted)) == (alone, gained, twice) and alone > 1.0 > gained > twice
    assert float(printed[0]) == gained
    deck = k.Sollicitation("span", frame="section")
    deck.add_action("G", m_x=-4400e6, limit_state="elu", pre_weighted=True)
    for rho in (0.0, 0.5):
        unbonded = k.PrestressState.uniform(2, 1100.0, rho)
        assert round(tee.justify(deck, prestress=unbonded).max_ratio, 3) == alone
    # The gain is the tendons' own: the P effort's rho weights it and adds no action.
    assert uls_ratio(0.0, 0.0, 0.0, rho=0.0) == alone
    assert not tee.justify(deck, prestress=state).justified


def test_the_column_recipe():
    namespace, _ = run_block(block_with("confined=True"))
    column, unconfined, deck = namespace["column"], namespace["unconfined"], namespace["deck"]
    # The prose quotes the ratio of the unconfined layout.
    quoted = float(re.search(r"place_into` the same layout fails \((\d\.\d+)\)", README).group(1))
    assert agrees(repr(unconfined.justify(deck).max_ratio), str(quoted)) and quoted > 1.0
    assert all(not confined for *_, confined in unconfined.bars)
    assert all(confined for *_, confined in column.bars)
    # Without pre_weighted the deck factors the design action again.
    again = k.Sollicitation("column")
    again.add_action("G", n=namespace["n"], m_x=namespace["m_x"], m_y=namespace["m_y"], limit_state="elu")
    assert [c.n / namespace["n"] for c in again.combine()] == pytest.approx([0.95, 1.4175])
    assert column.justify(again).max_ratio > 1.0 >= column.justify(deck).max_ratio
    # One bar of seven in a corner of the inset ring.
    positions = namespace["placed"].layers[0].positions
    inset = max(abs(x) for x, _ in positions)
    corners = [p for p in positions if abs(abs(p[0]) - inset) < 1e-9 and abs(abs(p[1]) - inset) < 1e-9]
    assert len(positions) == 7 and len(corners) == 1
    assert "The seven\n  bars stand evenly round the outline from its first corner, one of them in a corner" in README


def test_the_limits_of_peripheral_placement():
    text = README[README.index("- Peripheral placement (`Disposition.Peripheral`)"):]
    smallest = float(re.search(r"`DiameterCatalogue.full\(\)` starts at (\d+) mm", text).group(1))
    # A lightly reinforced column gets bars below the 8 mm of EN 1992 9.5.2 from the full catalogue.
    column = k.ConcreteSection([(-250, -250), (250, -250), (250, 250), (-250, 250)], k.ConcreteMaterial.eurocode(30))
    zone = k.ZoneSpec(k.Disposition.Peripheral, k.DiameterCatalogue.full(), k.SteelMaterial.eurocode(500),
                      k.MemberKind.column(1e6))
    assert column.place_zone(zone, 600.0).diameter == smallest < 8.0


def test_the_dxf_layer_order(tmp_path, capfd):
    ezdxf = pytest.importorskip("ezdxf")
    text = " ".join(README[README.index("Layers match the keys"):README.index("where nesting makes it a hole")].split())
    first, later = re.search(r'so "(\w+)" before "(\w+)"', text).groups()
    assert sorted([later, first]) == [first, later] and later.lower() < first.lower()  # bytes, not letters
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 4
    for layer, x1 in ((first, 200), (later, 100)):
        doc.modelspace().add_lwpolyline([(0, 0), (x1, 0), (x1, 100), (0, 100)], close=True,
                                        dxfattribs={"layer": layer})
    doc.saveas(tmp_path / "order.dxf")
    steel = k.Material("S", 210000.0, 0.3, 355.0, 0.0)
    # Keys match without regard to case; the later name wins the overlap.
    k.import_dxf_composite(str(tmp_path / "order.dxf"), {first.lower(): steel, later.upper(): steel})
    assert f'"{later}" wins (later in sorted layer-name order) and takes 10000 mm^2 from "{first}"' in capfd.readouterr().err


# ---------------------------------------------------------------- figures of the prose


def test_library_counts():
    shapes, points = map(int, re.search(r"(\d+) standard shapes and (\d+) point generators", README).groups())
    names = [name for name in dir(k.library) if not name.startswith("_")]
    assert len([n for n in names if n.startswith("points_")]) == points
    assert len(names) - points == shapes


def test_diameter_catalogues():
    low, high = map(float, re.search(r"`DiameterCatalogue.standard\(\)` holds (\d+) and (\d+) mm only", README).groups())
    assert k.DiameterCatalogue.standard().diameters == [low, high]
    smallest, largest = map(float, re.search(r"`DiameterCatalogue.full\(\)`\s+the usual (\d+) to (\d+) mm", README).groups())
    full = k.DiameterCatalogue.full().diameters
    assert (min(full), max(full)) == (smallest, largest)


def test_concrete_grades_range():
    low, high = map(float, re.search(r"f_ck\s+from (\d+) to (\d+) MPa", README).groups())
    for f_ck in (low, high):
        assert k.ConcreteMaterial.eurocode(f_ck).f_ck == f_ck
    for f_ck in (math.nextafter(low, 0.0), math.nextafter(high, math.inf), 30e6):
        with pytest.raises(k.KorvalError, match="range of 12 to 90 MPa"):
            k.ConcreteMaterial.eurocode(f_ck)


def test_steel_strength_ranges():
    low, high = map(float, re.search(r"SteelMaterial`\s+\(f_yk from (\d+) to (\d+) MPa", README).groups())
    assert (k.SteelMaterial.eurocode(low).f_yk, k.SteelMaterial.eurocode(high).f_yk) == (low, high)
    for f_yk in (math.nextafter(low, 0.0), math.nextafter(high, math.inf), 500e6, 50.0):
        with pytest.raises(k.KorvalError, match="range of reinforcing steels of 150 to 1500 MPa"):
            k.SteelMaterial.eurocode(f_yk)
    low, high = map(float, re.search(r"f_p0.1k and f_pk\s+each from (\d+) to (\d+) MPa", README).groups())
    assert k.StrandMaterial.eurocode(low, low).k == 1.0 and k.StrandMaterial.eurocode(high, high).k == 1.0
    for f_pk in (math.nextafter(low, 0.0), math.nextafter(high, math.inf), 18600.0):
        with pytest.raises(k.KorvalError, match="range of prestressing steels of 400 to 2500 MPa"):
            k.StrandMaterial.eurocode(low, f_pk)
    with pytest.raises(k.KorvalError, match="f_p01k must not exceed f_pk"):
        k.StrandMaterial.eurocode(high, low)


def table_rows(heading):
    """The cells of each row of the Markdown table that follows `heading`."""
    table = README[README.index(heading):].split("\n\n")[1]
    rows = [line.strip().strip("|").split("|") for line in table.splitlines() if line.strip().startswith("|")]
    return [[cell.strip() for cell in row] for row in rows[2:]]


def combined_factors(limit_state, nature):
    """The factors the deck applies to one effort of `nature`, in combination order."""
    situation = "accidentelle" if limit_state == "elu_accidentel" else "service"
    deck = k.Sollicitation("factors")
    if nature != "G":
        deck.add_action("G", n=0.0, situation=situation, limit_state=limit_state)
    deck.add_action(nature, n=1.0, situation=situation, limit_state=limit_state)
    return sorted({c.n for c in deck.combine() if nature == "G" or c.label.count("+")})


def test_default_partial_factors_table():
    rows = table_rows("unfavourable (its favourable case is the")
    assert [row[0].split(" (")[0] for row in rows] == ["ELS", "ELU durable", "ELU accidentel"]
    for row in rows:
        for limit_state in re.findall(r"`([a-z_]+)`", row[0]):
            for nature, cell in zip("GPQ", row[1:]):
                quoted = sorted(float(value) for value in cell.split(" / "))
                assert combined_factors(limit_state, nature) == pytest.approx(quoted, abs=1e-12), (row, nature)


def test_effort_to_analysis_statement():
    section = k.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], k.ConcreteMaterial.eurocode(30))
    assert "`ConcreteSection.effort_to_analysis(n, mx, my, frame)`" in README
    assert section.effort_to_analysis(100, 0, 0, "brut") == pytest.approx((100.0, 100 * 150.0, 100 * 250.0))


def solved_result():
    return k.Section(k.library.rectangular_section(100.0, 50.0)).analyze(100.0).stress(n=1e3, vx=1e3, mzz=1e3)


def test_stress_keys_of_the_readme_exist():
    paragraph = README[README.index("- `StressResult` (from"):README.index("- Option words")]
    keys = [key for key in re.findall(r'`"([^"`]+)"`', paragraph) if "..." not in key]
    assert len(keys) > 20
    result = solved_result()
    assert all(result.get(key) is not None for key in keys), keys
    assert len(k.StressResult.keys()) == int(re.search(r"lists the (\d+) keys", paragraph).group(1))


def make_deck(**words):
    deck = k.Sollicitation("words")
    deck.add_action("G", m_x=-1e6, **words)
    return deck


BEAM = k.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], k.ConcreteMaterial.eurocode(30))
BEAM.add_bar(150.0, 50.0, 300.0, k.SteelMaterial.eurocode(500))
OPTION_WORDS = {
    **{word: (lambda w: k.Sollicitation("f", frame=w)) for word in ("brut", "geometrique", "geometric", "net",
                                                                   "section", "drawing")},
    **{word: (lambda w: make_deck(limit_state=w)) for word in ("elu", "elu_accidentel", "els_char", "els_freq",
                                                               "els_qp", "els_char_non_fissure")},
    **{word: (lambda w: make_deck(situation=w)) for word in ("service", "infinie", "construction", "accidentelle",
                                                             "seisme")},
    **{word: (lambda w: BEAM.justify(make_deck(limit_state="elu"), deformation=w)) for word in ("bornees",
                                                                                             "non_bornees")},
    "tous": lambda w: BEAM.fatigue(0.0, -1e6, 0.0, direction=w),
    **{word: (lambda w: k.Reconciliation.return_to_zero(w)) for word in ("identique", "instantane")},
}
TERMS = {"lits", "pieu", "caisson", "Sollicitation", "ponderation", "_non_fissure"}


def test_every_option_word_of_the_glossary_is_accepted():
    rows = table_rows("Many are French terms of the design")
    named = [word for row in rows for word in re.findall(r"`([A-Za-z_]+)`", row[0])]
    assert "non-dimensionnable" in rows[-1][0]
    for word in named:
        assert word in OPTION_WORDS or word in TERMS, word
        if word in OPTION_WORDS:
            OPTION_WORDS[word](word.upper())  # matched without regard to case


# ---------------------------------------------------------------- the equilibrium far from the origin

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)


def rectangle(x0, b, h, prestressed):
    section = k.ConcreteSection([(x0, x0), (x0 + b, x0), (x0 + b, x0 + h), (x0, x0 + h)], C30)
    section.add_bar_array_dia([(x0 + 0.15 * b, x0 + 0.1 * h), (x0 + 0.85 * b, x0 + 0.1 * h)], 0.08 * b, B500)
    if prestressed:
        section.add_tendon(x0 + 0.5 * b, x0 + 0.2 * h, 0.002 * b * h, STRAND)
    return section


def service_figures(section, action, prestressed):
    state = k.PrestressState.uniform(1, 1000.0, 1.0) if prestressed else None
    cracked = section.elastic_cracked_stress(*action, prestress=state)
    figures = [cracked.concrete_stress_min, *[row[3] for row in cracked.bars],
               section.nonlinear_stress(*action, prestress=state).concrete_stress_min]
    if not prestressed:
        sls = section.sls_stress(*action)
        figures += [sls.sigma_c, sls.sigma_s, section.crack_width_section(*action).w_k]
    return figures


@pytest.mark.parametrize("prestressed", [False, True], ids=["reinforced", "prestressed"])
@pytest.mark.parametrize("b, h", [(100.0, 100.0), (300.0, 600.0), (3200.0, 3200.0)])
def test_the_readme_limit_of_the_equilibrium_far_from_the_origin(b, h, prestressed):
    text = re.search(r"rectangles of (\d+) to ([\d,]+) mm, with and without prestress: ([\d,]+) times the "
                     r"section's\s+size away from the origin, every result equals the one at the origin \(to "
                     r"(\S+)\s+relatively\)", README)
    smallest, largest, times, tolerance = (float(g.replace(",", "")) for g in text.groups())
    assert smallest <= min(b, h) and max(b, h) <= largest
    far = times * max(b, h)
    # Pure bending at half the bars' yield moment, and the same with 5 % of the squash load.
    moment = -0.5 * 2 * math.pi * (0.04 * b) ** 2 * 435.0 * 0.8 * h
    for n in (0.0, -0.05 * b * h * 20.0):
        near = service_figures(rectangle(0.0, b, h, prestressed), (n, moment, 0.0), prestressed)
        moved = service_figures(rectangle(far, b, h, prestressed), (n, moment + n * far, n * far), prestressed)
        scale = max(abs(x) for x in near)
        assert all(abs(x - y) <= tolerance * max(abs(x), 1e-3 * scale) for x, y in zip(near, moved)), (near, moved)
